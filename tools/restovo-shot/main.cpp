// restovo-shot OUT.png [DELAY_MS]
// Creates every screen with the real platform, shows the main window, lets it
// settle, and writes what the user would see to OUT.png.
#include "state/AppLifetime.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/Http.h"
#include "shell/TformPrincipal.h"
#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    Http::globalInit();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("uso: restovo-shot SAIDA.png [ESPERA_MS]\n", stderr);
        return 2;
    }
    AppLifetime::setQuitsApplication(false);
    CreateScreens();
    formPrincipal->show();
    const int delay = args.value(2, QStringLiteral("800")).toInt();
    int rc = 1;
    QTimer::singleShot(delay, [&] {
        rc = formPrincipal->grab().save(args.at(1)) ? 0 : 1;
        app.exit();
    });
    app.exec();
    return rc;
}
