#pragma once
#include "rewriters/FlowTable.h"
#include "rewriters/framework/RewriteServices.h"
#include <QWidget>

class PictureButton;
class QLabel;
class TFormRegravaStep2;

// The warning screen of a rewrite flow, on the stage: the device must be
// off and unplugged before the progress screen opens. Its button refuses
// while the flow's warning test still sees the device.
class TFormRegravaStep1 : public QWidget {
    Q_OBJECT
public:
    explicit TFormRegravaStep1(FlowTable::Flow flow, QWidget *parent = nullptr);
    // The services and the flow's progress screen, opened by the button.
    void SetServices(const RewriteServices &services, TFormRegravaStep2 *progress)
    {
        m_s = services;
        m_progress = progress;
    }

    QLabel *Titulo; // "Recuperação de dispositivo"
    QLabel *Atencao; // "ATENÇÃO!"
    QLabel *Texto;
    QLabel *ImgDispositivo;
    PictureButton *BtnAvancao;

    void BtnAvancaoClick();
    TFormRegravaStep2 *progress() const { return m_progress; }

    inline static const QString TituloTexto = QStringLiteral("Recuperação de dispositivo");
    inline static const QString AtencaoTexto = QStringLiteral("ATENÇÃO!");
    inline static const QString AvisoTexto = QStringLiteral(
        "Desconecte o dispositivo do computador, para prosseguir com o processo de recuperação. Certifique-se que o "
        "dispositivo está DESLIGADO e desconectado e clique em Avançar Instalação.");
    inline static const QString ConectadoMsg = QStringLiteral(
        "Foi encontrado um dispositivo Belmora conectado, por favor, desligar e desconectar do computador para "
        "continuar");

protected:
    void showEvent(QShowEvent *e) override;

private:
    TFormRegravaStep2 *m_progress = nullptr;
    RewriteServices m_s;
};
