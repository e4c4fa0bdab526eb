#include "platform/WindowsCommandLine.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The splitter of the Windows C runtime: blanks separate arguments; double
// quotes group, and "" inside quotes is a literal quote; 2n backslashes before
// a quote give n backslashes and the quote groups, 2n+1 give n backslashes
// and a literal quote; other backslashes are literal. The first argument (the
// program) only honours quotes. With `redirections`, unquoted '>' and the
// command separators are reported through `special` instead.
class Splitter {
public:
    Splitter(const QString &text, bool redirections) : m_t(text), m_redirections(redirections) { }

    // Reads the next argument; false at the end or at an unquoted special character.
    bool next(QString &arg, bool programName)
    {
        skipBlanks();
        if (atEnd() || isSpecial(m_t[m_i]))
            return false;
        arg.clear();
        bool quoted = false;
        while (!atEnd()) {
            const QChar c = m_t[m_i];
            if (!quoted && (isBlank(c) || isSpecial(c)))
                break;
            if (c == QLatin1Char('"')) {
                if (quoted && !programName && m_i + 1 < m_t.size() && m_t[m_i + 1] == QLatin1Char('"')) {
                    arg += QLatin1Char('"');
                    m_i += 2;
                    continue;
                }
                quoted = !quoted;
                ++m_i;
                continue;
            }
            if (c == QLatin1Char('\\') && !programName) {
                qsizetype n = 0;
                while (!atEnd() && m_t[m_i] == QLatin1Char('\\')) {
                    ++n;
                    ++m_i;
                }
                if (!atEnd() && m_t[m_i] == QLatin1Char('"')) {
                    arg += QString(n / 2, QLatin1Char('\\'));
                    if (n % 2 == 1) {
                        arg += QLatin1Char('"');
                        ++m_i;
                    }
                } else {
                    arg += QString(n, QLatin1Char('\\'));
                }
                continue;
            }
            arg += c;
            ++m_i;
        }
        return true;
    }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_t[m_i]))
            ++m_i;
    }
    bool atEnd() const { return m_i >= m_t.size(); }
    QChar peek(qsizetype ahead = 0) const { return m_i + ahead < m_t.size() ? m_t[m_i + ahead] : QChar(); }
    void advance(qsizetype n) { m_i += n; }

private:
    bool isSpecial(QChar c) const
    {
        return m_redirections
            && (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('|') || c == QLatin1Char('&'));
    }
    const QString &m_t;
    bool m_redirections;
    qsizetype m_i = 0;
};

} // namespace

QStringList WindowsCommandLine::splitArguments(const QString &text)
{
    QStringList out;
    Splitter s(text, false);
    QString arg;
    while (s.next(arg, false))
        out << arg;
    return out;
}

std::optional<WindowsCommandLine> WindowsCommandLine::parseBatchLine(const QString &line)
{
    WindowsCommandLine cl;
    Splitter s(line, true);
    QString arg;
    for (;;) {
        if (s.next(arg, cl.arguments.isEmpty())) {
            // "2>" and "1>": a lone digit written right before '>'
            if ((arg == QLatin1String("1") || arg == QLatin1String("2")) && s.peek() == QLatin1Char('>')) {
                const bool toStderr = arg == QLatin1String("2");
                s.advance(1);
                bool append = false;
                if (s.peek() == QLatin1Char('>')) {
                    append = true;
                    s.advance(1);
                }
                if (toStderr && s.peek() == QLatin1Char('&') && s.peek(1) == QLatin1Char('1')) {
                    s.advance(2);
                    cl.stderrToStdout = true;
                    continue;
                }
                QString target;
                if (!s.next(target, false))
                    return std::nullopt;
                if (toStderr) {
                    cl.stderrFile = target;
                } else {
                    cl.stdoutFile = target;
                    cl.appendStdout = append;
                }
                continue;
            }
            cl.arguments << arg;
            continue;
        }
        s.skipBlanks();
        if (s.atEnd())
            break;
        if (s.peek() != QLatin1Char('>'))
            return std::nullopt; // '|', '&' or '<'
        s.advance(1);
        bool append = false;
        if (s.peek() == QLatin1Char('>')) {
            append = true;
            s.advance(1);
        }
        QString target;
        if (!s.next(target, false))
            return std::nullopt;
        cl.stdoutFile = target;
        cl.appendStdout = append;
    }
    if (cl.arguments.isEmpty())
        return std::nullopt;
    return cl;
}
