#pragma once
#include "widgets/ModalScreen.h"
#include <QStringList>
#include <QTimer>

struct Installation;
class QLabel;
class QProgressBar;
class TDownloader;
class WaitSpinner;

// Small progress screen that fetches the missing product pictures into the
// picture cache, one after the other, then closes itself. The caller fills
// aprodutosurl and shows it modally.
class TFormCacheImgs : public ModalScreen {
    Q_OBJECT
public:
    TFormCacheImgs(const Installation *installation, QWidget *parent = nullptr);

    QStringList aprodutosurl;
    TDownloader *Downloader = nullptr;
    int aContador = 0;

    WaitSpinner *Espera;
    QLabel *progressoGeral;
    QProgressBar *AbProgress;
    QTimer FecharForm;

    // Fetches every link of aprodutosurl into the picture folder.
    void BaixarImagens();
    void FecharFormTimer();

public:
    // A step that waits in the background and has no button: closing it is
    // off until it ends by itself, as the main window's close is.
    void closeRequested() override { }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void DownloaderProgress(TDownloader *d);
    bool m_working = false;
    const Installation *m_installation = nullptr;
};
