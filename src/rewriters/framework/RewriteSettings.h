#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The named model sets of the rewrite flows: product codes (or catalogue
// ids) that change a flow's texts or files. Each is a comma-separated list
// in restovo.ini ("models/..." keys); the built-in defaults are used while
// the file has none.
namespace RewriteSettings {

// A set of product codes; membership ignores case and blanks around the code.
struct ModelSet {
    QString key;
    QStringList defaults;
    QStringList values() const;
    bool contains(const QString &code) const;
};

// A set of catalogue product ids; ranges may be written "237-241".
struct IdSet {
    QString key;
    QString defaults; // "135, 140, 237-241"
    QList<int> values() const;
    bool contains(int id) const;
    bool contains(const QString &idText) const; // false when not a number
};

// Parses "135, 140, 237-241" into the ids it names, in order; parts that
// are not numbers or ranges are passed over.
QList<int> parseIds(const QString &text);

// MediaTek: products whose download mode is entered with volume + (others: volume −).
const ModelSet &MtkVolumeUpModels();
// MediaTek: products whose firmware brings its own download agent (DA_SWSEC…).
const ModelSet &MtkSecureDaModels();
// Allwinner: products whose tool checks the firmware for 120 s before the device is wanted.
const ModelSet &AllwinnerFirmwareCheckModels();
// Allwinner: burn-mode-11 products that keep the volume − instruction.
const ModelSet &AllwinnerMode11VolumeDownModels();
// Allwinner: catalogue ids that always get the volume − instruction.
const IdSet &AllwinnerVolumeDownProductIds();
// Catalogue ids offered the automatic-rewrite video before a rewrite.
const IdSet &AutoFlashProductIds();
// Success screen: the burn-mode-9 product that keeps the ordinary texts, and
// the product whose reboot panel asks to unplug the cable.
const ModelSet &RebootPanelExceptModels();
const ModelSet &RebootCableTextModels();

// CheckIfAutoFlash: the chosen product's catalogue id is in AutoFlashProductIds.
bool CheckIfAutoFlash(const QString &productId);

// The product's web server, where the automatic-rewrite videos are.
QString productSite();
inline const QString ProductSiteKey = QStringLiteral("servers/site");
inline const QString ProductSiteDefault = QStringLiteral("https://www.belmora.com.br");

} // namespace RewriteSettings
