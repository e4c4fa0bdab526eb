#pragma once
#include "platform/Wmi.h"

// Network adapter configurations from <sysRoot>/class/net: every interface
// with a hardware address except loopback; IPEnabled while it is up.
// MACAddress in Windows' form "00:1A:2B:3C:4D:5E".
namespace NetworkAdapters {
QList<WmiRow> read(const QString &sysRoot);
}
