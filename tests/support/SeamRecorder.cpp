/*
 * Puts lambdas into the shared seams() object that write a line to calls with the global state of
 * that moment. They capture this, so the recorder must outlive every call made through them.
 */
#include "SeamRecorder.h"
#include "app/Instances.h"
#include "catalogue/Tdm.h"
#include "protocol/Tlog.h"
#include "shell/ServiceSeams.h"
#include "state/TrvUtils.h"

void SeamRecorder::note(const QString &what)
{
    // A missing dm and a closed Produtos both give "fechado", so a note can be taken before the
    // catalogue is open.
    const QString rows =
        dm && dm->Produtos.Active() ? QString::number(dm->Produtos.RecordCount()) : QStringLiteral("fechado");
    calls << what + QStringLiteral(" [tipo=") + (rvUtils ? rvUtils->Servico.ItemProductType : QString())
            + QStringLiteral(" produtos=") + rows + QLatin1Char(']');
}

SeamRecorder::SeamRecorder()
{
    ServiceSeams &s = seams();
    s.ShowClientFeedback = [this] {
        note(QStringLiteral("feedback"));
        if (!feedbackAnswer.isEmpty())
            rvUtils->ClientFeedBackIndex = feedbackAnswer;
    };
    s.PredownloadImagemsDeProduto = [this] {
        note(QStringLiteral("cache"));
        if (Log)
            telemetryAtCache = Log->record();
    };
    s.SetInfoKickRewriterProcess = [this] { note(QStringLiteral("regravacao")); };
}

SeamRecorder::~SeamRecorder()
{
    seams() = ServiceSeams{};
}

QStringList SeamRecorder::names() const
{
    QStringList out;
    // Cuts at the first " [": "cache [tipo=1 produtos=4]" gives "cache".
    for (const QString &c : calls)
        out << c.section(QLatin1String(" ["), 0, 0);
    return out;
}
