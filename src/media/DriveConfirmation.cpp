/*
 * Shows the drives a search found and lets only one of those become the flow's drive. SetDrives
 * keeps the offered list beside the combo that displays it. A click on continue runs the
 * subclass's Continuar, and GuardarUnidade checks the choice against the kept list before storing
 * it in TrvUtils. The compile-time switch kLetters decides whether the combo takes typed letters
 * or is a closed list whose items carry the drive name as data.
 */
#include "media/DriveConfirmation.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
#ifdef Q_OS_WIN
constexpr bool kLetters = true;
#else
constexpr bool kLetters = false; // no drive letters here: drives are named as the file manager shows them
#endif

QString titulo()
{
    return kLetters ? MediaTexts::ConfirmeLetra : QStringLiteral("Confirme o pendrive (unidade USB):");
}

QString instrucoes()
{
    if (kLetters)
        return QStringLiteral(
            "Verifique se o seu dispositivo está conectado e se corresponde a unidade de armazenamento do "
            "campo de seleção e clique em \n[CONTINUAR].\n\nImportante: A “letra” demonstrada pode variar "
            "de acordo com o número de dispositivos conectados no computador. Confira \nem Iniciar > Meu "
            "Computador ou Computador > Dispositivos com Armazenamento Removível, conforme exemplo abaixo:");
    return QStringLiteral(
        "Verifique se o seu pendrive está conectado e se corresponde ao pendrive do campo de seleção e clique em "
        "\n[CONTINUAR].\n\nImportante: cada pendrive aparece com o seu nome, o seu tamanho, o fabricante e o "
        "dispositivo. Confira \nno gerenciador de arquivos, na lista de dispositivos ao lado esquerdo da janela, "
        "conforme exemplo abaixo:");
}

QString exemplo()
{
    if (kLetters)
        return QStringLiteral("Dispositivos com Armazenamento Removível\n\n▭  Pendrive (D:)");
    return QStringLiteral("Gerenciador de arquivos\n\nDispositivos\n▭  PENDRIVE        ⏏\n    8,0 GB");
}
} // namespace

DriveConfirmation::DriveConfirmation(const MediaServices &s, QWidget *parent) : QWidget(parent), m_s(s)
{
    setFixedSize(977, 469);
    setAutoFillBackground(true);
    // The class selector keeps this background from applying to the child widgets, which set their
    // own styles below.
    setStyleSheet(QStringLiteral("DriveConfirmation { background: rgb(242,242,242); }"));
    Titulo = new QLabel(titulo(), this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setGeometry(40, 20, 600, 32);
    Titulo->setStyleSheet(QStringLiteral("color: rgb(66,64,65); font-size: 22px; font-weight: bold;"));
    Texto = new QPlainTextEdit(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setReadOnly(true);
    Texto->setGeometry(40, 60, 900, 120);
    Texto->setFrameShape(QFrame::NoFrame);
    Texto->setStyleSheet(QStringLiteral("background: transparent; color: rgb(66,64,65); font-size: 13px;"));
    Texto->setPlainText(instrucoes());
    Exemplo = new QLabel(this);
    Exemplo->setObjectName(QStringLiteral("Exemplo"));
    Exemplo->setGeometry(40, 190, 420, 160);
    Exemplo->setAlignment(Qt::AlignCenter);
    Exemplo->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgb(200,200,200); color: rgb(66,64,65);"
                                          " font-size: 14px;"));
    Exemplo->setText(exemplo());
    Exemplo->setAccessibleName(QStringLiteral("Exemplo"));
    LetraUnidade = new QComboBox(this);
    LetraUnidade->setObjectName(QStringLiteral("LetraUnidade"));
    // a typed letter is taken where drives have letters; a path never is
    LetraUnidade->setEditable(kLetters);
    LetraUnidade->setInsertPolicy(QComboBox::NoInsert);
    LetraUnidade->setGeometry(500, 240, 420, 32);
    LetraUnidade->setAccessibleName(kLetters ? QStringLiteral("Letra da unidade do USB") : QStringLiteral("Pendrive"));
    // A starting entry that lasts until SetDrives clears the list. It is not among the offered
    // drives, so confirming it before a search has delivered any is refused.
    if (kLetters)
        LetraUnidade->addItem(QStringLiteral("D:"));
    btContinuar = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("CONTINUAR"), this);
    btContinuar->setObjectName(QStringLiteral("btContinuar"));
    btContinuar->setGeometry(775, 390, 152, 38);
    BtVoltar = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("VOLTAR"), this);
    BtVoltar->setObjectName(QStringLiteral("BtVoltar"));
    BtVoltar->setGeometry(50, 390, 152, 38);
    connect(btContinuar, &QAbstractButton::clicked, this, &DriveConfirmation::btContinuarClick);
    // Needs a valid rv by the time of the click; the constructor itself does not use it.
    connect(BtVoltar, &QAbstractButton::clicked, this, [this] { m_s.rv->VoltarAcao(this); });
}

void DriveConfirmation::SetDrives(const QList<DriveOffer::Drive> &drives)
{
    // Kept because the combo alone cannot prove a choice: where it is editable, its text may be
    // anything.
    m_offered = drives;
    LetraUnidade->clear();
    // Typed text belongs to no item, so it is emptied separately; a letter from an earlier search
    // must not survive into the new list.
    if (LetraUnidade->isEditable())
        LetraUnidade->setEditText(QString());
    // The description is what the user sees, and the name travels along as item data. Escolhida
    // reads that data back where the combo is not editable.
    for (const DriveOffer::Drive &d : drives)
        LetraUnidade->addItem(d.description, d.name);
    // With no drives, -1 leaves nothing selected. Escolhida then returns an empty string, which
    // GuardarUnidade refuses with a message.
    LetraUnidade->setCurrentIndex(drives.isEmpty() ? -1 : 0);
    if (LetraUnidade->isEditable())
        LetraUnidade->setEditText(drives.isEmpty() ? QString() : drives.first().description);
}

void DriveConfirmation::btContinuarClick()
{
    // The subclass decides what continuing means; this slot only gives the click a fixed target.
    Continuar();
}

QString DriveConfirmation::Escolhida() const
{
    // A typed letter has no item behind it, so the item data could still belong to an earlier
    // selection. The text can stand in for the name because, where letters are used, fromRows
    // gives both the same value.
    if (LetraUnidade->isEditable())
        return LetraUnidade->currentText(); // as typed or chosen
    return LetraUnidade->currentData().toString();
}

bool DriveConfirmation::GuardarUnidade()
{
    const QString drive = Escolhida();
    // On Windows "d:" is accepted for an offered "D:", but "D" without its colon is not. Nothing
    // is stored on refusal, so the flow keeps its former drive.
    if (!DriveOffer::isOffered(m_offered, drive)) {
        m_s.rv->MsgPadrao(DriveConfirmationTexts::EscolhaDaLista, false);
        return false;
    }
    m_s.rv->UnidadeWin10DoisPontos = drive;
    // Works on a copy, because remove() changes the string in place. For "E:" the two stored
    // values are "E:" and "E", the second being the form DiskPartScripts::build takes.
    m_s.rv->UnidadeWin10SemPonto = QString(drive).remove(QLatin1Char(':'));
    return true;
}
