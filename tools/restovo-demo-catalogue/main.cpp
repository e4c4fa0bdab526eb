// restovo-demo-catalogue [<pasta de trabalho>] [--base URL] [--imagens <pasta de imagens>]
//                        [--conteudo <pasta servida> [--nova-versao]]
//
// Writes a demo "restovo.mdb" (and "no-image.png" when missing) into the
// working folder, its links under the server base URL (the maker's file
// server by default) and its digests those of the demo packages; with
// --imagens, also draws every product line's picture into the picture cache
// folder. An existing catalogue is never replaced (an error, except with
// --conteudo, where it is simply kept).
//
// With --conteudo, also writes what the servers serve, as files under the
// paths the program asks for: firmware, extra-part and customization
// packages, tool packages with the device lab's simulated tools, pictures in
// the "/alta/" and "/media/" forms, the update manifest "restovo.txt" and its
// packages (the working folder's installed copies, so no update is offered;
// --nova-versao publishes a newer program package), the auto-flash videos
// and the manuals.
#include "DemoCatalogue.h"
#include "DemoContent.h"
#include "DemoPictures.h"
#include "catalogue/ProductPicture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {
int fail(const QString &message)
{
    std::fprintf(stderr, "restovo-demo-catalogue: %s\n", message.toUtf8().constData());
    return 1;
}

bool takeOption(QStringList &args, const QString &name, QString *value, QString *error)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size()) {
        *error = name + QStringLiteral(" precisa de um valor");
        return false;
    }
    *value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeContent(const QString &served, const QString &base, const QString &working, bool newer, QString *error)
{
    using namespace DemoContent;
    QList<File> files;
    for (const DemoCatalogue::Product &p : DemoCatalogue::Products()) {
        const Package f = firmware(p);
        files.append({f.path, f.bytes});
    }
    for (const Package &p : extraParts() + customizations())
        files.append({p.path, p.bytes});
    const QByteArray tool = readAll(QStringLiteral(RESTOVO_FAKE_TOOL));
    if (tool.isEmpty()) {
        *error = QStringLiteral("ferramenta simulada não encontrada: ") + QStringLiteral(RESTOVO_FAKE_TOOL);
        return false;
    }
    files += toolPackages(tool);

    // The catalogue package of the update server holds the catalogue for this base.
    QTemporaryDir tmp;
    const QString catalogue = tmp.filePath(QStringLiteral("restovo.mdb"));
    if (!DemoCatalogue::Write(catalogue, base, error))
        return false;
    const QList<File> updates = updatePackages(
        working.isEmpty() ? QString() : QDir(working).filePath(QStringLiteral("update")), newer, readAll(catalogue));
    files += updates;
    files.append(updateManifest(updates));
    files += videos();
    files += manuals();
    if (!writeAll(served, files, error))
        return false;
    const QString pictures = QDir(served).filePath(picturesFolder);
    return DemoPictures::WriteGroupPictures(pictures + QStringLiteral("alta"), error)
        && DemoPictures::WriteGroupPictures(pictures + QStringLiteral("media"), error);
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
    QString pictures, base, served, error;
    if (!takeOption(args, QStringLiteral("--imagens"), &pictures, &error)
        || !takeOption(args, QStringLiteral("--base"), &base, &error)
        || !takeOption(args, QStringLiteral("--conteudo"), &served, &error))
        return fail(error);
    const bool newer = args.removeAll(QStringLiteral("--nova-versao")) > 0;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (args.size() > 1 || (args.isEmpty() && served.isEmpty()) || (newer && served.isEmpty()))
        return fail(QStringLiteral(
            "uso: restovo-demo-catalogue [<pasta de trabalho>] [--base URL] [--imagens <pasta de imagens>] "
            "[--conteudo <pasta servida> [--nova-versao]]"));
    if (!served.isEmpty() && base.isEmpty())
        return fail(QStringLiteral("--conteudo precisa de --base (o endereço em que a pasta é servida)"));

    const QString working = args.isEmpty() ? QString() : args.first();
    if (!working.isEmpty()) {
        const QDir dir(working);
        QDir().mkpath(dir.path());
        const QString catalogue = dir.filePath(QStringLiteral("restovo.mdb"));
        if (!served.isEmpty() && QFileInfo::exists(catalogue)) {
            std::printf("catálogo mantido: %s\n", catalogue.toUtf8().constData());
        } else {
            if (!DemoCatalogue::Write(catalogue, base, &error))
                return fail(error);
            std::printf("catálogo de demonstração gravado em %s\n", catalogue.toUtf8().constData());
        }
        const QString noImage = dir.filePath(ProductPicture::noImageFile);
        if (!QFileInfo::exists(noImage) && !DemoPictures::WriteNoImage(noImage, &error))
            return fail(error);
    }
    if (!pictures.isEmpty()) {
        if (!DemoPictures::WriteGroupPictures(pictures, &error))
            return fail(error);
        std::printf("imagens de demonstração em %s\n", pictures.toUtf8().constData());
    }
    if (!served.isEmpty()) {
        if (!writeContent(served, base, working, newer, &error))
            return fail(error);
        std::printf("conteúdo do servidor em %s (endereço %s)%s\n", served.toUtf8().constData(),
            base.toUtf8().constData(), newer ? " com nova versão publicada" : "");
    }
    return 0;
}
