#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class TWMI;

// The machine inventory sent with telemetry and the identity used to
// recognise the maker's notebooks. Each query stands alone: one that fails
// or answers nothing leaves its fields as they were.
struct SystemInventory {
    QString InfoCpu;
    QString InfoMemoria;
    QString InfoDiscoCapacidade;
    QString InfoDiscoFree;
    QString AdWmiName;
    QString AdWmiVersion;
    QString AdWmiSku;

    void Collect(const TWMI &wmi);

    // Bytes (a WMI 64-bit number, given as text or number) in whole GiB,
    // a half going to the even neighbour; nullopt when it is not a number.
    static std::optional<QString> wholeGiB(const QVariant &bytes);
    // Nearest whole number, halves to the even neighbour.
    static qint64 roundHalfEven(double value);
};
