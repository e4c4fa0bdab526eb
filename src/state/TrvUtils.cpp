/*
 * Holds the state of one run and passes the screens' requests on to the host, the catalogue, the
 * platform and the rule helpers. Ending the run goes through FecharSistema, whose flag also turns
 * ExecucaoViva false, so a step coming back from a wait can tell that it must stop. Host and Dm
 * stay null until they are set and are not deleted here. The inventory has to be collected before
 * DetectNotebookRunning can recognise anything.
 */
#include "state/TrvUtils.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/ProductRecord.h"
#include "catalogue/Tdm.h"
#include "platform/AppSettings.h"
#include "platform/BackgroundCall.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "state/AppLifetime.h"
#include "state/BatchFileWriter.h"
#include "state/InputValidation.h"
#include "state/ProcessPresence.h"
#include "state/ProgramRunner.h"
#include "state/RewriterCleanup.h"
#include "state/RunClosing.h"
#include "state/RunHost.h"
#include "state/SystemInventory.h"
#include "state/SystemRules.h"
#include "state/TWMI.h"
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>

TrvUtils::TrvUtils(QObject *owner) : QObject(owner)
{
    // The QObject parent owns this object, so it is destroyed together with the TrvUtils and needs
    // no delete.
    WMI = new TWMI(this);
    ReadPathsAndServers();
}

TrvUtils::~TrvUtils() = default;

void TrvUtils::ReadPathsAndServers()
{
    Installation &i = Instalacao;
    i.ExecPath = Platform::environment().workingFolder();
    // The name is appended without a separator, so the path is right only when ExecPath already
    // ends with one.
    i.ISODir = i.ExecPath + QStringLiteral("Iso/");
    // picture cache under TEMP; without TEMP, the system's temporary folder
    QString temp = GetEnvVarValue(QStringLiteral("TEMP"));
    if (temp.isEmpty())
        temp = QDir::tempPath();
    // cleanPath drops a trailing separator, so "C:/Temp/" gives "C:/Temp/WinMemoryCache/" with
    // single slashes.
    i.ImgDir = QDir::cleanPath(temp) + QStringLiteral("/WinMemoryCache/");
    const QString toolHost = AppSettings::text(AppSettings::Keys::toolServer, AppSettings::Defaults::toolServer);
    const QString updateHost = AppSettings::text(AppSettings::Keys::updateServer, AppSettings::Defaults::updateServer);
    i.RewritersServer = toolHost + QStringLiteral("/restovo/sistema/");
    i.ServerSystemUpdateUrl = updateHost + QStringLiteral("/rvdesktop/restovo.txt");
    i.ServerSystemUpdate = updateHost + QStringLiteral("/rvdesktop/");
}

void TrvUtils::FecharSistema()
{
    // 1. once per run, whoever calls first
    if (CloseprocessAlreadyCalled)
        return;
    // Set before the host runs its closing steps, so a call that comes back here from inside them
    // returns at once instead of starting them again.
    CloseprocessAlreadyCalled = true;
    if (Host) {
        Host->EncerrarExecucao();
        return;
    }
    qWarning() << "fim da execução sem a aplicação: só o encerramento";
    AppLifetime::terminate();
}

bool TrvUtils::ExecucaoViva() const
{
    return !CloseprocessAlreadyCalled && !AppLifetime::terminateRequested();
}

void TrvUtils::AbandonarServico()
{
    // A run that is already ending must not be recorded as abandoned as well.
    if (!ExecucaoViva())
        return;
    if (Servico.ServicoEmAndamento && Host) {
        // Cleared before the host is called: a nested call made while the host shows its box then
        // finds no service under way and cannot record the end twice.
        Servico.ServicoEmAndamento = false;
        Host->AbandonarServico();
    }
    FecharSistema();
}

void TrvUtils::PedidoDeFechamento()
{
    // The decision is made in RunClosing from three facts: a background call being waited for, a
    // run already ended, and a service under way. Here it is only carried out. Without a host the
    // question answers false, so the AskThenAbandon case then leaves the run going.
    switch (RunClosing::mainWindowClose(BackgroundCall::waiting(), !ExecucaoViva(), Servico.ServicoEmAndamento)) {
    case RunClosing::MainClose::Ignore:
    case RunClosing::MainClose::AlreadyEnding: return;
    case RunClosing::MainClose::EndRun: FecharSistema(); return;
    case RunClosing::MainClose::AskThenAbandon:
        // The answer may come after the service ended on its own.
        if (MsgPadrao(RunClosing::Pergunta, true) && ExecucaoViva())
            AbandonarServico();
        return;
    }
}

void TrvUtils::RessetRegistryData()
{
    // The whole key goes: the customer's name and CPF, the DadosPularCPF choice and also the
    // driver flags that DriverFlags keeps under it. The run ends right after.
    Platform::registry().deleteKey(RegistryKeys::restovo);
    FecharSistema();
}

bool TrvUtils::MsgPadrao(const QString &aTexto, bool SimNao)
{
    // Without a host a question counts as answered "no", so callers do not go ahead with what they
    // asked about.
    if (!Host) {
        qWarning().noquote() << "mensagem sem a aplicação para mostrá-la:" << aTexto;
        return false;
    }
    return Host->MsgPadrao(aTexto, SimNao);
}

bool TrvUtils::IsCollectionPointMode() const
{
    return m_collectionPointMode;
}

void TrvUtils::DetectNotebookRunning()
{
    // Reset first, so each early return below leaves the answer false rather than that of an
    // earlier call.
    IsNootbookBelRunning = false;
    if (!Dm || Inventario.AdWmiName.isEmpty() || Inventario.AdWmiSku.isEmpty() || Inventario.AdWmiVersion.isEmpty())
        return;
    Dm->wminotebooks.Close();
    Dm->wminotebooks.SetSql(
        CatalogueSql::notebookIdentity(Inventario.AdWmiName, Inventario.AdWmiVersion, Inventario.AdWmiSku));
    // A failed query and an empty result are treated alike: the machine is not recognised.
    if (!Dm->wminotebooks.Open() || Dm->wminotebooks.IsEmpty())
        return;
    bool ok = false;
    const qint64 productId = Dm->wminotebooks.Text(QStringLiteral("IdProduto")).trimmed().toLongLong(&ok);
    if (!ok || !Dm->Produtos.Open())
        return;
    // The result is kept in a local so that Produtos is closed whether or not the product was
    // found.
    const bool found = Dm->Produtos.Locate(QStringLiteral("id"), productId);
    Dm->Produtos.Close();
    IsNootbookBelRunning = found;
}

bool TrvUtils::IsclientDataColected()
{
    Registry &reg = Platform::registry();
    const QString key = RegistryKeys::restovo;
    if (!reg.keyExists(key))
        return false;
    const auto skip = reg.readInt(key, QStringLiteral("DadosPularCPF"));
    if (!skip)
        return false; // a missing value ends the reading
    // The customer chose not to be asked again. True is returned without filling Servico.Cliente,
    // so callers cannot take true to mean that a name is there.
    if (*skip != 0)
        return true;
    const QString nome = reg.readTextOrEmpty(key, QStringLiteral("DadosClienteNome"));
    if (nome.isEmpty())
        return false;
    const QString cpf = reg.readTextOrEmpty(key, QStringLiteral("DadosClienteCPF"));
    if (cpf.isEmpty())
        return false;
    // Copied only once both values are known to be present, so a half-filled customer is never
    // loaded. IsCpfDone has this side effect too.
    Servico.Cliente.Nome = nome;
    Servico.Cliente.CPF = cpf;
    return true;
}

void TrvUtils::HideCpfData()
{
    // From now on IsclientDataColected answers true even with no name or CPF stored.
    Platform::registry().writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
}

QString TrvUtils::GetSpecialFolder(int csidl)
{
    return Platform::environment().specialFolder(csidl);
}

QString TrvUtils::VersaoExe(const QString &fileName)
{
    const auto words = Platform::environment().fileVersionWords(fileName);
    if (!words)
        return {};
    return SystemRules::versionText(words->first, words->second);
}

QString TrvUtils::GetEnvVarValue(const QString &name)
{
    return Platform::environment().variable(name);
}

void TrvUtils::ForceDir(const QString &path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
}

quint32 TrvUtils::ExecuteAndWait(
    const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide)
{
    // Reset before the start, so that code running during the wait does not read the exit code of
    // the previous program.
    ExitCode = ProgramRunner::kNoExitCode;
    // The hook reports a termination request but not CloseprocessAlreadyCalled, so a program
    // started from the end-of-run steps is not reported as terminated merely because closing has
    // begun.
    const ProgramRunner::Hooks hooks{[] { return AppLifetime::terminateRequested(); }};
    ExitCode = ProgramRunner::executeAndWait(
        Platform::shell(), Platform::clock(), hooks, FileName, RunParameters, WorkingDir, Hide);
    return ExitCode;
}

quint32 TrvUtils::ExecuteNoWait(
    const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide)
{
    // ExitCode is left alone here and still holds the result of the last waited program.
    return ProgramRunner::executeNoWait(Platform::shell(), FileName, RunParameters, WorkingDir, Hide);
}

bool TrvUtils::processExists(const QString &exeFileName) const
{
    // The captions are read afresh on each call, so the answer describes only that moment.
    QStringList captions;
    auto q = WMI->CreateQuery(QStringLiteral("SELECT Caption FROM Win32_Process"));
    while (q->Next())
        captions << q->text(QStringLiteral("Caption"));
    return ProcessPresence::isRunning(exeFileName, captions);
}

void TrvUtils::CriaBatNoSlash(const QString &BATFileName, const QString &Command)
{
    if (!BatchFileWriter::write(BATFileName, Command))
        qWarning().noquote() << "command file not written:" << BATFileName;
}

void TrvUtils::KillRewriter()
{
    // One taskkill is started per tool and none is waited for, so a tool may still be running when
    // this returns.
    for (const QString &tool : RewriterCleanup::leftOverTools)
        ExecuteNoWait(QStringLiteral("taskkill.exe"), RewriterCleanup::taskKillParameters(tool), QString(), true);
}

void TrvUtils::ColetaInventario()
{
    Inventario.Collect(*WMI);
}

bool TrvUtils::isCPF(const QString &CPF)
{
    return InputValidation::isCpf(CPF);
}

bool TrvUtils::IsValidEmail(const QString &Value)
{
    return InputValidation::isValidEmail(Value);
}

bool TrvUtils::IsValidDate(const QString &aData)
{
    // Built once, on the first call, and from the Brazilian locale rather than the user's, so the
    // accepted format does not change with the computer's settings.
    static const auto format = InputValidation::ShortDateFormat::fromQtFormat(
        QLocale(QLocale::Portuguese, QLocale::Brazil).dateFormat(QLocale::ShortFormat));
    return InputValidation::isValidDate(aData, format, Platform::clock().now().date());
}

void TrvUtils::SetInfoDispositivo()
{
    if (!Dm)
        return;
    // The whole record is replaced, so the chipset is read from the old one and carried over. The
    // group text and count come from the current state of grupos and GrupoAux, which must already
    // match the product row.
    Servico.Produto = ProductRecord::FromRow(Dm->Produtos.Record(), Dm->grupos.Text(QStringLiteral("descricao")),
        Dm->GrupoAux.RecordCount(), Instalacao.ImgDir, Instalacao.ExecPath, Servico.Produto.ItemChipset);
}

bool TrvUtils::MontaFilaDownload()
{
    // Dm is passed on as it stands, including null when no catalogue was set.
    return Servico.MontaFilaDownload(Dm);
}

void TrvUtils::GetSetVisualDbVersion()
{
    if (Host)
        Host->GetSetVisualDbVersion();
}

void TrvUtils::VoltarAcao(QWidget *form)
{
    if (Host)
        Host->VoltarAcao(form);
}
