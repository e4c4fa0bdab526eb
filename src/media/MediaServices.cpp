#include "media/MediaServices.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "state/TrvUtils.h"
#include <QFile>

void OpenManual(const MediaServices &s, const QString &fileName)
{
    const QString path = s.rv->Instalacao.ExecPath + fileName;
    // a missing file is reported here: the desktop's opener would fail later, unseen
    if (!QFile::exists(path) || !Platform::shell().openDocument(path))
        s.rv->MsgPadrao(MediaTexts::SemLeitorPdf, false);
}
