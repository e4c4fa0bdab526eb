#include "recovery/FlowEntryPoints.h"
#include <QDebug>

FlowEntryPoints &flowEntryPoints()
{
    static FlowEntryPoints table;
    return table;
}

namespace {
void notBuilt(const char *name)
{
    qInfo().noquote() << "recuperação:" << name << "ainda não faz parte deste programa; a tela de espera fica";
}
} // namespace

bool runEntry(const std::function<void()> &entry, const char *name)
{
    if (!entry) {
        notBuilt(name);
        return false;
    }
    entry();
    return true;
}

bool askEntry(const std::function<bool()> &entry, const char *name, bool *built)
{
    if (built)
        *built = static_cast<bool>(entry);
    if (!entry) {
        notBuilt(name);
        return false;
    }
    return entry();
}
