/*
 * Hands the global screens and services pointers to one another, which they need before a flow can
 * start. WireServices connects the run state first, then the main window and the two choice
 * screens, the collection point, the customization chain, the telemetry record and the flow entry
 * points; WireRewriters adds the rewrite flows at its end. Pointers put into a bundle are read
 * during the wiring, so the objects must exist by then. Lambdas capture no globals: they look them
 * up again when called and so see the state of that moment.
 */
#include "app/ServiceWiring.h"
#include "app/AppRunHost.h"
#include "app/Instances.h"
#include "media/PendriveChecks.h"
#include "media/TFormTelasStep1.h"
#include "media/TFormWin10Step1.h"
#include "adb/TFormWarningbateria.h"
#include "adb/ThAdbObserver.h"
#include "assistance/TFormColetaDadosAT.h"
#include "assistance/TRvAT.h"
#include "customization/CustomizationServices.h"
#include "customization/TCustomTransferFiles.h"
#include "customization/TcustomPdfDebug.h"
#include "customization/TcustomSucess.h"
#include "customization/TescolhadispositivoCustomizacao.h"
#include "platform/Platform.h"
#include <QLabel>
#include <QPointer>
#include "protocol/TformCadastraClienteCpf.h"
#include "recovery/FlowEntryPoints.h"
#include "rewriters/UsbDetection.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep1.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep2.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/mtk/TFormRegravaMtkStep1.h"
#include "rewriters/mtk/TFormRegravaMtkStep2.h"
#include "shell/TFormAuto_flash.h"
#include "shell/TNewWaitForm.h"
#include "shell/TformEscolhaDispositivo.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include <memory>
#include "catalogue/Tdm.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"

// Builds a new bundle from the globals on each call. It holds bare pointers, so taking one before
// the screens are made would keep whatever the globals held then.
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

RewriteServices AppRewriteServices()
{
    RewriteServices r;
    r.run = rvUtils;
    // These two point into rvUtils itself, so a rewrite screen sees the product and paths chosen
    // after the wiring. They are valid only while rvUtils lives, and rvUtils must not be null
    // here.
    r.service = &rvUtils->Servico;
    r.installation = &rvUtils->Instalacao;
    r.log = Log;
    r.sucesso = FormRegravacaoSucesso;
    return r;
}

namespace {
// The drive checks fill the drive combo of their flow's first screen.
PendriveDetection::Deps mediaDetection(DriveConfirmation *firstScreen)
{
    // Called from inside the entry point lambdas, so ExecPath and the run state are read at each
    // check and not at wiring time.
    return PendriveChecks::forRun(*rvUtils, Log, firstScreen, rvUtils->Instalacao.ExecPath);
}

void WireCollectionPoint()
{
    // The mode is read from rvAT once, here. The main window asks again through
    // collectionPointMode, so a registration made later reaches the two by different ways.
    rvUtils->SetCollectionPointMode(rvAT->IsAt());
    rvAT->SetShowTradeName([](const QString &nome) { formPrincipal->Atname->setText(nome); });
    rvAT->SetCustomerScreen(FormColheDadosClienteAT);
    // Queued: the activation's message box comes once the key press is over.
    QObject::connect(
        formPrincipal, &TformPrincipal::CollectionPointShortcut, rvAT, &TRvAT::AtStartit, Qt::QueuedConnection);
}

void WireCustomization()
{
    CustomizationServices c;
    c.rv = rvUtils;
    c.dm = dm;
    c.transfers = AppTransferScreens();
    c.wait = NewWaitForm;
    c.setWaitPicture = [](const QString &path) { NewWaitForm->SetDevicePicture(path); };
    c.exibir = [](QWidget *fechar, QWidget *abrir) { formPrincipal->Fs.ExibirForm(fechar, abrir); };
    // Starts an observer for the calling screen and returns the function that ends it. The caller
    // has to keep that function, as the observer's pointer is handed out nowhere else here.
    c.startAdbObserver = [](QLabel *flagMsg, CustomizationServices::AdbReport doAviso,
                             CustomizationServices::AdbReport pronto) -> std::function<void()> {
        QPointer<ThAdbObserver> observer =
            new ThAdbObserver(false, true, flagMsg, {std::move(doAviso), std::move(pronto)},
                rvUtils->Instalacao.ExecPath, Platform::shell(), Platform::clock());
        // The QPointer turns null when the observer is deleted, so a stop request that comes after
        // its end does nothing instead of calling a freed object.
        return [observer] {
            if (observer)
                observer->Encerrar();
        };
    };
    c.raiseMainWindow = [] {
        // Raising a minimized window does not restore it, so it is brought back to normal size
        // first and then raised and activated.
        if (formPrincipal->isMinimized())
            formPrincipal->showNormal();
        formPrincipal->raise();
        formPrincipal->activateWindow();
    };
    // Each customization screen gets the shared services and the screen that follows it: device
    // choice, debug, file transfer, success. The last one has no successor and needs just the run
    // state. A new step has to be linked in on both sides.
    escolhadispositivoCustomizacao->SetServices(c, customPdfDebug);
    customPdfDebug->SetServices(c, CustomTransferFiles);
    CustomTransferFiles->SetServices(c, customSucess);
    customSucess->SetServices(rvUtils);
}
} // namespace

void WireServices()
{
    // Static because rvUtils receives a bare pointer and the host must outlive this function. A
    // repeated call replaces the host, and SetHost then passes on the new one.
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
    // Functions rather than values: the collection point can be registered or undone while the
    // program runs, and the main window then gets the current answer.
    main.collectionPointMode = [] { return rvAT->IsAt(); };
    main.collectionPointRegistered = [] { return rvAT->LoadRegistration(); };
    main.collectionPointScreen = FormColetaDadosAT;
    formPrincipal->SetServices(main);

    ShellServices shell;
    shell.rv = rvUtils;
    shell.dm = dm;
    shell.main = formPrincipal;
    shell.deviceChoice = formEscolhaDispositivo;
    shell.wait = NewWaitForm;
    shell.log = Log;
    shell.telasFirstScreen = FormTelasStep1;
    shell.customizationChoice = escolhadispositivoCustomizacao;
    shell.autoFlash = FormAuto_flash;
    shell.battery = FormWarningbateria;
    shell.feedback = clientFeedBack;
    shell.pictureCache = FormCacheImgs;
    shell.transfers = AppTransferScreens();
    formEscolhaTipoSistema->SetServices(shell);
    formEscolhaDispositivo->SetServices(shell);

    WireCollectionPoint();
    WireCustomization();

    // Log keeps working on the connection inside dm, so dm must exist here and stay alive as long
    // as Log uses it.
    Log->setConnection(&dm->EstCon);
    // Evaluated when the record asks for it, from the rows the two tables stand on at that moment.
    // A table that is closed or at its end leaves its fields at their defaults. The tables are
    // tested separately, so a group can be reported without a product.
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

    // The flows' first screens, port screens and checks join the recovery
    // here, through flowEntryPoints() (recovery/FlowEntryPoints.h), as each
    // flow is made; until then the dispatcher leaves the waiting screen.
    FlowEntryPoints &e = flowEntryPoints();
    e.IsAnyBelconnected = [] { return UsbDetection::IsAnyBelconnected(); };
    // The first screen passed here must be the one that Win10MediaStep1 opens below, since the
    // check fills that screen's combo; the Telas pair follows the same rule.
    e.DetectaPendriveWin10 = [] { return PendriveDetection::DetectaPendriveWin10(mediaDetection(FormWin10Step1)); };
    e.DetectaPendriveTelas = [] { return PendriveDetection::DetectaPendriveTelas(mediaDetection(FormTelasStep1)); };
    // The media flows name the waiting screen as the one to close, while the rewrite flows go
    // through showOnStage, which looks up the current screen.
    e.Win10MediaStep1 = [] { formPrincipal->Fs.ExibirForm(NewWaitForm, FormWin10Step1); };
    e.TelasStep1 = [] { formPrincipal->Fs.ExibirForm(NewWaitForm, FormTelasStep1); };
    WireRewriters();
}

namespace {
// A flow's warning screen replaces whatever the stage shows (the waiting screen).
void showOnStage(QWidget *screen)
{
    // If the stage has no current screen, the waiting screen is taken as the one to close, so
    // ExibirForm gets a real widget in both cases.
    QWidget *current = formPrincipal->Fs.atual ? formPrincipal->Fs.atual.data() : NewWaitForm;
    formPrincipal->Fs.ExibirForm(current, screen);
}
} // namespace

void WireRewriters()
{
    const RewriteServices r = AppRewriteServices();
    FormRegravaMtkStep2->SetServices(r);
    // The first step also receives its second step, which it needs to move on; the second step is
    // given the services alone.
    FormRegravaMtkStep1->SetServices(r, FormRegravaMtkStep2);
    FormRegravaAllwinnerStep2->SetServices(r);
    FormRegravaAllwinnerStep1->SetServices(r, FormRegravaAllwinnerStep2);

    FlowEntryPoints &e = flowEntryPoints();
    e.MtkStep1 = [] { showOnStage(FormRegravaMtkStep1); };
    e.AllwinnerStep1 = [] { showOnStage(FormRegravaAllwinnerStep1); };
    // The inner name is the free function, not this entry, so the call does not recurse. Item code
    // and file place are read at the call and belong to the product selected by then.
    e.ReturnDaBinMtk = [] {
        return ReturnDaBinMtk(rvUtils->Servico.Produto.ItemCodigo, rvUtils->Servico.ItemIsoPlace);
    };
}
