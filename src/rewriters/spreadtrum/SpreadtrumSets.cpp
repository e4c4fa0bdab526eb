/*
 * Holds the model lists behind the button and timing rules, each under a settings name with
 * built-in entries. Every function keeps its set in a local static, built on the first call and
 * handed out by reference from then on, so all callers share one object.
 */
#include "rewriters/spreadtrum/SpreadtrumSets.h"

namespace SpreadtrumSets {

const NamedModelSet &volumeUp()
{
    static const NamedModelSet s(QStringLiteral("models/spreadtrumVolumeUp"), {QStringLiteral("P5101")});
    return s;
}

const NamedModelSet &volumeDown()
{
    static const NamedModelSet s(QStringLiteral("models/spreadtrumVolumeDown"),
        {QStringLiteral("P4501"), QStringLiteral("P4502"), QStringLiteral("P4503"), QStringLiteral("P4504"),
            QStringLiteral("P4505"), QStringLiteral("P5003"), QStringLiteral("P5004"), QStringLiteral("P5005"),
            QStringLiteral("P5501"), QStringLiteral("P5502")});
    return s;
}

const NamedModelSet &button5()
{
    static const NamedModelSet s(QStringLiteral("models/spreadtrumButton5"), {QStringLiteral("P2405")});
    return s;
}

const NamedModelSet &button1()
{
    static const NamedModelSet s(
        QStringLiteral("models/spreadtrumButton1"), {QStringLiteral("P2401"), QStringLiteral("P2402")});
    return s;
}

// Entries are matched against a product's idDispositivo, not its codigo.
const NamedModelSet &longReadProductIds()
{
    static const NamedModelSet s(QStringLiteral("models/spreadtrumLongReadIds"), {QStringLiteral("256")});
    return s;
}

// Read by forWorkerThread(), not by forRewriter().
const NamedModelSet &threadVolumeDown()
{
    static const NamedModelSet s(QStringLiteral("models/spdtThreadVolumeDown"), {QStringLiteral("P6002")});
    return s;
}

} // namespace SpreadtrumSets
