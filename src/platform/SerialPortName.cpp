/*
 * Converts between the port name of the map, the short form that is kept and the form a tool
 * opens, leaving device nodes whole.
 */
#include "platform/SerialPortName.h"

namespace SerialPortName {

namespace {
// Unescaped this is \\.\com, so "7" becomes \\.\com7.
const QString kWindowsPrefix = QStringLiteral("\\\\.\\com");
}

bool isDeviceNode(const QString &port)
{
    return port.startsWith(QLatin1Char('/'));
}

QString portNumber(const QString &portName)
{
    if (isDeviceNode(portName))
        return portName;
    QString number = portName;
    number.remove(QStringLiteral("COM"), Qt::CaseInsensitive);
    return number;
}

QString forTool(const QString &port)
{
    // An empty port stays empty, not a bare prefix.
    if (port.isEmpty())
        return port;
#ifdef Q_OS_WIN
    return kWindowsPrefix + port;
#else
    return isDeviceNode(port) ? port : kWindowsPrefix + port;
#endif
}

} // namespace SerialPortName
