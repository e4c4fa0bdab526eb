// The external updater: started by the program after it fetched update
// packages; installs them once the program has ended and starts it again.
#include "UpdateJob.h"
#include "UpdaterOptions.h"
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    const auto options = UpdaterOptions::parse(app.arguments(), QCoreApplication::applicationDirPath(), &error);
    if (!options) {
        QTextStream(stderr) << "updater: " << error << '\n'
                            << "usage: updater [--pid N] [--folder DIR] [--program FILE] [--timeout SECONDS]\n";
        return UpdateJob::BadUsage;
    }
    return UpdateJob(*options).run();
}
