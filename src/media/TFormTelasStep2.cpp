/*
 * Copies the display package onto the chosen pendrive, with no button to press: showing the screen
 * starts a timer, and its handler does the whole job. The handler checks the drive, runs TelasCopy
 * on a worker, and then either moves to the success screen or reports the failure and closes the
 * system. The drive, package and product come from the shared TrvUtils state, so they must be set
 * before the screen shows.
 */
#include "media/TFormTelasStep2.h"
#include "media/MediaPackage.h"
#include "media/MediaVolumes.h"
#include "media/PendrivePreparation.h"
#include "media/TelasCopy.h"
#include "platform/BackgroundCall.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"
#include "widgets/WaitSpinner.h"
#include <QDebug>
#include <QLabel>

TFormTelasStep2::TFormTelasStep2(const MediaServices &s, QWidget *success, QWidget *parent)
    : QWidget(parent), m_s(s), m_success(success)
{
    setObjectName(QStringLiteral("FormTelasStep2"));
    setFixedSize(977, 469);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TFormTelasStep2 { background: white; }"));
    Animacao = new WaitSpinner(this);
    Animacao->setGeometry((977 - 160) / 2, 80, 160, 160);
    progressoGeral = new QLabel(QStringLiteral("Transferindo arquivo para o pendrive..."), this);
    progressoGeral->setObjectName(QStringLiteral("progressoGeral"));
    progressoGeral->setAlignment(Qt::AlignCenter);
    progressoGeral->setGeometry(190, 270, 597, 30);
    progressoGeral->setStyleSheet(QStringLiteral("color: rgb(66,64,65); font-size: 16px;"));
    StartProcess.setSingleShot(true);
    connect(&StartProcess, &QTimer::timeout, this, &TFormTelasStep2::StartProcessTimer);
}

void TFormTelasStep2::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The delay lets the screen paint before the work begins. Every show schedules a copy.
    StartProcess.start(Platform::clock().timerInterval(300));
}

void TFormTelasStep2::StartProcessTimer()
{
    StartProcess.stop();
    TrvUtils &rv = *m_s.rv;
    const QString package = MediaPackage::path(rv.Instalacao.ISODir, rv.Servico.Produto.ItemIsoLink);
    const QString root = PendrivePreparation::rootOf(rv.UnidadeWin10DoisPontos);
    QString detail;
    // Preset for a refused drive, where no copy runs to give an outcome: the message still matches
    // the kind of package.
    TelasCopy::Outcome outcome =
        MediaPackage::isArchive(package) ? TelasCopy::Outcome::ExtractionFailed : TelasCopy::Outcome::CopyFailed;
    // only onto a removable drive, as it is now: never into any other folder
    if (!MediaVolumes::IsRemovableVolume(Platform::wmi(), rv.UnidadeWin10DoisPontos)) {
        detail = QStringLiteral("não é um pendrive disponível: \"%1\"").arg(rv.UnidadeWin10DoisPontos);
    } else {
        // Without a freeSpace hook the value is -1, which TelasCopy takes as unknown.
        const qint64 freeBytes = m_s.freeSpace ? m_s.freeSpace(rv.UnidadeWin10DoisPontos) : -1;
        // The worker writes detail by reference, so this call must not return before the worker
        // has finished.
        outcome = BackgroundCall::run(
            [package, root, freeBytes, &detail] { return TelasCopy::run(package, root, freeBytes, &detail); });
        // Nothing is recorded or shown for a run that is already over.
        if (!rv.ExecucaoViva())
            return; // the run ended while the copy ran
    }
    if (outcome == TelasCopy::Outcome::Success) {
        TProtocol::SetStatus(QStringLiteral("01"));
        if (m_s.log) {
            m_s.log->SetStatus(QStringLiteral("Telas-Sucesso"));
            m_s.log->SetUltimaAcao(QStringLiteral("Telas-Sucesso"));
        }
        m_s.exibirForm(this, m_success);
        return;
    }
    qWarning().noquote() << "cópia da mídia de telas falhou:" << detail;
    // Status and error code are set before the message and before FecharSistema ends the service.
    TProtocol::SetStatus(QStringLiteral("02"));
    TProtocol::SetCodigoErro(QStringLiteral("018"));
    rv.MsgPadrao(TelasCopy::failureMessage(outcome), false);
    if (m_s.log) {
        m_s.log->SetStatus(QStringLiteral("Telas-CanceladaPorUsuario"));
        m_s.log->SetUltimaAcao(QStringLiteral("Telas-CanceladaPorUsuario"));
    }
    rv.FecharSistema();
}
