#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The four diskpart scripts that prepare a Windows 10 or TV-box pendrive,
// and how long to wait after each.
namespace DiskPartScripts {

struct Script {
    QString fileName; // "DiskPartRest1.txt" ...
    QStringList lines;
    int pauseAfterMs = 0;
    // " /s: DiskPartRest1.txt": the blank before /s and the colon are part of it.
    QString parameters() const { return QStringLiteral(" /s: ") + fileName; }
};

inline const QString kProgram = QStringLiteral("diskpart.exe");

// `letter` is the drive as chosen without its colon (UnidadeWin10SemPonto).
QList<Script> build(const QString &letter, bool fixedPartition, bool ntfs);

// The file's bytes: every line ended by CR LF, in the local 8-bit encoding.
QByteArray fileBytes(const Script &script);

} // namespace DiskPartScripts
