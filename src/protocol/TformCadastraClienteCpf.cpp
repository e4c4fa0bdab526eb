/*
 * Collects the customer's name and CPF and moves on to the menu through one of three buttons.
 * Continuing checks both fields, then stores them in the registry and in the running service's
 * customer data. The two skipping paths store neither, and one of them also calls HideCpfData
 * after a confirmation. All three end in IrParaMenu, which starts the operation log before
 * leaving, so customer data has to be in place by then.
 */
#include "protocol/TformCadastraClienteCpf.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "protocol/Tlog.h"
#include "widgets/PictureButton.h"
#include "state/TrvUtils.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

TformCadastraClienteCpf::TformCadastraClienteCpf(TrvUtils *rv, QWidget *parent) : QWidget(parent), m_rv(rv)
{
    setObjectName(QStringLiteral("formCadastraClienteCpf"));
    setFixedSize(977, 469);
    setStyleSheet(QStringLiteral(
        "QLabel { color: rgb(66,64,65); font-size: 15px; } "
        "QLineEdit { font-size: 16px; padding: 4px; border: 1px solid rgb(180,180,180); border-radius: 4px; }"));
    auto *heading = new QLabel(QStringLiteral("Entre com seus dados:"), this);
    heading->setGeometry(0, 30, 977, 36);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: rgb(196,18,48);"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("painelDados"));
    frame->setGeometry((977 - 560) / 2, 90, 560, 200);
    frame->setStyleSheet(QStringLiteral("#painelDados { border: 2px solid rgb(66,64,65); border-radius: 10px; }"));
    auto *lNome = new QLabel(QStringLiteral("Nome completo:"), frame);
    lNome->setGeometry(30, 20, 500, 24);
    nome = new QLineEdit(frame);
    nome->setObjectName(QStringLiteral("nome"));
    nome->setGeometry(30, 46, 500, 36);
    auto *lCpf = new QLabel(QStringLiteral("CPF (somente números)"), frame);
    lCpf->setGeometry(30, 104, 500, 24);
    cpf = new QLineEdit(frame);
    cpf->setObjectName(QStringLiteral("cpf"));
    cpf->setGeometry(30, 130, 500, 36);

    Image1 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Não mostrar novamente"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    BtPular = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Pular"), this);
    BtPular->setObjectName(QStringLiteral("BtPular"));
    BtContinuar = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("Continuar"), this);
    BtContinuar->setObjectName(QStringLiteral("BtContinuar"));
    // Centres three 152-wide buttons with gaps of 30: 977 - 456 - 60 = 461, halved to 230. The
    // step of 182 is width plus gap, giving x = 230, 412 and 594.
    int x = (977 - 3 * 152 - 2 * 30) / 2;
    for (PictureButton *b : {Image1, BtPular, BtContinuar}) {
        b->setGeometry(x, 330, 152, 38);
        x += 182;
    }
    connect(BtContinuar, &QAbstractButton::clicked, this, [this] { Continuar(); });
    connect(BtPular, &QAbstractButton::clicked, this, [this] { Pular(); });
    connect(Image1, &QAbstractButton::clicked, this, [this] { NaoMostrarNovamente(); });
}

void TformCadastraClienteCpf::showEvent(QShowEvent *e)
{
    nome->clear();
    cpf->clear();
    QWidget::showEvent(e);
}

void TformCadastraClienteCpf::Continuar()
{
    // Counts characters as typed, spaces included: nine are refused, ten pass.
    if (nome->text().size() <= 9) {
        m_rv->MsgPadrao(QStringLiteral("É necessário o preenchimento do Nome"), false);
        return;
    }
    if (!TrvUtils::isCPF(cpf->text())) {
        m_rv->MsgPadrao(QStringLiteral("Formato do CPF é inválido"), false);
        return;
    }
    Registry &reg = Platform::registry();
    const QString key = RegistryKeys::restovo;
    reg.createKey(key);
    reg.writeText(key, QStringLiteral("DadosClienteNome"), nome->text());
    reg.writeText(key, QStringLiteral("DadosClienteCPF"), cpf->text());
    reg.writeFlag(key, QStringLiteral("DadosPularCPF"), false);
    // Tlog::inicializar copies the customer from here into the telemetry record, and IrParaMenu
    // calls it. Setting these after that call would create the log row without the name and CPF.
    m_rv->Servico.Cliente.Nome = nome->text();
    m_rv->Servico.Cliente.CPF = cpf->text();
    IrParaMenu(false);
}

void TformCadastraClienteCpf::Pular()
{
    IrParaMenu(true);
}

void TformCadastraClienteCpf::NaoMostrarNovamente()
{
    // Answering no keeps the form open with nothing stored or hidden.
    if (!m_rv->MsgPadrao(QStringLiteral("Atenção, não exibir novamente este cadastro ?"), true))
        return;
    m_rv->HideCpfData();
    IrParaMenu(true);
}

void TformCadastraClienteCpf::IrParaMenu(bool refreshCatalogueVersion)
{
    // Without a log set, the form still goes on to the menu. With one, the row is created before
    // the menu opens, so later status changes have a row to update.
    if (m_log)
        m_log->inicializar();
    if (refreshCatalogueVersion)
        m_rv->GetSetVisualDbVersion();
    m_rv->VoltarAcao(this);
}
