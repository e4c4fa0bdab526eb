/*
 * Answers from two public fields; the listed ports are hidden while present is false.
 */
#pragma once
#include "platform/SerialPortMap.h"

// Scripted serial-port map.
class FakeSerialPortMap : public SerialPortMap {
public:
    bool exists() override { return present; }
    QList<Entry> entries() override { return present ? ports : QList<Entry>{}; }

    bool present = true;
    QList<Entry> ports;
};
