#pragma once
#include <QString>
#include <optional>

// The one-line command files of the batch-file flows. Paths found in the
// firmware packages are outside input: each goes in double quotes, and a
// path that cannot be quoted safely in a command file (a double quote, '%',
// a line break or a NUL) is left out, as if no file had been found.
namespace RewriterCommandLine {

// The path in double quotes, trailing backslashes doubled so that the
// closing quote stays a quote; nullopt when the path holds ", %, CR, LF or NUL.
std::optional<QString> quotedPath(const QString &path);

struct Line {
    QString text; // the whole command file content
    bool pathRefused = false; // a found path was left out (not quotable)
};

// MediaTek: RewriterName, a blank, RewriterParam, a blank, the quoted scatter
// file ("" when none was found).
Line mediaTek(const QString &rewriterName, const QString &rewriterParam, const QString &scatterFile);

// Allwinner: RewriterName, two blanks, the quoted image ("" when none), a
// blank, RewriterParam.
Line allwinner(const QString &rewriterName, const QString &rewriterParam, const QString &imageFile);

// The download-agent argument of "flash_tool.exe": the secure agent found in
// the firmware (quoted) for a model of MtkSecureDaModels, else the default
// agent of the tool package (also when the found path cannot be quoted).
QString downloadAgent(bool secureDaModel, const QString &secureAgentFile);
inline const QString DefaultDownloadAgent = QStringLiteral("MTK_AllInOne_DA.bin");

// The log line written before the command file.
inline QString logLine(const Line &line)
{
    return QStringLiteral("Command: ") + line.text;
}

} // namespace RewriterCommandLine
