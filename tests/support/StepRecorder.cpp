/*
 * Registers two standing answers, keyed by dialog name, that log a step and, for the feedback
 * question, click the buttons a person would. The lines in calls show the global dm and rvUtils as
 * they are when the screen comes up.
 */
#include "StepRecorder.h"
#include "app/Instances.h"
#include "catalogue/Tdm.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"
#include <QAbstractButton>
#include <QTest>

void StepRecorder::note(const QString &what)
{
    const QString rows =
        dm && dm->Produtos.Active() ? QString::number(dm->Produtos.RecordCount()) : QStringLiteral("fechado");
    calls << what + QStringLiteral(" [tipo=") + (rvUtils ? rvUtils->Servico.ItemProductType : QString())
            + QStringLiteral(" produtos=") + rows + QLatin1Char(']');
}

StepRecorder::StepRecorder()
{
    m_answers.every(QStringLiteral("clientFeedBack"), [this](QDialog *d) {
        note(QStringLiteral("feedback"));
        // The button's name is built from the answer: "1" looks for "opcao1". An empty answer or
        // an unknown option clicks Image1 instead.
        auto *option = d->findChild<QAbstractButton *>(QStringLiteral("opcao") + feedbackAnswer);
        if (feedbackAnswer.isEmpty() || !option) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("Image1")), Qt::LeftButton);
            return;
        }
        // Checked before BtProsseguir is clicked, so the choice is in place when the dialog
        // handles the click.
        option->setChecked(true);
        QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtProsseguir")), Qt::LeftButton);
    });
    m_answers.every(QStringLiteral("FormCacheImgs"), [this](QDialog *) {
        note(QStringLiteral("cache"));
        if (Log)
            telemetryAtCache = Log->record();
    });
}

QStringList StepRecorder::names() const
{
    QStringList out;
    for (const QString &c : calls)
        out << c.section(QLatin1String(" ["), 0, 0);
    return out;
}
