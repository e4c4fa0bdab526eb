#include "media/DriveConfirmation.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

DriveConfirmation::DriveConfirmation(const MediaServices &s, QWidget *parent) : QWidget(parent), m_s(s)
{
    setFixedSize(977, 469);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("DriveConfirmation { background: rgb(242,242,242); }"));
    Titulo = new QLabel(MediaTexts::ConfirmeLetra, this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setGeometry(40, 20, 600, 32);
    Titulo->setStyleSheet(QStringLiteral("color: rgb(66,64,65); font-size: 22px; font-weight: bold;"));
    Texto = new QPlainTextEdit(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setReadOnly(true);
    Texto->setGeometry(40, 60, 900, 120);
    Texto->setFrameShape(QFrame::NoFrame);
    Texto->setStyleSheet(QStringLiteral("background: transparent; color: rgb(66,64,65); font-size: 13px;"));
    Texto->setPlainText(QStringLiteral(
        "Verifique se o seu dispositivo está conectado e se corresponde a unidade de armazenamento do "
        "campo de seleção e clique em \n[CONTINUAR].\n\nImportante: A “letra” demonstrada pode variar "
        "de acordo com o número de dispositivos conectados no computador. Confira \nem Iniciar > Meu "
        "Computador ou Computador > Dispositivos com Armazenamento Removível, conforme exemplo abaixo:"));
    Exemplo = new QLabel(this);
    Exemplo->setObjectName(QStringLiteral("Exemplo"));
    Exemplo->setGeometry(40, 190, 420, 160);
    Exemplo->setAlignment(Qt::AlignCenter);
    Exemplo->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgb(200,200,200); color: rgb(66,64,65);"
                                          " font-size: 14px;"));
    Exemplo->setText(QStringLiteral("Dispositivos com Armazenamento Removível\n\n▭  Pendrive (D:)"));
    LetraUnidade = new QComboBox(this);
    LetraUnidade->setObjectName(QStringLiteral("LetraUnidade"));
    LetraUnidade->setEditable(true);
    LetraUnidade->setInsertPolicy(QComboBox::NoInsert);
    LetraUnidade->setGeometry(500, 240, 420, 32);
    LetraUnidade->addItem(QStringLiteral("D:"));
    btContinuar = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("CONTINUAR"), this);
    btContinuar->setObjectName(QStringLiteral("btContinuar"));
    btContinuar->setGeometry(775, 390, 152, 38);
    BtVoltar = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("VOLTAR"), this);
    BtVoltar->setObjectName(QStringLiteral("BtVoltar"));
    BtVoltar->setGeometry(50, 390, 152, 38);
    connect(btContinuar, &QAbstractButton::clicked, this, &DriveConfirmation::btContinuarClick);
    connect(BtVoltar, &QAbstractButton::clicked, this, [this] { m_s.rv->VoltarAcao(this); });
}

void DriveConfirmation::SetDrives(const QStringList &drives)
{
    LetraUnidade->clear();
    LetraUnidade->setEditText(QString());
    LetraUnidade->addItems(drives);
    LetraUnidade->setEditText(drives.value(0));
}

void DriveConfirmation::btContinuarClick()
{
    Continuar();
}

void DriveConfirmation::Continuar()
{
    // as typed or chosen, unchecked
    const QString drive = LetraUnidade->currentText();
    m_s.rv->UnidadeWin10DoisPontos = drive;
    m_s.rv->UnidadeWin10SemPonto = QString(drive).remove(QLatin1Char(':'));
}
