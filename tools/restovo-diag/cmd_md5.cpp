/*
 * Prints a file's MD5, two spaces and its path; a missing file and an unreadable one get different
 * messages but the same exit code 1.
 */
#include "DiagCommand.h"
#include "transfers/Md5Digest.h"

// The digest the program compares with the catalogue's checksum.
static DiagCommand md5Command(
    "md5", "ARQUIVO  MD5 em hexadecimal maiúsculo (como MD5File)", [](const QStringList &args) {
        if (args.isEmpty()) {
            diagPrint(QStringLiteral("uso: restovo-diag md5 ARQUIVO"));
            return 2;
        }
        const Md5Digest::Result r = Md5Digest::ofFile(args[0]);
        // Unreadable breaks out to the message after the switch, while the other outcomes return
        // here.
        switch (r.outcome) {
        case Md5Digest::Outcome::Ok: diagPrint(r.digest + QStringLiteral("  ") + args[0]); return 0;
        case Md5Digest::Outcome::Missing: diagPrint(QStringLiteral("arquivo não encontrado: ") + args[0]); return 1;
        case Md5Digest::Outcome::Unreadable: break;
        }
        diagPrint(QStringLiteral("não foi possível ler: ") + args[0]);
        return 1;
    });
