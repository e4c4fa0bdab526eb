/*
 * Builds SOAP 1.1 request envelopes and reads Boolean answers with Qt's streaming XML classes. The
 * reader makes one pass, tracking element depth to know when it is directly inside the operation's
 * response. It reports a fault, a Boolean or neither, and leaves the judgement to the caller.
 */
#include "protocol/SoapRpc.h"
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SoapRpc {
namespace {
const QString kEnvNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kEncNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
} // namespace

QByteArray buildRequest(const QString &ns, const QString &operation, const Arguments &args)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Namespaces declared before the first element are written on the Envelope tag, so the
    // prefixes hold for the whole message.
    w.writeNamespace(kEnvNs, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    w.writeNamespace(kEncNs, QStringLiteral("SOAP-ENC"));
    w.writeStartElement(kEnvNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvNs, QStringLiteral("Body"));
    w.writeAttribute(kEnvNs, QStringLiteral("encodingStyle"), kEncNs);
    // The Body start tag is still open at this point, so NS1 is declared on Body and the operation
    // element below can use it.
    w.writeNamespace(ns, QStringLiteral("NS1"));
    w.writeStartElement(ns, operation);
    for (const auto &a : args) {
        w.writeStartElement(a.first); // RPC parameters are unqualified
        w.writeAttribute(kXsiNs, QStringLiteral("type"), QStringLiteral("xsd:string"));
        // The writer escapes markup characters, so values are passed in raw.
        w.writeCharacters(a.second);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Answer parseBooleanAnswer(const QByteArray &body, const QString &operation)
{
    Answer answer;
    QXmlStreamReader r(body);
    const QString responseName = operation + QStringLiteral("Response");
    // -1 means outside the response. For Envelope 1, Body 2 and response 3 this becomes 3, and the
    // value is looked for at depth 4.
    int depthInResponse = -1;
    int depth = 0;
    bool inFaultString = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = r.name().toString();
            if (name == QLatin1String("Fault") && r.namespaceUri() == kEnvNs) {
                answer.isFault = true;
            } else if (answer.isFault && name == QLatin1String("faultstring")) {
                // Only looked for after a Fault has been seen, so an element of this name
                // elsewhere is ignored.
                inFaultString = true;
            } else if (name == responseName) {
                depthInResponse = depth;
            } else if (depthInResponse >= 0 && depth == depthInResponse + 1 && !answer.result) {
                // readElementText consumes the closing tag too, so the loop never sees it and
                // depth must be lowered by hand. Text that is not a Boolean leaves result empty,
                // and the next sibling is tried.
                const QString text = r.readElementText().trimmed().toLower();
                --depth;
                if (text == QLatin1String("true") || text == QLatin1String("1"))
                    answer.result = true;
                else if (text == QLatin1String("false") || text == QLatin1String("0"))
                    answer.result = false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == depthInResponse)
                depthInResponse = -1;
            inFaultString = false;
            --depth;
        } else if (token == QXmlStreamReader::Characters && inFaultString) {
            answer.faultString += r.text();
        }
    }
    // A body that breaks off or is malformed after the value cannot be relied on, so the value is
    // dropped. A fault already seen still stands.
    if (r.hasError() && !answer.isFault)
        answer.result.reset();
    return answer;
}

} // namespace SoapRpc
