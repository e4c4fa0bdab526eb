#pragma once
#include "customization/CustomizationServices.h"
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

// Pushes the unpacked customization to the device over adb, kind by kind
// (pictures, videos, music, then the apps), and reboots it.
class TCustomTransferFiles : public QWidget {
    Q_OBJECT
public:
    explicit TCustomTransferFiles(QWidget *parent = nullptr);
    void SetServices(const CustomizationServices &s, QWidget *sucesso);

    QLabel *progressoGeral;
    QProgressBar *AbProgress;
    QProgressBar *AbProgressItem;
    QTimer inicio;

    QStringList aImages;
    QStringList aVideos;
    QStringList aMusic;
    QStringList aApk;

Q_SIGNALS:
    // Each value the item bar takes (the screen can be gone right after).
    void ItemProgress(int value);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void inicioTimer();
    void Coletar();
    void Transferir();
    // One kind of file: the item bar over its files, one command each.
    void TransferirLista(const QStringList &files, const QString &destino, bool apk);
    // Writes the command into "adbtransfer.bat" and runs it, waiting.
    void Executar(const QString &comando);
    CustomizationServices m_s;
    QWidget *m_sucesso = nullptr;
};
