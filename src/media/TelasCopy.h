#pragma once
#include <QString>

// The display media's copy onto the drive root: archives (".zip", ".rar")
// unpacked with their folders, any other package copied whole with "the
// newer file wins".
namespace TelasCopy {

enum class Outcome { Success, ExtractionFailed, CopyFailed };

namespace Texts {
inline const QString MalSucedida =
    QStringLiteral("Copia dos arquivos para o pendrive foi mal sucedida, favor tentar novamente.");
inline const QString Formate = QStringLiteral("Se possível formate o pendrive antes de tentar novamente");
inline const QString Espaco =
    QStringLiteral("Atenção - Verifique o espaço no pendrive é de pelo menos 1gb livre antes de continuar");
} // namespace Texts

// The message of a failure: two paragraphs for an extraction, three for a copy.
QString failureMessage(Outcome o);

// Runs on a worker; `freeBytes` is what the drive has left (negative: unknown).
Outcome run(const QString &package, const QString &root, qint64 freeBytes, QString *detail);

} // namespace TelasCopy
