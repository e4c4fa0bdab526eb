/*
 * Shows the finished protocol number and lets the user copy, save or print it. The constructor
 * only lays out the widgets; the number is fetched when the screen is shown, and the three actions
 * then work from the text on display. Both closing buttons accept the screen, and a flag in the
 * shared TrvUtils object tells the caller which one was used.
 */
#include "protocol/TShowProtocol.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/ProtocolCopy.h"
#include "protocol/TProtocol.h"
#include "widgets/PictureButton.h"
#include "state/TrvUtils.h"
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

TShowProtocol::TShowProtocol(TrvUtils *rv, QWidget *parent) : ModalScreen(parent), m_rv(rv)
{
    setObjectName(QStringLiteral("ShowProtocol"));
    setStyleSheet(QStringLiteral("TShowProtocol { background: white; } QLabel { color: rgb(66,64,65); }"));
    auto *heading = new QLabel(QStringLiteral("Protocolo de atendimento"), this);
    heading->setGeometry(0, 24, 977, 36);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: rgb(196,18,48);"));
    auto *text = new QLabel(QStringLiteral("Esse é seu protocolo de atendimento, é importante anotar:"), this);
    text->setGeometry(0, 74, 977, 26);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 16px;"));
    Lprotocolo = new QLabel(this);
    Lprotocolo->setObjectName(QStringLiteral("Lprotocolo"));
    Lprotocolo->setGeometry(0, 112, 977, 60);
    Lprotocolo->setAlignment(Qt::AlignCenter);
    Lprotocolo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Lprotocolo->setStyleSheet(QStringLiteral("font-size: 34px; font-weight: bold;"));
    memo1 = new QTextEdit(this);
    memo1->setObjectName(QStringLiteral("memo1"));
    memo1->setGeometry((977 - 360) / 2, 186, 360, 100);
    memo1->setReadOnly(true);

    // One dialog is created here and reused by each save; Salvar sets its folder and file name
    // again every time.
    SaveD = new QFileDialog(this);
    SaveD->setObjectName(QStringLiteral("SaveD"));
    SaveD->setAcceptMode(QFileDialog::AcceptSave);
    // The proposed name has no extension, so the dialog adds this one to it.
    SaveD->setDefaultSuffix(QStringLiteral("html"));
    SaveD->setOption(QFileDialog::DontUseNativeDialog);
    SaveD->setNameFilter(QStringLiteral("HTML (*.html)"));

    // Each entry holds the address of a member pointer, which the loop fills. The table order is
    // the order on screen from left to right.
    const struct {
        PictureButton **button;
        const char *name;
        const char *caption;
        const char *picture;
    } buttons[] = {{&Image2, "Image2", "Copiar p/ Área de Transferência", ":/img/button-grey.svg"},
        {&Image3, "Image3", "Salvar", ":/img/button-grey.svg"},
        {&Image4, "Image4", "Imprimir", ":/img/button-grey.svg"},
        {&Image5, "Image5", "Voltar ao início", ":/img/button-green.svg"},
        {&Image1, "Image1", "Sair", ":/img/button-red.svg"}};
    // Buttons are 152 wide on a step of 170, leaving gaps of 18. The row is 5 * 170 - 18 = 832
    // wide, so it starts at (977 - 832) / 2 = 72 and ends at 904.
    int x = (977 - 5 * 170 + 18) / 2;
    for (const auto &b : buttons) {
        *b.button = new PictureButton(QString::fromLatin1(b.picture), QString::fromUtf8(b.caption), this);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setGeometry(x, 320, 152, 38);
        x += 170;
    }
    Image2->setFont(QFont(font().family(), 7));

    // Held as a replaceable function so that printing can be swapped out; Imprimir calls it
    // unchecked, so it must not be left empty.
    printDocument = [](QTextDocument &doc) {
        QPrinter printer;
        doc.print(&printer);
    };
    connect(Image2, &QAbstractButton::clicked, this, [this] { Copiar(); });
    connect(Image3, &QAbstractButton::clicked, this, [this] { Salvar(); });
    connect(Image4, &QAbstractButton::clicked, this, [this] { Imprimir(); });
    connect(Image5, &QAbstractButton::clicked, this, [this] {
        // The flag is set before accept() so that it is already in place when the caller resumes.
        // It is the only difference from the Image1 button.
        m_rv->ReloadRestovo = true;
        accept();
    });
    connect(Image1, &QAbstractButton::clicked, this, [this] { accept(); });
}

void TShowProtocol::showEvent(QShowEvent *e)
{
    // Read at show time rather than in the constructor, so status and error codes set in between
    // are included.
    const QString protocolo = TProtocol::GetProtocol();
    Lprotocolo->setText(protocolo);
    // The date and hour lines come from the moment of showing, while the number carries the time
    // stored by TProtocol::Initialize; the two can differ.
    memo1->setPlainText(ProtocolCopy::lines(protocolo, Platform::clock().now()).join(QLatin1Char('\n')));
    ModalScreen::showEvent(e);
}

void TShowProtocol::Copiar()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(Lprotocolo->text());
    // The clipboard is read back because setText reports no failure; the comparison decides which
    // message appears.
    if (clipboard->text() == Lprotocolo->text())
        m_rv->MsgPadrao(QStringLiteral("Protocolo copiado para a área de transferência com sucesso !!!"), false);
    else
        m_rv->MsgPadrao(QStringLiteral("Erro ao copiar o protocolo para a área de transferência !!!"), false);
}

void TShowProtocol::Salvar()
{
    // Uses the time of this click, so the name can be later than the hour printed in the copy.
    const QString proposed = ProtocolCopy::proposedFileName(Platform::clock().now());
    SaveD->setDirectory(m_rv->Instalacao.ExecPath);
    SaveD->selectFile(proposed);
    // Starts as the bare name so that a cancelled dialog, or one returning no file, falls into the
    // location check below.
    QString chosen = proposed;
    if (ModalDriver::exec(SaveD) == QDialog::Accepted && !SaveD->selectedFiles().isEmpty())
        chosen = SaveD->selectedFiles().first();
    // A cancelled dialog leaves the bare proposed name, which has no folder.
    if (!QFileInfo(chosen).isAbsolute()) {
        m_rv->MsgPadrao(QStringLiteral("Atenção, local de salvamento inválido"), false);
        return;
    }
    QFile f(chosen);
    // The write is attempted only if the file opened, and an existing file is emptied first.
    // Splitting on newlines undoes the join in showEvent, so each line becomes its own paragraph.
    // QFile::write returns -1 on error, and both failures show the same message.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(ProtocolCopy::html(memo1->toPlainText().split(QLatin1Char('\n'))).toUtf8()) < 0) {
        m_rv->MsgPadrao(QStringLiteral("Atenção, local de salvamento inválido"), false);
        return;
    }
    f.close();
    m_rv->MsgPadrao(QStringLiteral("Arquivo salvo com sucesso !!!"), false);
}

void TShowProtocol::Imprimir()
{
    QTextDocument doc;
    // Prints the text of memo1, the same lines that Salvar writes, without the HTML page around
    // them.
    doc.setPlainText(memo1->toPlainText());
    printDocument(doc);
}
