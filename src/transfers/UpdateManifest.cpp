/*
 * Reads, changes and writes the INI text that carries the package digests and fetch marks. Parsing
 * fills an ordered list of sections, each with an ordered list of entries, and lookups walk these
 * lists without regard to letter case. Saving writes the lists back in the same order, but remark
 * lines, lines that could not be read and quotes around values are gone by then.
 */
#include "transfers/UpdateManifest.h"
#include <QFile>
#include <QSaveFile>

const QStringList &UpdateManifest::packageNames()
{
    static const QStringList names{QStringLiteral("restovo.bak"), QStringLiteral("restovodb.bak"),
        QStringLiteral("restovologs.bak"), QStringLiteral("suportfiles.bak")};
    return names;
}

// Takes off one pair of matching quotes: "abc" in double or single quotes becomes abc, while a
// lone quote or a mixed pair stays as it is.
static QString unquoted(const QString &v)
{
    if (v.size() >= 2
        && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
            || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        return v.mid(1, v.size() - 2);
    return v;
}

UpdateManifest UpdateManifest::parse(const QByteArray &text)
{
    QByteArray bytes = text;
    // With a byte order mark left in, the first line would not start with '[' and its section
    // would be lost.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    UpdateManifest m;
    // Points into m_sections, whose elements may move when it grows; it is therefore set anew
    // after each append.
    Section *current = nullptr;
    for (const QByteArray &raw : bytes.split('\n')) {
        // Trimming also drops the CR that splitting at LF leaves behind.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close < 0) {
                // A header without ']' ends the current section, so the keys below it are skipped
                // instead of landing in the section before.
                current = nullptr;
                continue;
            }
            // For "[Updates]" the bracket is at 8, so 7 characters are taken from position 1.
            const QString name = line.mid(1, close - 1).trimmed();
            // A section that appears again continues the first one.
            current = m.find(name);
            if (!current) {
                m.m_sections.append({name, {}});
                current = &m.m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips keys before the first section, lines without '=' (-1) and lines that start with it
        // (0).
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        bool known = false;
        for (const auto &e : current->entries)
            known = known || e.first.compare(key, Qt::CaseInsensitive) == 0;
        if (!known) // the first of repeated keys counts
            current->entries.append({key, unquoted(line.mid(eq + 1).trimmed())});
    }
    return m;
}

std::optional<UpdateManifest> UpdateManifest::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(f.readAll());
}

UpdateManifest::Section *UpdateManifest::find(const QString &section)
{
    for (Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const UpdateManifest::Section *UpdateManifest::find(const QString &section) const
{
    // The cast is sound because the other find changes nothing, and the result is const again.
    return const_cast<UpdateManifest *>(this)->find(section);
}

QString UpdateManifest::value(const QString &section, const QString &key) const
{
    if (const Section *s = find(section))
        for (const auto &e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return e.second;
    return {};
}

void UpdateManifest::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = find(section);
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    // Replaces the value in place, so the key keeps its position and its spelling.
    for (auto &e : s->entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
            e.second = value;
            return;
        }
    s->entries.append({key, value});
}

bool UpdateManifest::haveUpdate(const QString &package) const
{
    bool ok = false;
    // A missing key gives empty text, which is no number and so means unmarked; "1" and "2" mean
    // marked, "yes" does not.
    const int v = value(haveUpdateSection(), package).toInt(&ok);
    return ok && v != 0;
}

void UpdateManifest::setHaveUpdate(const QString &package, bool value)
{
    setValue(haveUpdateSection(), package, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList UpdateManifest::markedPackages() const
{
    QStringList out;
    // Walks the fixed list and not the section, so marks for other names are ignored.
    for (const QString &name : packageNames())
        if (haveUpdate(name))
            out << name;
    return out;
}

QByteArray UpdateManifest::serialize() const
{
    QByteArray out;
    for (const Section &s : m_sections) {
        // Puts a blank line between sections, but none before the first.
        if (!out.isEmpty())
            out += "\r\n";
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto &e : s.entries)
            out += e.first.toUtf8() + '=' + e.second.toUtf8() + "\r\n";
    }
    return out;
}

bool UpdateManifest::save(const QString &path) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check here: after a failed write, commit returns false and the file
    // already at the path stays as it was.
    f.write(serialize());
    return f.commit();
}
