/*
 * Prints the entries of the serial port map and their count.
 */
#include "DiagCommand.h"
#include "platform/Platform.h"
#include "platform/SerialPortMap.h"

static DiagCommand serialPortsCommand(
    "serial-ports", " portas seriais do mapa (dispositivo -> porta)", [](const QStringList &) {
        SerialPortMap &map = Platform::serialPorts();
        // A missing map is told apart from an empty one: the first returns 1, the second prints a
        // count of 0 and returns 0.
        if (!map.exists()) {
            diagPrint(QStringLiteral("mapa de portas seriais inexistente"));
            return 1;
        }
        const auto entries = map.entries();
        for (const auto &e : entries)
            diagPrint(e.valueName + QStringLiteral(" -> ") + e.portName);
        diagPrint(QStringLiteral("%1 porta(s)").arg(entries.size()));
        return 0;
    });
