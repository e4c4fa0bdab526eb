#include "customization/CustomManual.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "state/TrvUtils.h"
#include <QFile>

namespace CustomManual {

void Abrir(TrvUtils &u)
{
    const QString manual = u.Instalacao.ExecPath + QStringLiteral("habilitar_depuracao.pdf");
    // A missing file would only fail later, inside the reader.
    if (!QFile::exists(manual) || !Platform::shell().openDocument(manual))
        u.MsgPadrao(QStringLiteral("não localizamos um leitor de PDF... impossível abrir o manual"), false);
}

} // namespace CustomManual
