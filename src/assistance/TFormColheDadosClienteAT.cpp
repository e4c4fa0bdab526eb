/*
 * Collects the customer's data and an invoice picture in a modal form and hands them to the
 * collection-point service. Continuar stays hidden until EscolherNotaFiscal accepts a file;
 * BtContinuarClick then checks the fields, passes them to SetNomeCpfPath and accepts. Cancelling,
 * also by closing the window, asks first, then sets CancelaEnvioPosto in the run state and
 * rejects. Each new showing by the program clears the fields, the file and that flag.
 */
#include "assistance/TFormColheDadosClienteAT.h"
#include "assistance/TRvAT.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace {
// Places a label of 22 pixels with a field of 32 right below it, 54 in all. The callers step y by
// 70, which leaves 16 between pairs, and the last one (222) ends at 276 inside the 300 high frame.
// The parent owns both widgets.
QLineEdit *campo(QWidget *parent, const char *name, const QString &rotulo, int y)
{
    auto *l = new QLabel(rotulo, parent);
    l->setGeometry(30, y, 500, 22);
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(30, y + 22, 500, 32);
    return e;
}
} // namespace

TFormColheDadosClienteAT::TFormColheDadosClienteAT(TrvUtils *rv, TRvAT *at, QWidget *parent)
    : ModalScreen(parent), m_rv(rv), m_at(at)
{
    setObjectName(QStringLiteral("FormColheDadosClienteAT"));
    setStyleSheet(QStringLiteral(
        "TFormColheDadosClienteAT { background: white; } QLabel { color: rgb(66,64,65); font-size: 14px; } "
        "QLineEdit { font-size: 15px; padding: 3px; border: 1px solid rgb(180,180,180); border-radius: 4px; }"));
    auto *titulo = MakeScreenLabel(this, "Titulo", QStringLiteral("Entre com os dados do Cliente"),
        QRect(0, 14, 977, 34), QStringLiteral("font-size: 22px; font-weight: bold; color: rgb(196,18,48);"));
    titulo->setAlignment(Qt::AlignCenter);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("painelDados"));
    frame->setGeometry(120, 56, 560, 300);
    frame->setStyleSheet(QStringLiteral("#painelDados { border: 2px solid rgb(66,64,65); border-radius: 10px; }"));
    nome = campo(frame, "nome", QStringLiteral("Nome do Cliente"), 12);
    cpf = campo(frame, "cpf", QStringLiteral("CPF (somente números)"), 82);
    // Blocks anything but digits while typing and stops at 11; a shorter number can still be
    // entered and is left to isCPF.
    cpf->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), cpf));
    dtcompra = campo(frame, "dtcompra", QStringLiteral("Data Compra"), 152);
    email = campo(frame, "email", QStringLiteral("E-mail Cliente"), 222);

    Image2 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Foto da nota fiscal"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(710, 150, 200, 44);
    tickok1 = MakeScreenLabel(this, "tickok1", QStringLiteral("✔"), QRect(710, 200, 200, 50),
        QStringLiteral("color: rgb(0,140,60); font-size: 36px;"));
    tickok1->setAlignment(Qt::AlignCenter);

    Image1 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Cancelar"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(977 / 2 - 30 - 152, 390, 152, 38);
    BtContinuar = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("Continuar"), this);
    BtContinuar->setObjectName(QStringLiteral("BtContinuar"));
    BtContinuar->setGeometry(977 / 2 + 30, 390, 152, 38);

    connect(BtContinuar, &QAbstractButton::clicked, this, [this] { BtContinuarClick(); });
    connect(Image1, &QAbstractButton::clicked, this, [this] { Image1Click(); });
    connect(Image2, &QAbstractButton::clicked, this, [this] { Image2Click(); });
}

void TFormColheDadosClienteAT::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // A restore by the window system must not wipe a half-filled form, so the reset below runs
    // only for shows made by the program.
    if (e->spontaneous())
        return;
    for (QLineEdit *c : {nome, cpf, dtcompra, email})
        c->clear();
    // Path, tick and button are reset together. A path left from the previous customer would pass
    // the file check and send the wrong invoice.
    m_notaFiscal.clear();
    tickok1->hide();
    BtContinuar->hide();
    // Clears a cancellation from an earlier showing, which would otherwise still count for this
    // customer.
    m_rv->CancelaEnvioPosto = false;
}

// Writes the trimmed texts back into the fields first, so the checks, the hand-over and the
// display use the same values. The checks run in order and the first failure returns with the form
// still open. A name of ten blanks is trimmed to nothing and refused.
void TFormColheDadosClienteAT::BtContinuarClick()
{
    // 1.
    for (QLineEdit *c : {nome, cpf, dtcompra, email})
        c->setText(c->text().trimmed());
    // 2. - 6.
    if (nome->text().size() <= 9) {
        m_rv->MsgPadrao(QStringLiteral("Nome inválido, favor verificar"), false);
        return;
    }
    if (!TrvUtils::isCPF(cpf->text())) {
        m_rv->MsgPadrao(QStringLiteral("CPF inválido, favor verificar"), false);
        return;
    }
    // Date and e-mail share one message, so it does not tell which of the two failed.
    if (!TrvUtils::IsValidDate(dtcompra->text()) || !TrvUtils::IsValidEmail(email->text())) {
        m_rv->MsgPadrao(QStringLiteral("Data de compra ou e-mail inválido, favor verificar"), false);
        return;
    }
    // The file was tested when chosen, but it can have been moved or deleted while the form was
    // being filled in.
    if (m_notaFiscal.isEmpty() || !QFile::exists(m_notaFiscal)) {
        m_rv->MsgPadrao(QStringLiteral("Atenção, arquivo selecionado para envio da nota fiscal, inválido"), false);
        return;
    }
    // 7.
    m_at->SetNomeCpfPath(nome->text(), cpf->text(), email->text(), m_notaFiscal, dtcompra->text());
    // Comes after the hand-over, so whoever waits for the dialog finds the data already in m_at
    // when it returns accepted.
    accept();
}

// Serves the button and closeRequested alike. If the question is declined, the form stays open
// with its input and the flag is untouched.
void TFormColheDadosClienteAT::Image1Click()
{
    if (!m_rv->MsgPadrao(QStringLiteral("Atenção, cancelar esse procedimento, impede o pagamento da operação de "
                                        "assistencia realizada, confirma ?"),
            true))
        return;
    // Set before reject ends the dialog, so the flag is in place when the waiting code continues.
    m_rv->CancelaEnvioPosto = true;
    reject();
}

void TFormColheDadosClienteAT::Image2Click()
{
    QFileDialog dialogo(this, QStringLiteral("Foto da nota fiscal"));
    dialogo.setObjectName(QStringLiteral("OpenDialog1"));
    // This mode returns a single existing file, which is why taking the first entry below is
    // enough.
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    if (ModalDriver::exec(&dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    EscolherNotaFiscal(dialogo.selectedFiles().constFirst());
}

// Takes over a chosen path. An empty one is ignored silently and a missing file brings a message;
// in both cases an earlier valid choice stays in force, with its tick and button.
void TFormColheDadosClienteAT::EscolherNotaFiscal(const QString &path)
{
    if (path.isEmpty())
        return;
    if (!QFile::exists(path)) {
        m_rv->MsgPadrao(QStringLiteral("É necessário escolher a foto da nota fiscal para continuar"), false);
        return;
    }
    // Only this point reveals Continuar, so the button cannot be clicked before a file has been
    // accepted.
    m_notaFiscal = path;
    tickok1->show();
    BtContinuar->show();
}
