/*
 * Runs the program from set-up to exit: the working folder and log come first, then the screens,
 * the event loop and finally a pending restart. The log is installed before CreateScreens so that
 * messages from building the screens are written to it.
 */
#include "platform/DiagnosticLog.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/Http.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "shell/TformPrincipal.h"
#include "widgets/AccessibleNames.h"
#include "state/AppLifetime.h"
#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    Http::globalInit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Restovo"));
    // Ties the window to the menu entry and its icon (Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.belmora.restovo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("br.com.belmora.restovo")));
    const QString workingFolder = Platform::environment().workingFolder();
    // The folder must exist before the log is opened in it. The log's path is formed by plain
    // joining, so workingFolder has to end with a separator.
    QDir().mkpath(workingFolder);
    DiagnosticLog::install(workingFolder + QStringLiteral("restovo-diagnostico.log"));
    qInfo().noquote() << "Restovo" << RESTOVO_VERSION << "iniciando em" << workingFolder;

    AccessibleNames::install();
    CreateScreens();
    formPrincipal->show();
    AppLifetime::setQuitsApplication(true);
    const int rc = app.exec();
    qInfo() << "Restovo encerrado";
    Platform::shell().runPendingRestart(); // returns only when there is no restart
    return rc;
}
