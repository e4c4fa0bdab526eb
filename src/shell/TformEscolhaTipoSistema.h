#pragma once
#include "shell/ShellServices.h"
#include <QWidget>

class PictureButton;
class QTimer;

// The system-type menu: the hub of the wizard. The user picks the family of
// the product to repair (or customization); the menu records it and opens the
// device choice. On one of the maker's notebooks it offers that notebook.
class TformEscolhaTipoSistema : public QWidget {
    Q_OBJECT
public:
    explicit TformEscolhaTipoSistema(QWidget *parent = nullptr);
    void SetServices(const ShellServices &services) { m_s = services; }

    // Show handler: notebook recognition, and the preselection timer on a
    // recognised notebook.
    void FormShow();
    // The steps of a repair family ("0", "1", "2", "3", "5"), in their order.
    void EscolherFamilia(const QString &family);
    void bCustomizationClick();
    // The preselection timer's handler.
    void TickNotebookTimer();

    // The message shown when the catalogue cannot be read.
    static QString CatalogueErrorText(const QString &detail);

    PictureButton *BtnMobile;
    PictureButton *notebook;
    PictureButton *Image1;
    PictureButton *BtnTvBox;
    PictureButton *btnRedes;
    PictureButton *bCustomization;
    PictureButton *ImgAjuda; // the help picture, captioned "AJUDA"
    QTimer *TickNotebook;

    bool IsImgCacheOnThisSessionDone = false;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // The protocol record's status, operation type and error code.
    static void SetProtocolo(const QString &status, const QString &tipoOperacao, const QString &codigoErro);
    // The telemetry record's last action and one operation-log line.
    void RecordStep(const QString &ultimaAcao, const QString &linha);

    ShellServices m_s;
};
