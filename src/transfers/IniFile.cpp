/*
 * Keeps an INI file in memory as an ordered list of sections, each with an ordered list of key and
 * value pairs. load() replaces that list, the getters and setters work on it alone, and nothing
 * reaches the disk until save() writes it all out. Lookups go through find(), a linear search that
 * ignores letter case.
 */
#include "transfers/IniFile.h"
#include <QFile>
#include <QSaveFile>

IniFile::IniFile(QString path) : m_path(std::move(path)) { }

bool IniFile::load()
{
    // Cleared before the file is opened, so a failed load leaves no entries from an earlier one.
    m_sections.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(f.readAll());
    Section *current = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the "\r" that splitting at "\n" leaves on Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A section name that occurs again continues the first section instead of opening a
            // second one.
            current = find(name);
            if (!current) {
                m_sections.append({name, {}});
                // The pointer is taken after the append, because growing the list may move its
                // elements.
                current = &m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (eq is -1), with an empty key (eq is 0) or before the first
        // section. Splitting at the first "=" lets a value contain more of them: "a=b=c" gives key
        // "a" and value "b=c".
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (auto &kv : current->keys)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
                // For a repeated key the last value wins, at the position of the first.
                kv.second = value;
                replaced = true;
            }
        if (!replaced)
            current->keys.append({key, value});
    }
    return true;
}

bool IniFile::save() const
{
    QByteArray out;
    for (const Section &s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto &kv : s.keys)
            out += kv.first.toUtf8() + '=' + kv.second.toUtf8() + "\r\n";
        out += "\r\n";
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(out) != out.size()) {
        // After a short write the temporary file is discarded and the existing file stays as it
        // was; it is replaced only by commit().
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

IniFile::Section *IniFile::find(const QString &name)
{
    for (Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Section *IniFile::find(const QString &name) const
{
    return const_cast<IniFile *>(this)->find(name);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    if (const Section *s = find(section))
        for (const auto &kv : s->keys)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    // A key that is present with an empty value returns that empty value, not the fallback.
    if (const Section *s = find(section))
        for (const auto &kv : s->keys)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                return kv.second;
    return fallback;
}

qint64 IniFile::integer(const QString &section, const QString &key, qint64 fallback) const
{
    bool ok = false;
    // A missing key arrives here as empty text, which fails to convert just as "12abc" does, so
    // both give the fallback.
    const qint64 v = value(section, key).toLongLong(&ok);
    return ok ? v : fallback;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = find(section);
    if (!s) {
        m_sections.append({section, {}});
        // As in load(), the pointer is fetched after the append that could have invalidated it.
        s = &m_sections.last();
    }
    for (auto &kv : s->keys)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            kv.second = value;
            return;
        }
    s->keys.append({key, value});
}

void IniFile::setInteger(const QString &section, const QString &key, qint64 value)
{
    setValue(section, key, QString::number(value));
}
