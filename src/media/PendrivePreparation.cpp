#include "media/PendrivePreparation.h"
#include "media/DiskPartScripts.h"
#include "media/PendriveDetection.h"
#include "catalogue/BurnModeProfile.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace PendrivePreparation {

namespace {
bool writeScript(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
} // namespace

QString rootOf(const QString &drive)
{
#ifdef Q_OS_WIN
    return drive + QLatin1Char('\\');
#else
    return drive.endsWith(QLatin1Char('/')) ? drive : drive + QLatin1Char('/');
#endif
}

QPair<QString, QString> bootSectorCommand(const QString &execPath, bool windows64, const QString &drive)
{
    return {execPath + (windows64 ? QStringLiteral("Bt64bits.exe") : QStringLiteral("Bt32bits.exe")),
        QStringLiteral("/nt60 ") + drive + QStringLiteral(" /force")};
}

QString bootCodeParameters(const QString &root)
{
    return QStringLiteral(" /bootcode: \"%1\"").arg(root);
}

Result run(const Input &in, const Deps &deps)
{
    Result r;
    for (const DiskPartScripts::Script &script : DiskPartScripts::build(in.letter, in.fixedPartition, in.ntfs)) {
        const QString path = QDir(in.workDir).filePath(script.fileName);
        // diskpart must never read an older script of the same name: a file
        // that cannot be written stops the preparation here.
        if (!writeScript(path, DiskPartScripts::fileBytes(script))) {
            r.ok = false;
            r.message = QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2. O pendrive não foi "
                                       "alterado por esta etapa. Verifique o espaço livre e as permissões da "
                                       "pasta e tente novamente.")
                            .arg(script.fileName, QDir::toNativeSeparators(in.workDir));
            r.log << QStringLiteral("script não gravado: ") + path;
            return r;
        }
        const quint32 code = deps.executeAndWait(DiskPartScripts::kProgram, script.parameters(), in.workDir);
        r.log << QStringLiteral("%1%2 -> %3").arg(DiskPartScripts::kProgram, script.parameters()).arg(code);
        // a script refused, failed or never started: the next one would act
        // on a drive in an unknown state, and nothing may be copied to it;
        // for this flow the drive is then no usable drive (the search's message)
        if (code != 0) {
            r.ok = false;
            r.message = PendriveDetection::Texts::Minimo8gb;
            r.log << QStringLiteral("preparação interrompida: %1 terminou com o código %2%3")
                         .arg(script.fileName)
                         .arg(code)
                         .arg(code == kNotStarted ? QStringLiteral(" (não iniciou)") : QString());
            return r;
        }
        deps.pause(script.pauseAfterMs);
    }
    const bool labelled = deps.setLabel(rootOf(in.drive), kLabel);
    r.log << QStringLiteral("rótulo %1 em %2: %3")
                 .arg(kLabel, rootOf(in.drive), labelled ? QStringLiteral("ok") : QStringLiteral("falhou"));
    if (!labelled) {
        r.ok = false;
        r.message = PendriveDetection::Texts::Minimo8gb;
        return r;
    }
    if (BurnModeProfile::of(in.burnMode).bootSector) {
#ifdef Q_OS_WIN
        const auto boot = bootSectorCommand(in.execPath, in.windows64, in.drive);
        deps.executeAndWait(boot.first, boot.second, QString());
        r.log << boot.first + QLatin1Char(' ') + boot.second;
#else
        // The Windows boot-sector tool does not run here: the diskpart
        // work-alike writes legacy boot code (syslinux starting the media's
        // boot manager); UEFI machines boot from the EFI folder either way.
        // Its exit code, like the tool's, does not stop the media.
        const QString params = bootCodeParameters(rootOf(in.drive));
        const quint32 code = deps.executeAndWait(DiskPartScripts::kProgram, params, in.workDir);
        r.log << QStringLiteral("setor de boot: %1%2 -> %3").arg(DiskPartScripts::kProgram, params).arg(code);
#endif
    }
    return r;
}

} // namespace PendrivePreparation
