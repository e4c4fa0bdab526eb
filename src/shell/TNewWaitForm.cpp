/*
 * Builds a fixed page with the spinner and its caption on the left and an empty picture label on
 * the right, which SetDevicePicture fills before the page is shown.
 */
#include "shell/TNewWaitForm.h"
#include "widgets/PictureLoader.h"
#include "widgets/WaitSpinner.h"
#include <QLabel>
#include <QPixmap>

TNewWaitForm::TNewWaitForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NewWaitForm"));
    setFixedSize(976, 469);
    Animacao = new WaitSpinner(this);
    Animacao->setGeometry(120, 115, 240, 240);
    auto *caption = new QLabel(QStringLiteral("Aguarde..."), this);
    // Same left edge and width as the spinner, so the text is centred under it.
    caption->setGeometry(120, 360, 240, 30);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color: rgb(66,64,65); font-size: 16px;"));
    ImgDispositivo = new QLabel(this);
    ImgDispositivo->setObjectName(QStringLiteral("ImgDispositivo"));
    ImgDispositivo->setGeometry(520, 45, 380, 380);
    ImgDispositivo->setAlignment(Qt::AlignCenter);
}

void TNewWaitForm::SetDevicePicture(const QString &path)
{
    ImgDispositivo->setPixmap(PictureLoader::Scaled(path, QSize(380, 380)));
}
