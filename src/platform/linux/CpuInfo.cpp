/*
 * Turns the text of /proc/cpuinfo into processor names, one per physical package. The text comes
 * in blocks, one per logical processor, separated by blank lines; name and package id are gathered
 * line by line, and flush() files them when the block ends.
 */
#include "platform/linux/CpuInfo.h"
#include <QMap>

namespace CpuInfo {

QStringList processorNames(const QString &text)
{
    QMap<int, QString> byPackage;
    QString anyName;
    QString currentName;
    int currentPackage = -1;
    auto flush = [&] {
        if (!currentName.isEmpty()) {
            if (anyName.isEmpty())
                anyName = currentName;
            // The first name of a package stays: two packages of four cores each give two names,
            // not eight.
            if (currentPackage >= 0 && !byPackage.contains(currentPackage))
                byPackage.insert(currentPackage, currentName);
        }
        currentName.clear();
        currentPackage = -1;
    };
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        const QString key = line.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        // x86 "model name"; other architectures "cpu model", "Processor" or "Hardware"
        if (key == QLatin1String("model name") || key == QLatin1String("cpu model")
            || ((key == QLatin1String("Processor") || key == QLatin1String("Hardware")) && currentName.isEmpty()))
            currentName = value;
        else if (key == QLatin1String("physical id"))
            currentPackage = value.toInt();
    }
    // The last block may have no blank line after it.
    flush();
    // QMap returns its values in key order, hence package order.
    if (!byPackage.isEmpty())
        return byPackage.values();
    if (!anyName.isEmpty())
        return {anyName};
    return {};
}

} // namespace CpuInfo
