#pragma once
#include <QString>

// A vendor tool named in the flow table: a fixed executable name, or the
// one the recovery dispatcher put in RewriterName for the chosen burn mode.
class ToolName {
public:
    static ToolName rewriterName() { return ToolName(QString()); }
    static ToolName fixed(const QString &exe) { return ToolName(exe); }

    bool isRewriterName() const { return m_fixed.isEmpty(); }
    // The executable name for this run.
    QString resolve(const QString &rewriterName) const { return isRewriterName() ? rewriterName : m_fixed; }
    bool operator==(const ToolName &) const = default;

private:
    explicit ToolName(QString exe) : m_fixed(std::move(exe)) { }
    QString m_fixed;
};
