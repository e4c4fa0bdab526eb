#pragma once
#include "media/MediaServices.h"
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class PictureButton;

// The drive confirmation that opens both media flows: the instructions, an
// example of the removable drives, and the drive combo the search filled.
// On continue the typed or chosen text becomes the flow's drive.
class DriveConfirmation : public QWidget {
    Q_OBJECT
public:
    explicit DriveConfirmation(const MediaServices &s, QWidget *parent = nullptr);
    // The search's drives, the first one selected.
    void SetDrives(const QStringList &drives);

    QLabel *Titulo;
    QPlainTextEdit *Texto;
    QLabel *Exemplo;
    QComboBox *LetraUnidade;
    PictureButton *btContinuar;
    PictureButton *BtVoltar;

protected:
    // Stores the drive (with and without colons) and moves on.
    virtual void Continuar();
    void btContinuarClick();
    MediaServices m_s;
};
