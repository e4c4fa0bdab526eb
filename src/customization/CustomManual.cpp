#include "customization/CustomManual.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "state/Installation.h"
#include "state/RunControl.h"
#include <QFile>

namespace CustomManual {

void Abrir(RunControl &run, const Installation &installation)
{
    const QString manual = installation.ExecPath + QStringLiteral("habilitar_depuracao.pdf");
    // A missing file would only fail later, inside the reader.
    if (!QFile::exists(manual) || !Platform::shell().openDocument(manual))
        run.MsgPadrao(QStringLiteral("não localizamos um leitor de PDF... impossível abrir o manual"), false);
}

} // namespace CustomManual
