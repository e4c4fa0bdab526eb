#pragma once
#include "media/DriveOffer.h"
#include "media/MediaServices.h"
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class PictureButton;

// The drive confirmation that opens both media flows: the instructions, an
// example of the removable drives, and the drive combo the search filled.
// On continue the chosen drive becomes the flow's drive; only a drive the
// search offered can be chosen. On Windows the combo lists drive letters and
// takes a typed one; elsewhere it lists each drive by its label, size, maker
// and device, and the instructions point to the file manager.
class DriveConfirmation : public QWidget {
    Q_OBJECT
public:
    explicit DriveConfirmation(const MediaServices &s, QWidget *parent = nullptr);
    // The search's drives, the first one selected.
    void SetDrives(const QList<DriveOffer::Drive> &drives);

    QLabel *Titulo;
    QPlainTextEdit *Texto;
    QLabel *Exemplo;
    QComboBox *LetraUnidade;
    PictureButton *btContinuar;
    PictureButton *BtVoltar;

protected:
    // Checks, then stores the drive (with and without colons) and moves on.
    virtual void Continuar() = 0;
    // Stores the chosen drive; false (the user told why) when it is not one
    // the search offered.
    bool GuardarUnidade();
    MediaServices m_s;

private:
    void btContinuarClick();
    QString Escolhida() const;
    QList<DriveOffer::Drive> m_offered;
};

namespace DriveConfirmationTexts {
// Shown when the combo names no drive the search offered.
inline const QString EscolhaDaLista =
    QStringLiteral("Escolha na lista o pendrive a ser utilizado. Se ele não aparece, verifique se está plugado no "
                   "computador e volte ao início.");
} // namespace DriveConfirmationTexts
