/*
 * Builds sample arguments from the client's own parameter names, makes both calls on one client
 * and prints each outcome. The second call is made even when the first fails.
 */
#include "DiagCommand.h"
#include "platform/Http.h"
#include "protocol/FixedText.h"
#include "protocol/IDmRestovo.h"

// Sends one RegisterSystemLog and one RegisterAtLog with sample values to the
// given address, so support can check a telemetry endpoint from a customer's
// machine. The key itself is never printed.
static DiagCommand soapCommand(
    "soap", "URL  envia RegisterSystemLog e RegisterAtLog de teste ao endereço", [](const QStringList &args) {
        Http::globalInit();
        if (args.size() != 1) {
            diagPrint(QStringLiteral("uso: restovo-diag soap URL"));
            return 2;
        }
        IDmRestovo client(args.first());
        QStringList systemLog;
        // Starts at 1 to leave out the first parameter name, so n names give n - 1 values in the
        // same order. The second list is built the same way.
        for (int i = 1; i < IDmRestovo::systemLogParameterNames().size(); ++i)
            systemLog << FixedText::quoted(QStringLiteral("teste-") + IDmRestovo::systemLogParameterNames().at(i));
        QStringList atLog;
        for (int i = 1; i < IDmRestovo::atLogParameterNames().size(); ++i)
            atLog << FixedText::quoted(QStringLiteral("teste-") + IDmRestovo::atLogParameterNames().at(i));

        // Counts calls that got no answer. An answer of false is printed but isn't a failure here,
        // so the exit code can still be 0.
        int failures = 0;
        const auto report = [&](const QString &operation, const IDmRestovo::CallResult &r) {
            if (r.answered)
                diagPrint(operation + QStringLiteral(": resposta ")
                    + (r.value ? QStringLiteral("true") : QStringLiteral("false")));
            else {
                diagPrint(operation + QStringLiteral(": falhou: ") + r.error);
                ++failures;
            }
        };
        report(QStringLiteral("RegisterSystemLog"), client.RegisterSystemLog(systemLog));
        report(QStringLiteral("RegisterAtLog"), client.RegisterAtLog(atLog));
        return failures == 0 ? 0 : 1;
    });
