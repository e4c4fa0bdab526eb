/*
 * Counts or lists the requests a run makes, while questions go to a real TformMsg and an end of
 * run still reaches AppLifetime::terminate().
 */
#include "support/TestRunHost.h"
#include "shell/TformMsg.h"
#include "state/AppLifetime.h"
#include <QWidget>

TestRunHost::TestRunHost() : m_msg(std::make_unique<TformMsg>()) { }

// Defined here because deleting m_msg needs the complete TformMsg.
TestRunHost::~TestRunHost() = default;

bool TestRunHost::MsgPadrao(const QString &aTexto, bool SimNao)
{
    return m_msg->Ask(aTexto, SimNao);
}

void TestRunHost::EncerrarExecucao()
{
    ++runEnds;
    AppLifetime::terminate();
}

void TestRunHost::VoltarAcao(QWidget *form)
{
    menuReturns << (form ? form->objectName() : QString());
}
