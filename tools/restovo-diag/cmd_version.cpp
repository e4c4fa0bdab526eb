/*
 * Prints the version of the given file, or of the environment's executable path when no argument
 * is given; an empty version returns 1.
 */
#include "DiagCommand.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "state/TrvUtils.h"

static DiagCommand versionCommand(
    "version", "[ARQUIVO]  versão de arquivo (como VersaoExe)", [](const QStringList &args) {
        const QString file = args.value(0, Platform::environment().executablePath());
        const QString v = TrvUtils::VersaoExe(file);
        diagPrint(v.isEmpty() ? QStringLiteral("(sem versão)") : v);
        return v.isEmpty() ? 1 : 0;
    });
