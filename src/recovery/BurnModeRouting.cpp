/*
 * Translates a burn mode's profile row into what the dispatcher acts on: the flow, the tool
 * settings, the log texts and the Windows 7 refusal. The functions hold no state and look the row
 * up anew on each call. The remaining helpers turn link and package names into folder paths and
 * decide whether a link's names are acceptable.
 */
#include "recovery/BurnModeRouting.h"
#include "protocol/ProtocolCodes.h"
#include "platform/CaseBlindPath.h"
#include "platform/UrlFileName.h"

namespace BurnModeRouting {

namespace {
QString startLine(BurnModeProfile::StartLine line)
{
    switch (line) {
    case BurnModeProfile::StartLine::TelaInicial: return Texts::TelaInicial;
    case BurnModeProfile::StartLine::TelaInicialMinuscula: return Texts::TelaInicialMinuscula;
    case BurnModeProfile::StartLine::None: break;
    }
    // The empty string makes the dispatcher skip the first-screen log line.
    return QString();
}
} // namespace

Route route(int burnMode)
{
    const BurnModeProfile::Row &p = BurnModeProfile::of(burnMode);
    Route r;
    r.flow = p.flow;
    r.packages = p.packages;
    // A row without a tool name leaves the tool fields at their defaults, and the dispatcher then
    // keeps the RewriterName and RewriterParam it already has.
    r.setsTool = p.toolName != nullptr;
    if (r.setsTool) {
        r.rewriterName = QString::fromLatin1(p.toolName);
        // Built with an empty download agent. When takesDownloadAgent is set, the dispatcher
        // ignores this text and calls rewriterParam() with the real agent.
        r.rewriterParam = BurnModeProfile::toolParam(p, QString());
        r.takesDownloadAgent = BurnModeProfile::takesDownloadAgent(p);
    }
    r.logLine = startLine(p.startLine);
    return r;
}

QString rewriterParam(int burnMode, const QString &downloadAgent)
{
    return BurnModeProfile::toolParam(BurnModeProfile::of(burnMode), downloadAgent);
}

std::optional<MediaTexts> media(int burnMode)
{
    // The dispatcher dereferences the result without testing it, but only for these three flows. A
    // new media flow needs its case here before the dispatcher routes to it.
    switch (BurnModeProfile::of(burnMode).flow) {
    case Flow::Win10Media:
        return MediaTexts{QStringLiteral("Tela inicial Regravacao win10"), QStringLiteral("Pendrive Win10"),
            QStringLiteral("Regravacao win10"), QString::fromLatin1(TipoOperacao::MidiaWin10)};
    case Flow::TvBoxMedia:
        return MediaTexts{QStringLiteral("Tela inicial Regravacao tvBox"), QStringLiteral("Pendrive TvBox"),
            QStringLiteral("Regravacao TvBox"), QString::fromLatin1(TipoOperacao::MidiaTvBox)};
    case Flow::TelasMedia:
        return MediaTexts{QStringLiteral("Tela inicial Regravacao Telas"), QStringLiteral("Pendrive Telas"),
            QStringLiteral("Regravacao Telas"), QString::fromLatin1(TipoOperacao::MidiaTelas)};
    default: return std::nullopt;
    }
}

std::optional<Win7Refusal> win7Refusal(int burnMode)
{
    const BurnModeProfile::Row &p = BurnModeProfile::of(burnMode);
    // A refusal needs both the row's flag and a flow with texts below. It says nothing about the
    // running system: the caller still compares it with Iswin7Plus.
    if (!p.needsWin7)
        return std::nullopt;
    switch (p.flow) {
    case Flow::Win10Media:
        return Win7Refusal{
            QStringLiteral("Atenção é necessário pelo menos windows 7 em diante para criar o pendrive de "
                           "restauracao do windows 10"),
            QString::fromLatin1(CodigoErro::Win10RequerWin7), QStringLiteral("Gravação win10"),
            QStringLiteral("Erro, Necessário pelo menos windows 7 para criar pendriver win10")};
    case Flow::TvBoxMedia:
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
    // Both names have to pass: the one the file has in the link and the folder name derived from
    // it, where empty means refused.
    return IsSafeChildName(FileNameFromUrlText(isoLink)) && !SafeFolderNameFromUrlText(isoLink).isEmpty();
}

bool recordsRewrite(int burnMode)
{
    return BurnModeProfile::of(burnMode).recordsRewrite;
}

QString isoDirPath(const QString &isoDir, const QString &isoLink)
{
    return SafeFolderPathFromUrlText(isoDir, isoLink);
}

QString rewriterPlace(const QString &execPath, const QString &downloadName)
{
    // For the package "tool.zip" this resolves "Rewriters/_tool.zip/" under execPath. The
    // dispatcher asks after the package was fetched, because the spelling is matched against the
    // folder on disk.
    return CaseBlindPath::resolveIgnoringCase(
        CaseBlindPath::join(execPath, QStringLiteral("Rewriters/_") + downloadName) + QLatin1Char('/'));
}

QString noPortStatus(Flow flow)
{
    // Every flow other than Qualcomm gets the second text, which covers both Spreadtrum flows.
    return flow == Flow::Qualcomm ? QStringLiteral("Qualcomm-Porta não encontrada")
                                  : QStringLiteral("Spreadstrum-Porta não encontrada");
}

} // namespace BurnModeRouting
