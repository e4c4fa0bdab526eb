/*
 * Shows what the program's WMI layer returns for a query. The command passes run either one query
 * rebuilt from its arguments or, with --all, each entry of the fixed list; run parses the text,
 * executes it and prints every row with its properties.
 */
#include "DiagCommand.h"
#include "platform/Platform.h"
#include "platform/Wmi.h"
#include <QStringList>

namespace {
// Every query the program issues, for "wql --all".
const QStringList kProgramQueries{
    QStringLiteral("SELECT Caption,Ostype,Version FROM CIM_OperatingSystem"),
    QStringLiteral("SELECT AddressWidth FROM Win32_Processor"),
    QStringLiteral("SELECT name FROM Win32_Processor"),
    QStringLiteral("SELECT * FROM Win32_COMPUTERSYSTEMPRODUCT"),
    QStringLiteral("SELECT * FROM Win32_COMPUTERSYSTEM"),
    QStringLiteral("SELECT TotalPhysicalMemory FROM Win32_ComputerSystem"),
    QStringLiteral("SELECT Size,FreeSpace  FROM Win32_LogicalDisk where Caption =\"C:\""),
    QStringLiteral("SELECT MACAddress FROM Win32_NetworkAdapterConfiguration where IPEnabled=true"),
    QStringLiteral("SELECT PrimaryOwnerName,UserName FROM Win32_ComputerSystem"),
    QStringLiteral("SELECT Caption FROM Win32_Process"),
    QStringLiteral("SELECT deviceid FROM Win32_PnPEntity"),
    QStringLiteral("SELECT deviceid FROM Win32_PnPEntity where status='OK'"),
    QStringLiteral("SELECT * FROM Win32_PnPEntity where caption='Rockusb Device' and status='OK'"),
    QStringLiteral("SELECT DriveType,FileSystem,Name,Size FROM Win32_LogicalDisk Where DriveType=2"),
};

// Keeps a null value apart from an empty string, which would otherwise print the same.
QString shown(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("(nulo)") : v.toString();
}

// Prints the rows with the properties the query names (every property for "*").
int run(const QString &wql)
{
    // Parsed here to turn away unsupported queries and to learn the property names to print; the
    // query itself is run from the original text.
    const auto parsed = WqlQuery::parse(wql);
    diagPrint(QStringLiteral("> ") + wql);
    if (!parsed) {
        diagPrint(QStringLiteral("  consulta fora do conjunto suportado: nenhuma linha"));
        return 1;
    }
    const QList<WmiRow> rows = Platform::wmi().query(wql);
    int n = 0;
    for (const WmiRow &row : rows) {
        diagPrint(QStringLiteral("  [%1]").arg(n++));
        // With "*" the query names no properties, so the names come from each row and may differ
        // between rows.
        const bool all = parsed->properties.contains(QStringLiteral("*"));
        const QStringList names = all ? row.names() : parsed->properties;
        for (const QString &name : names)
            diagPrint(QStringLiteral("    %1 = %2").arg(name, shown(row.value(name))));
    }
    // A supported query with no rows prints a count of 0 and still returns 0.
    diagPrint(QStringLiteral("  %1 linha(s)").arg(rows.size()));
    return 0;
}
} // namespace

static DiagCommand wqlCommand(
    "wql", "\"SELECT ...\" | --all  linhas que o programa vê para a consulta WQL", [](const QStringList &args) {
        if (args.isEmpty()) {
            diagPrint(QStringLiteral("uso: restovo-diag wql \"SELECT ...\" | --all"));
            return 2;
        }
        if (args.first() == QLatin1String("--all")) {
            int rc = 0;
            // The bitwise OR keeps a 1 from any query while the rest still run: results 0, 1, 0
            // give 1.
            for (const QString &q : kProgramQueries)
                rc |= run(q);
            return rc;
        }
        // Lets the query be typed without quotes: the arguments SELECT, name, FROM and
        // Win32_Processor become one text again.
        return run(args.join(QLatin1Char(' ')));
    });
