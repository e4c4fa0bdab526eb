#pragma once
#include "catalogue/BurnModeProfile.h"
#include <QString>
#include <optional>

// The recovery dispatcher's decisions, apart from the screens: what the
// burn mode's profile row means to the dispatcher, in its texts.
namespace BurnModeRouting {

using Flow = BurnModeProfile::Flow;

struct Route {
    Flow flow = Flow::None;
    // The firmware is unpacked and the tool package fetched.
    bool packages = true;
    // RewriterName / RewriterParam are set (else left unchanged).
    bool setsTool = false;
    QString rewriterName;
    QString rewriterParam; // for a tool that takes a download agent: without it, see rewriterParam()
    bool takesDownloadAgent = false;
    // Operation-log line written before the first screen (empty: none).
    QString logLine;
};

Route route(int burnMode);

// The parameters of the tool; the download agent only matters for a tool
// that takes one (the MediaTek flash tool).
QString rewriterParam(int burnMode, const QString &downloadAgent);

// Texts of the media flows.
struct MediaTexts {
    QString logLine;
    QString status;
    QString lastAction;
    QString tipoOperacao;
};
std::optional<MediaTexts> media(int burnMode);

// Refusal of a media mode on a Windows older than 7.
struct Win7Refusal {
    QString message;
    QString codigoErro;
    QString statusAndAction;
    QString logLine;
};
std::optional<Win7Refusal> win7Refusal(int burnMode);

// Can the package link be served? Its file name and the unpack folder's
// name (isoDirPath) must stay inside the firmware folder.
bool linkNamesAreSafe(const QString &isoLink);

// Display media is not a firmware rewrite: the rewrite operation is not recorded.
// (BurnModeProfile::Row::recordsRewrite)
bool recordsRewrite(int burnMode);

// ISODir + the link's file name with every occurrence of its extension
// removed + separator ("a.zip.zip" gives ISODir + "a/"). Empty when that
// name would not stay inside ISODir (empty, ".", "..": "...zip" gives "..").
// The unpacked folder may differ in case; lookups go through CaseBlindPath.
QString isoDirPath(const QString &isoDir, const QString &isoLink);

// ExecPath + "Rewriters/_" + package file name + separator, spelled as the
// extracted folder is on disk when it exists in another letter case.
QString rewriterPlace(const QString &execPath, const QString &downloadName);

// Spreadtrum and Qualcomm: the failure texts when no port was found.
QString noPortStatus(Flow flow);

namespace Texts {
inline const QString TelaInicial = QStringLiteral("Tela inicial de regravação ");
inline const QString TelaInicialMinuscula = QStringLiteral("tela inicial de regravação");
inline const QString Regravacao = QStringLiteral("Regravação de firmware");
inline const QString DownloadFirmware = QStringLiteral("download de firmware");
inline const QString LinkInvalido = QStringLiteral("Download Cancelado, Link inválido ou Sem conexão de internet");
inline const QString LinkInvalidoMsg = QStringLiteral("Atenção, nao foi encontrado o link de download ou sem conexão "
                                                      "com a internet, favor verificar ou ligar para o SAC");
inline const QString Descomprimindo = QStringLiteral("Descomprimindo arquivos");
inline const QString BaixandoConsole = QStringLiteral("Baixando Console de regravação");
inline const QString DeteccaoPortaSpd = QStringLiteral("Detecção de porta de regravação SpreadStrum");
inline const QString PortaDetectada = QStringLiteral("Porta detectada com sucesso:");
inline const QString NenhumaPorta = QStringLiteral("Nenhuma porta foi detectada para regravação");
inline const QString DefaultDownloadAgent = QStringLiteral("MTK_AllInOne_DA.bin");
// A burn mode with no flow (3, unknown): the run ends instead of waiting.
inline const QString SemRegravador = QStringLiteral("Firmware não regravado");
inline const QString SemRegravadorLog =
    QStringLiteral("Produto sem regravador neste programa (modo de gravação sem pacote de regravador)");
inline const QString SemRegravadorMsg =
    QStringLiteral("Atenção, este produto não pode ser recuperado por este programa: não há regravador "
                   "disponível para ele. Favor entrar em contato com o SAC");
// A link whose file or folder name would leave the firmware folder.
inline const QString LinkNomeRecusado = QStringLiteral("Link com nome de arquivo inválido --> ");
// Media flows whose drive search found nothing: search again or end.
inline const QString ProcurarPendrive =
    QStringLiteral("Nenhum pendrive adequado foi encontrado. Plugue o pendrive no computador e clique em SIM para "
                   "procurar novamente, ou em NÃO para encerrar o atendimento.");
inline const QString PendriveNaoEncontrado = QStringLiteral("Pendrive não encontrado, atendimento encerrado");
} // namespace Texts

} // namespace BurnModeRouting
