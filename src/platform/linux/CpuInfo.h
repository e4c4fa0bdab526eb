#pragma once
#include <QString>
#include <QStringList>

// /proc/cpuinfo.
namespace CpuInfo {
// One name per physical processor (package), in package order; one entry
// when the text does not tell packages apart.
QStringList processorNames(const QString &text);
} // namespace CpuInfo
