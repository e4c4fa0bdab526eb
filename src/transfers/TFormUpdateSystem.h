#pragma once
#include <QStringList>
#include <QTimer>
#include <QWidget>

class RunControl;
struct Installation;
class QLabel;
class QProgressBar;
class TDownloader;

// Stage screen that fetches the update packages the update check marked,
// checks each against the manifest digest and hands the verified ones to the
// updater, which installs them after this program has ended. When nothing
// can be handed over it says so and the normal start goes on.
class TFormUpdateSystem : public QWidget {
    Q_OBJECT
public:
    TFormUpdateSystem(RunControl *run, const Installation *installation, QWidget *parent = nullptr);

    QStringList aUrl;
    QString LocalSalvar;
    TDownloader *Downloader = nullptr;

    QLabel *Label1;
    QLabel *progressoGeral;
    QLabel *Etapa;
    QLabel *Tamanho;
    QLabel *ProgressoItem;
    QProgressBar *AbProgress;
    QProgressBar *AbProgressItem;
    QTimer IniciaProcesso;

    // The captions the main window sets before showing the screen.
    void PreparaInicio(int packages);
    // Reads the marked packages, fetches them and hands them over.
    void inicializador();
    // Fetches every address of aUrl into LocalSalvar; false when the update
    // folder cannot be made.
    bool BaixarArquivo();

    static QString ErroDownloadText()
    {
        return QStringLiteral("Erro ao baixar arquivo de atualização, favor tentar novamente mais tarde");
    }

protected:
    void showEvent(QShowEvent *e) override;

Q_SIGNALS:
    // Nothing could be handed over to the updater: the start goes on.
    void NadaEntregue();

private:
    void IniciaProcessoTimer();
    void DownloaderProgress(TDownloader *d);
    // True when the updater was started (the run is then over).
    bool EntregarAoAtualizador();
    bool m_running = false;
    RunControl *m_run = nullptr;
    const Installation *m_installation = nullptr;
};
