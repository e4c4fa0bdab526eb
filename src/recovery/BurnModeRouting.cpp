#include "recovery/BurnModeRouting.h"
#include "protocol/ProtocolCodes.h"
#include "platform/CaseBlindPath.h"
#include "platform/UrlFileName.h"

namespace BurnModeRouting {

Route route(int burnMode)
{
    using namespace Texts;
    Route r;
    auto tool = [&r](Flow f, const char *name, const char *param, const QString &log) {
        r.flow = f;
        r.setsTool = true;
        r.rewriterName = QString::fromLatin1(name);
        r.rewriterParam = QString::fromLatin1(param);
        r.logLine = log;
    };
    switch (burnMode) {
    case 0:
    case 11: tool(Flow::Allwinner, "LiveConsole.exe", " /f", TelaInicial); break;
    case 1: tool(Flow::Rockchip, "act.exe", " uf", TelaInicial); break;
    case 2: tool(Flow::MediaTek, "SpDT.exe", " -dl_type  firmware_upgrade -scatter ", QString()); break;
    case 4: tool(Flow::Intel, "cflasher.exe", " -f ", TelaInicial); break;
    case 6:
    case 12: tool(Flow::Spreadtrum, "CmdDloader.exe", " -C -pac", QString()); break;
    case 7:
    case 13:
    case 16: tool(Flow::MediaTek, "flash_tool.exe", "", QString()); break;
    case 8: tool(Flow::Intel, "DownloadTool.exe", " -c USB1 --erase-mode=2", TelaInicialMinuscula); break;
    case 9: tool(Flow::Qualcomm, "fh_loader.exe", "", TelaInicialMinuscula); break;
    case 14: tool(Flow::SpreadtrumThread, "CmdDloader.exe", " -C -pac", QString()); break;
    case 5:
        r.flow = Flow::Win10Media;
        r.packages = false;
        break;
    case 10:
        r.flow = Flow::TvBoxMedia;
        r.packages = false;
        break;
    case 15:
        r.flow = Flow::TelasMedia;
        r.packages = false;
        break;
    default: break; // 3 and unknown: packages, no flow
    }
    if (r.setsTool)
        r.rewriterParam = rewriterParam(burnMode, QString());
    return r;
}

QString rewriterParam(int burnMode, const QString &downloadAgent)
{
    switch (burnMode) {
    case 0:
    case 11: return QStringLiteral(" /f");
    case 1: return QStringLiteral(" uf");
    case 2: return QStringLiteral(" -dl_type  firmware_upgrade -scatter ");
    case 4: return QStringLiteral(" -f ");
    case 6:
    case 12:
    case 14: return QStringLiteral(" -C -pac");
    case 7:
    case 13:
    case 16: return QStringLiteral(" -d ") + downloadAgent + QStringLiteral(" -c firmware-upgrade -s");
    case 8: return QStringLiteral(" -c USB1 --erase-mode=2");
    default: return QString();
    }
}

std::optional<MediaTexts> media(int burnMode)
{
    switch (burnMode) {
    case 5:
        return MediaTexts{QStringLiteral("Tela inicial Regravacao win10"), QStringLiteral("Pendrive Win10"),
            QStringLiteral("Regravacao win10"), QString::fromLatin1(TipoOperacao::MidiaWin10)};
    case 10:
        return MediaTexts{QStringLiteral("Tela inicial Regravacao tvBox"), QStringLiteral("Pendrive TvBox"),
            QStringLiteral("Regravacao TvBox"), QString::fromLatin1(TipoOperacao::MidiaTvBox)};
    case 15:
        return MediaTexts{QStringLiteral("Tela inicial Regravacao Telas"), QStringLiteral("Pendrive Telas"),
            QStringLiteral("Regravacao Telas"), QString::fromLatin1(TipoOperacao::MidiaTelas)};
    default: return std::nullopt;
    }
}

std::optional<Win7Refusal> win7Refusal(int burnMode)
{
    switch (burnMode) {
    case 5:
        return Win7Refusal{
            QStringLiteral("Atenção é necessário pelo menos windows 7 em diante para criar o pendrive de "
                           "restauracao do windows 10"),
            QString::fromLatin1(CodigoErro::Win10RequerWin7), QStringLiteral("Gravação win10"),
            QStringLiteral("Erro, Necessário pelo menos windows 7 para criar pendriver win10")};
    case 10:
        return Win7Refusal{
            QStringLiteral("Atenção é necessário pelo menos windows 7 em diante para criar o pendrive de "
                           "restauracao da TV box"),
            QString::fromLatin1(CodigoErro::TvBoxRequerWin7OuBateria), QStringLiteral("Gravação TvBox"),
            QStringLiteral("Erro, Necessário pelo menos windows 7 para criar pendriver TvBox")};
    default: return std::nullopt;
    }
}

bool linkNamesAreSafe(const QString &isoLink)
{
    return IsSafeChildName(FileNameFromUrlText(isoLink)) && !SafeFolderNameFromUrlText(isoLink).isEmpty();
}

bool recordsRewrite(int burnMode)
{
    return burnMode != 15;
}

QString isoDirPath(const QString &isoDir, const QString &isoLink)
{
    return SafeFolderPathFromUrlText(isoDir, isoLink);
}

QString rewriterPlace(const QString &execPath, const QString &downloadName)
{
    return CaseBlindPath::resolveIgnoringCase(
        CaseBlindPath::join(execPath, QStringLiteral("Rewriters/_") + downloadName) + QLatin1Char('/'));
}

QString noPortStatus(Flow flow)
{
    return flow == Flow::Qualcomm ? QStringLiteral("Qualcomm-Porta não encontrada")
                                  : QStringLiteral("Spreadstrum-Porta não encontrada");
}

} // namespace BurnModeRouting
