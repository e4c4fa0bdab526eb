/*
 * Fills a MediaSettings from the application's settings store, with built-in product codes as
 * defaults, and answers which manual goes with a product. load() reads each key through listOf or
 * textOf, so names are already trimmed when stored; the query methods then trim the code they are
 * asked about and ignore its case. The object is a snapshot: a setting changed later shows only in
 * a newly loaded one.
 */
#include "media/MediaSettings.h"
#include "platform/AppSettings.h"

namespace {
QStringList listOf(const QString &key, const QStringList &defaults)
{
    const QVariant v = AppSettings::value(key, defaults);
    QStringList out;
    // The value may arrive as a ready list or as one comma-separated string, and both end up in
    // the same form: "A, ,B" gives A and B. A value of blanks and commas alone gives an empty
    // list; the defaults are not put back here.
    const QStringList raw =
        v.typeId() == QMetaType::QStringList ? v.toStringList() : v.toString().split(QLatin1Char(','));
    for (const QString &s : raw)
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

QString textOf(const QString &key, const QString &fallback)
{
    return AppSettings::value(key, fallback).toString().trimmed();
}
} // namespace

bool MediaSettings::contains(const QStringList &models, const QString &codigo)
{
    return models.contains(codigo.trimmed(), Qt::CaseInsensitive);
}

QString MediaSettings::win10Manual(const QString &codigo) const
{
    if (!contains(win10ManualModels, codigo))
        return {};
    // The table's keys were upper-cased by load(), so the code has to be trimmed and upper-cased
    // the same way or the lookup would miss. A listed model without an entry gives an empty
    // string.
    return win10ManualTable.value(codigo.trimmed().toUpper());
}

QString MediaSettings::processManual() const
{
    return QStringLiteral("ProcessodeGravacao") + win10ProcessManualName + QStringLiteral(".pdf");
}

QString MediaSettings::telasManual(const QString &codigo) const
{
    // The empty check keeps a blank code from matching an unset model, which would give the name
    // "atualizacao.pdf".
    if (!telasManualModel.isEmpty() && codigo.trimmed().compare(telasManualModel, Qt::CaseInsensitive) == 0)
        return QStringLiteral("atualizacao") + telasManualModel.toLower() + QStringLiteral(".pdf");
    return QStringLiteral("atualizacaotelasRV.pdf");
}

MediaSettings MediaSettings::load()
{
    MediaSettings m;
    m.win10FixedPartitionModels = listOf(QStringLiteral("models/win10FixedPartition"),
        {QStringLiteral("BNB14"), QStringLiteral("BNB15"), QStringLiteral("BNB16")});
    m.win10NtfsModels = listOf(QStringLiteral("models/win10Ntfs"), {QStringLiteral("BNB21"), QStringLiteral("BNB22")});
    m.win10SsdWarningModel = textOf(QStringLiteral("models/win10SsdWarning"), QStringLiteral("BNB30"));
    m.win10SsdSecondModel = textOf(QStringLiteral("models/win10SsdWarningSecond"), QStringLiteral("BNB31"));
    m.win10ProcessManualModel = textOf(QStringLiteral("models/win10ProcessManual"), QStringLiteral("BNB40"));
    m.win10ProcessManualName = textOf(QStringLiteral("manuals/win10ProcessModelName"), QStringLiteral("BNB40"));
    // The three manual names: "ManualWin10<code>.pdf", "ManualWin10.<code>.pdf",
    // "Manual_Win10_<code>.pdf".
    const QStringList manualModels = listOf(QStringLiteral("models/win10Manual"),
        {QStringLiteral("BNB50"), QStringLiteral("BNB51"), QStringLiteral("BNB52")});
    m.win10ManualModels = manualModels;
    const QStringList patterns = {QStringLiteral("ManualWin10%1.pdf"), QStringLiteral("ManualWin10.%1.pdf"),
        QStringLiteral("Manual_Win10_%1.pdf")};
    // The position in the list picks the default pattern, and the index is capped at the last one:
    // a fourth model (i = 3) takes pattern 2, "Manual_Win10_%1.pdf". Reordering the configured
    // list therefore changes the default names, though not those set under their own key.
    for (int i = 0; i < manualModels.size(); ++i)
        m.win10ManualTable.insert(manualModels[i].toUpper(),
            textOf(QStringLiteral("manuals/win10_") + manualModels[i].toUpper(),
                patterns[qMin(i, int(patterns.size()) - 1)].arg(manualModels[i])));
    m.telasManualModel = textOf(QStringLiteral("models/telasManual"), QStringLiteral("TLV55"));
    m.win10LargeMediaModels = listOf(AppSettings::Keys::win10LargeMediaModels, {});
    return m;
}
