#pragma once
#include "media/MediaServices.h"
#include "platform/Archive.h"
#include "widgets/ModalScreen.h"
#include <QTimer>

class QLabel;
class QProgressBar;
class WaitSpinner;

// Progress of the Windows 10 and TV-box media, modal over the stage: the
// drive is prepared, then the package is unpacked onto its root.
class TFormWin10Step3 : public ModalScreen {
    Q_OBJECT
public:
    explicit TFormWin10Step3(const MediaServices &s, QWidget *parent = nullptr);

    WaitSpinner *Animacao;
    QLabel *progressoGeral;
    QProgressBar *AbprogressItem;
    QProgressBar *AbProgress;
    QTimer Timer1;

    // The preparation was refused, failed or stopped before anything was
    // copied (its message was shown, the protocol holds the failure).
    bool PreparacaoFalhou() const { return m_preparationFailed; }
    // Highest overall-bar value and whether it was visible during the copy, for tests.
    bool OverallShown() const { return m_overallShown; }

public:
    // A step that waits in the background and has no button: closing it is
    // off until it ends by itself, as the main window's close is.
    void closeRequested() override { }

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void Executar();
    // Ends the screen before any copy: the run fails with error "005".
    void Falhou(const QString &reason, const QString &message);
    void CopiaZip(const QString &package, const QString &root);
    void CopiaRar(const QString &package, const QString &root);
    // The Windows images too large for the volume, as parts; false when one failed.
    bool CopiaImagensDivididas(const QString &package, const QString &root);
    // Every entry but the images written as parts.
    Archive::Limits SemImagensDivididas() const;
    void Timer1Timer();
    MediaServices m_s;
    bool m_started = false;
    bool m_preparationFailed = false;
    bool m_overallShown = false;
    QString m_root; // the drive's root after the preparation
    QStringList m_splitImages; // stored names of the images copied as parts
};
