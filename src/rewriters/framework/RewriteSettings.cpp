/*
 * Answers which products get special treatment, from lists in the settings with built-in defaults.
 * Each named set holds just a key and its defaults; a membership question reads the setting again,
 * splits it and searches the result. Id sets go through the same list reader and then through
 * parseIds, which expands ranges.
 */
#include "rewriters/framework/RewriteSettings.h"
#include "platform/AppSettings.h"
#include <QRegularExpression>

namespace RewriteSettings {

namespace {
// A list in the settings file comes back as a string list (a value with
// commas) or a single string.
QStringList listValue(const QString &key, const QStringList &defaults)
{
    const QVariant v = AppSettings::value(key, defaults);
    QStringList out;
    const QStringList raw = v.typeId() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()};
    // Elements are split again at commas, so the single string "A, B" and the two-element list
    // both give A and B. Blank items are dropped.
    for (const QString &part : raw)
        for (const QString &item : part.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!item.trimmed().isEmpty())
                out << item.trimmed();
    return out;
}
} // namespace

QStringList ModelSet::values() const
{
    return listValue(key, defaults);
}

bool ModelSet::contains(const QString &code) const
{
    return values().contains(code.trimmed(), Qt::CaseInsensitive);
}

QList<int> parseIds(const QString &text)
{
    static const QRegularExpression range(QStringLiteral("^(\\d+)\\s*(?:-|a|to)\\s*(\\d+)$"));
    QList<int> out;
    for (const QString &raw : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        bool ok = false;
        // A plain number is tried before a range, sign included, so "-5" is an id and not half a
        // range.
        const int one = part.toInt(&ok);
        if (ok) {
            out << one;
            continue;
        }
        const auto m = range.match(part);
        if (!m.hasMatch())
            continue;
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).toInt();
        // Both ends belong to the range: "237-241" gives five ids. A range written backwards, or
        // with ends 100000 or more apart, adds nothing.
        for (int id = from; id <= to && to - from < 100000; ++id)
            out << id;
    }
    return out;
}

QList<int> IdSet::values() const
{
    // The defaults go in as one text; "248, 240" is split by listValue, joined again as "248,240"
    // and parsed to 248 and 240.
    return parseIds(listValue(key, {defaults}).join(QLatin1Char(',')));
}

bool IdSet::contains(int id) const
{
    return values().contains(id);
}

bool IdSet::contains(const QString &idText) const
{
    bool ok = false;
    const int id = idText.trimmed().toInt(&ok);
    // A failed toInt returns 0, so ok is tested first, or any unreadable text would count as id 0.
    return ok && contains(id);
}

const ModelSet &MtkVolumeUpModels()
{
    // Built at the first call and kept for the program's life, so callers may hold the reference.
    static const ModelSet s{QStringLiteral("models/mtkVolumeUp"), {}};
    return s;
}

const ModelSet &MtkSecureDaModels()
{
    static const ModelSet s{QStringLiteral("models/mtkSecureDa"), {}};
    return s;
}

const ModelSet &AllwinnerFirmwareCheckModels()
{
    static const ModelSet s{QStringLiteral("models/allwinnerFirmwareCheck"), {}};
    return s;
}

const ModelSet &AllwinnerMode11VolumeDownModels()
{
    static const ModelSet s{QStringLiteral("models/allwinnerMode11VolumeDown"), {}};
    return s;
}

const IdSet &AllwinnerVolumeDownProductIds()
{
    static const IdSet s{QStringLiteral("models/allwinnerVolumeDownIds"), QStringLiteral("248, 240")};
    return s;
}

const IdSet &AutoFlashProductIds()
{
    static const IdSet s{QStringLiteral("models/autoFlashIds"),
        QStringLiteral("135, 140, 154, 176, 177, 181, 187, 189, 199, 215, 216, 223, 228, 230, 237-241, 243-251, "
                       "253-255, 257, 258, 270, 271")};
    return s;
}

const ModelSet &RebootPanelExceptModels()
{
    static const ModelSet s{QStringLiteral("models/rebootPanelExcept"), {}};
    return s;
}

const ModelSet &RebootCableTextModels()
{
    static const ModelSet s{QStringLiteral("models/rebootCableText"), {}};
    return s;
}

bool CheckIfAutoFlash(const QString &productId)
{
    return AutoFlashProductIds().contains(productId);
}

QString productSite()
{
    return AppSettings::text(ProductSiteKey, ProductSiteDefault);
}

} // namespace RewriteSettings
