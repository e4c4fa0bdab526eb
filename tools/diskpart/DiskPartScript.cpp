/*
 * Turns script text into a list of commands, one for each non-blank line, in script order.
 * Keywords are matched on an upper-cased copy of the line, while volume names are cut from the
 * line itself, so the case of a path survives. A line that fits no known form still yields an
 * entry, with kind Unknown and its text.
 */
#include "DiskPartScript.h"
#include <QRegularExpression>

QList<DiskPartCommand> parseDiskPartScript(const QString &text)
{
    QList<DiskPartCommand> out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Also drops the CR that a CR LF line keeps after the split on LF.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        DiskPartCommand c;
        c.text = line;
        const QString upper = line.toUpper();
        const QStringList words = upper.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        auto restAfter = [&line](int n) {
            // the original text after the first n words, as written
            QString rest = line;
            // Each pass cuts one word: "select volume /media/My Stick" with n = 2 becomes " volume
            // /media/My Stick", then " /media/My Stick". Blanks inside the name are kept.
            for (int i = 0; i < n; ++i) {
                rest = rest.trimmed();
                const int blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
                rest = blank < 0 ? QString() : rest.mid(blank);
            }
            return rest.trimmed();
        };
        if (words.size() >= 3 && words[0] == QLatin1String("SELECT") && words[1] == QLatin1String("VOLUME")) {
            c.kind = DiskPartCommand::SelectVolume;
            c.volume = restAfter(2);
        } else if (words == QStringList{QStringLiteral("CLEAN")}) {
            c.kind = DiskPartCommand::Clean;
        } else if (words.size() >= 3 && words[0] == QLatin1String("CREATE") && words[1] == QLatin1String("PARTITION")
            && words[2] == QLatin1String("PRIMARY")) {
            c.kind = DiskPartCommand::CreatePartition;
            for (const QString &w : words.mid(3))
                if (w.startsWith(QLatin1String("SIZE=")))
                    c.sizeMb = w.mid(5).toLongLong();
        } else if (words.size() >= 2 && words[0] == QLatin1String("FORMAT")) {
            for (const QString &w : words.mid(1))
                if (w.startsWith(QLatin1String("FS=")))
                    c.fileSystem = w.mid(3).toLower();
            // Another or absent FS= value leaves the kind Unknown, even though fileSystem may be
            // set.
            if (c.fileSystem == QLatin1String("fat32") || c.fileSystem == QLatin1String("ntfs"))
                c.kind = DiskPartCommand::Format;
        } else if (words == QStringList{QStringLiteral("RESCAN")}) {
            c.kind = DiskPartCommand::Rescan;
        } else if (words == QStringList{QStringLiteral("ACTIVE")}) {
            c.kind = DiskPartCommand::Active;
        } else if (words.size() >= 3 && words[0] == QLatin1String("ASSIGN") && words[1] == QLatin1String("LETTER")) {
            c.kind = DiskPartCommand::AssignLetter;
            c.volume = restAfter(2);
        }
        out << c;
    }
    return out;
}
