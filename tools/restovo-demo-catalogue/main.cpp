// restovo-demo-catalogue <pasta de trabalho> [--imagens <pasta de imagens>]
//
// Writes a demo "restovo.mdb" (and "no-image.png" when missing) into the
// working folder; with --imagens, also draws every product line's picture
// into the picture cache folder. An existing catalogue is never replaced.
#include "DemoCatalogue.h"
#include "DemoPictures.h"
#include "catalogue/ProductPicture.h"
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {
int fail(const QString &message)
{
    std::fprintf(stderr, "restovo-demo-catalogue: %s\n", message.toUtf8().constData());
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    // Drawing text needs a platform; none needs a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Q_INIT_RESOURCE(restovo);

    QStringList args = app.arguments().mid(1);
    QString pictures;
    const qsizetype at = args.indexOf(QStringLiteral("--imagens"));
    if (at >= 0) {
        if (at + 1 >= args.size())
            return fail(QStringLiteral("--imagens precisa de uma pasta"));
        pictures = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 1)
        return fail(QStringLiteral("uso: restovo-demo-catalogue <pasta de trabalho> [--imagens <pasta de imagens>]"));

    const QDir working(args.first());
    QDir().mkpath(working.path());
    QString error;
    const QString catalogue = working.filePath(QStringLiteral("restovo.mdb"));
    if (!DemoCatalogue::Write(catalogue, &error))
        return fail(error);
    std::printf("catálogo de demonstração gravado em %s\n", catalogue.toUtf8().constData());

    const QString noImage = working.filePath(ProductPicture::noImageFile);
    if (!QFileInfo::exists(noImage) && !DemoPictures::WriteNoImage(noImage, &error))
        return fail(error);
    if (!pictures.isEmpty()) {
        if (!DemoPictures::WriteGroupPictures(pictures, &error))
            return fail(error);
        std::printf("imagens de demonstração em %s\n", pictures.toUtf8().constData());
    }
    return 0;
}
