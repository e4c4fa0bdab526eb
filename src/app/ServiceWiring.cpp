#include "app/ServiceWiring.h"
#include "app/AppRunHost.h"
#include "app/Instances.h"
#include "platform/AppSettings.h"
#include "protocol/TformCadastraClienteCpf.h"
#include "recovery/FlowEntryPoints.h"
#include "recovery/RewriteKickOff.h"
#include "rewriters/UsbDetection.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep1.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep2.h"
#include "rewriters/framework/RewriteSettings.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/mtk/TFormRegravaMtkStep1.h"
#include "rewriters/mtk/TFormRegravaMtkStep2.h"
#include "shell/TFormAuto_flash.h"
#include "shell/TNewWaitForm.h"
#include "shell/TformEscolhaDispositivo.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "transfers/PicturePredownload.h"
#include <memory>
#include "catalogue/Tdm.h"
#include "protocol/TProtocol.h"
#include "protocol/TclientFeedBack.h"
#include "protocol/Tlog.h"
#include "shell/ServiceSeams.h"
#include "state/TrvUtils.h"

TransferScreens AppTransferScreens()
{
    TransferScreens t;
    t.log = Log;
    t.download = DownloadMultiThread;
    t.md5 = FormCheckMd5FromUrl;
    t.unpack = FormDescompactaFirmwares;
    t.packages = FormBaixaInstalaDrivers;
    t.drivers = NewDriversInstall;
    return t;
}

void WireServices()
{
    static std::unique_ptr<AppRunHost> host;
    host = std::make_unique<AppRunHost>(rvUtils);
    rvUtils->SetHost(host.get());
    rvUtils->SetCatalogue(dm);
    formCadastraClienteCpf->SetLog(Log);

    MainWindowServices main;
    main.rv = rvUtils;
    main.log = Log;
    main.update = FormUpdateSystem;
    main.customerScreen = formCadastraClienteCpf;
    main.menu = formEscolhaTipoSistema;
    formPrincipal->SetServices(main);

    ShellServices shell;
    shell.rv = rvUtils;
    shell.dm = dm;
    shell.main = formPrincipal;
    shell.deviceChoice = formEscolhaDispositivo;
    shell.wait = NewWaitForm;
    formEscolhaTipoSistema->SetServices(shell);
    formEscolhaDispositivo->SetServices(shell);

    Log->setConnection(&dm->EstCon);
    Log->productFacts = [] {
        Tlog::ProductFacts f;
        if (dm->Produtos.Active() && !dm->Produtos.Eof()) {
            f.idproduto = dm->Produtos.Text(QStringLiteral("ID"));
            f.modelo = dm->Produtos.Text(QStringLiteral("Descricao"));
        }
        if (dm->grupos.Active() && !dm->grupos.Eof())
            f.grupo = dm->grupos.Text(QStringLiteral("descricao"));
        return f;
    };

    ServiceSeams &s = seams();
    s.ShowClientFeedback = [] { clientFeedBack->ShowModal(); };
    s.PredownloadImagemsDeProduto = [] {
        PicturePredownload::PredownloadImagemsDeProduto(*rvUtils, *dm, FormCacheImgs);
    };
    s.DetectNotebookRunning = [] { rvUtils->DetectNotebookRunning(); };
    s.SetProtocolo = [](const QString &status, const QString &tipoOperacao, const QString &codigoErro) {
        TProtocol::SetStatus(status);
        TProtocol::SetTipoOperacao(tipoOperacao);
        TProtocol::SetCodigoErro(codigoErro);
    };
    s.SetUltimaAcao = [](const QString &acao) { Log->SetUltimaAcao(acao); };
    s.SetLog = [](const QString &linha) { Log->SetLog(linha); };
    s.IsCollectionPointMode = [] { return rvUtils->IsCollectionPointMode(); };
    // The product codes whose Windows media need a 16 GB drive: a named set
    // of the configuration (a comma-separated list in the settings file).
    s.IsWin10LargeMediaModel = [](const QString &codigo) {
        const QStringList models =
            AppSettings::value(AppSettings::Keys::win10LargeMediaModels, QStringList()).toStringList();
        return models.contains(codigo.trimmed(), Qt::CaseInsensitive);
    };
    s.SetInfoKickRewriterProcess = [] { RewriteKickOff::SetInfoKickRewriterProcess(*rvUtils, AppTransferScreens()); };
    // The flows' first screens, port screens and checks join the recovery
    // here, through flowEntryPoints() (recovery/FlowEntryPoints.h), as each
    // flow is made; until then the dispatcher leaves the waiting screen.
    FlowEntryPoints &e = flowEntryPoints();
    e.IsAnyBelconnected = [] { return UsbDetection::IsAnyBelconnected(); };
    WireRewriters();
}

namespace {
// A flow's warning screen replaces whatever the stage shows (the waiting screen).
void showOnStage(QWidget *screen)
{
    QWidget *current = formPrincipal->Fs.atual ? formPrincipal->Fs.atual.data() : NewWaitForm;
    formPrincipal->Fs.ExibirForm(current, screen);
}
} // namespace

void WireRewriters()
{
    RewriteServices r;
    r.rv = rvUtils;
    r.log = Log;
    r.sucesso = FormRegravacaoSucesso;
    FormRegravaMtkStep2->SetServices(r);
    FormRegravaMtkStep1->SetServices(r, FormRegravaMtkStep2);
    FormRegravaAllwinnerStep2->SetServices(r);
    FormRegravaAllwinnerStep1->SetServices(r, FormRegravaAllwinnerStep2);

    FlowEntryPoints &e = flowEntryPoints();
    e.MtkStep1 = [] { showOnStage(FormRegravaMtkStep1); };
    e.AllwinnerStep1 = [] { showOnStage(FormRegravaAllwinnerStep1); };
    e.ReturnDaBinMtk = [] { return ReturnDaBinMtk(*rvUtils); };

    ServiceSeams &s = seams();
    s.CheckIfAutoFlash = [] { return RewriteSettings::CheckIfAutoFlash(*rvUtils); };
    s.ShowAutoFlash = [] { FormAuto_flash->ShowModal(); };
}
