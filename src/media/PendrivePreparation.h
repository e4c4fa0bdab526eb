#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Prepares the chosen pendrive for Windows 10 or TV-box media
// (PreparaPendriverGravacaoWin10): the four diskpart scripts, the "WINPE"
// label and, for Windows 10 media, the boot sector. It stops at the first
// script that cannot be written or that diskpart refuses or fails.
namespace PendrivePreparation {

inline const QString kLabel = QStringLiteral("WINPE");
constexpr quint32 kNotStarted = 999; // ExecuteAndWait's code for a program that did not start

struct Input {
    QString drive; // UnidadeWin10DoisPontos
    QString letter; // UnidadeWin10SemPonto
    int burnMode = 0; // its profile says whether the media gets the boot sector
    bool fixedPartition = false;
    bool ntfs = false;
    bool windows64 = false;
    QString execPath; // program folder (boot-sector tools)
    QString workDir; // where the scripts are written and diskpart runs
};

struct Deps {
    // Starts a program hidden in a folder and waits for it; its exit code.
    std::function<quint32(const QString &file, const QString &parameters, const QString &workDir)> executeAndWait;
    // Waits this much program time while the window keeps turning.
    std::function<void(int ms)> pause;
    // Sets the label of the volume at this root path.
    std::function<bool(const QString &root, const QString &label)> setLabel;
};

struct Result {
    bool ok = true;
    QString message; // pt-BR, when a script could not be written or did not succeed
    QStringList log; // what was done, for the diagnostic log
};

// The root path of a drive as the label call takes it: the drive and a separator.
QString rootOf(const QString &drive);

// The boot-sector command of Windows 10 media: file and parameters.
QPair<QString, QString> bootSectorCommand(const QString &execPath, bool windows64, const QString &drive);

// Where the boot-sector tool does not run: the diskpart work-alike's call
// that writes legacy boot code on the prepared drive.
QString bootCodeParameters(const QString &root);

Result run(const Input &in, const Deps &deps);

} // namespace PendrivePreparation
