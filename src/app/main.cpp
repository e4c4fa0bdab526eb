#include "platform/DiagnosticLog.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/Http.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "shell/TformPrincipal.h"
#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    Http::globalInit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Restovo"));
    const QString workingFolder = Platform::environment().workingFolder();
    QDir().mkpath(workingFolder);
    DiagnosticLog::install(workingFolder + QStringLiteral("restovo-diagnostico.log"));
    qInfo().noquote() << "Restovo" << RESTOVO_VERSION << "iniciando em" << workingFolder;

    CreateScreens();
    formPrincipal->show();
    const int rc = app.exec();
    qInfo() << "Restovo encerrado";
    return rc;
}
