#pragma once
#include <QString>
#include "state/Hook.h"
#include <vector>

// The steps the system-type menu and the device choice still reach through
// the application's wiring (the rest they call themselves, with the screens
// ShellServices hands them). An unwired step is skipped with a line in the
// diagnostic log (see Hook).
struct ServiceSeams {
    // ---- system-type menu ----
    // Feedback question (TclientFeedBack): shown modally; leaves the answer
    // in rvUtils->ClientFeedBackIndex. When set, the menu goes on only with
    // an answer there.
    Hook<void()> ShowClientFeedback{"ShowClientFeedback"};
    // Product picture cache (TrvUtils::PredownloadImagemsDeProduto); reads
    // rvUtils->Servico.ItemProductType.
    Hook<void()> PredownloadImagemsDeProduto{"PredownloadImagemsDeProduto"};

    // ---- device choice ----
    // Start of the rewrite (TrvUtils::SetInfoKickRewriterProcess), which ends
    // in the recovery dispatcher.
    Hook<void()> SetInfoKickRewriterProcess{"SetInfoKickRewriterProcess"};

    // Every hook, for the wiring test and the reset between tests.
    std::vector<HookBase *> All();
    void Reset();
};

// The one set of hooks of the program.
ServiceSeams &seams();
