#pragma once
#include "rewriters/FlowTable.h"
#include "rewriters/RewriteJudge.h"
#include "rewriters/RewriterCommandLine.h"
#include "rewriters/framework/ToolLaunch.h"
#include <QColor>
#include <QString>
#include <optional>

class TFormRegravaStep2;

// One rewrite flow on the shared screens: its row of the flow table plus
// what the row cannot say (texts, the command line, special steps). The
// warning screen (TFormRegravaStep1) and the progress screen
// (TFormRegravaStep2) run every flow the same way and ask the flow at each
// step; the defaults follow the row.
class RewriteFlow {
public:
    explicit RewriteFlow(FlowTable::Flow flow) : m_row(FlowTable::row(flow)) { }
    virtual ~RewriteFlow() = default;
    RewriteFlow(const RewriteFlow &) = delete;
    RewriteFlow &operator=(const RewriteFlow &) = delete;

    const FlowTable::Row &row() const { return m_row; }

    // Text of the memo Msg and its colour.
    struct Instructions {
        QString text;
        QColor color = Qt::black;
    };
    // A pause after the launch before the device is wanted (the tool reads
    // or checks the firmware first): its length and what the screen says.
    struct Pause {
        int programMs = 0;
        QString msg;
        QString msgfull;
    };
    // A message that replaces Msg once, some time into the writing phase.
    struct FollowUp {
        int programMs = 0;
        Instructions instructions;
    };

    // ---- warning screen ----
    // The device test of the warning screen (true: a device is attached).
    virtual bool deviceOnWarningScreen() const;

    // ---- progress screen, in the order of the run ----
    // Before anything else of each run (e.g. ending a tool left running).
    virtual void cleanStart(TFormRegravaStep2 &) { }
    // Msg at the start of the run (before the launch).
    virtual Instructions firstInstructions(const ToolLaunch &launch) const = 0;
    // The log line before the launch; empty: none.
    virtual QString launchLogLine() const { return QStringLiteral("Chamando regravador"); }
    // The whole line of the command file (ChamaRegravador).
    virtual RewriterCommandLine::Line commandLine(const ToolLaunch &launch) const = 0;
    // Starts the tool. The default is ChamaRegravador's pattern: "Command: "
    // log line, the line written as the whole command file in RewriterPlace
    // (the row's first command file), started by its bare name (the row's
    // first start name), hidden, from RewriterPlace, without waiting; the
    // screen keeps the started tool to know its end.
    virtual void launch(TFormRegravaStep2 &screen);
    // A pause between the launch and the device wait; none by default.
    virtual std::optional<Pause> pauseAfterLaunch(const ToolLaunch &) const { return std::nullopt; }
    // Msg once the device is wanted (after the launch and any pause); none
    // keeps the first instructions.
    virtual std::optional<Instructions> waitInstructions(const ToolLaunch &) const { return std::nullopt; }
    // The log lines before the wait: log line and last action
    // "Aguardando Detecção de dispostivo" by default.
    virtual void announceWait(TFormRegravaStep2 &screen);
    // The device test polled during the wait (the row's wait test).
    virtual bool deviceFound() const;
    // Msg of the writing phase.
    virtual Instructions writingInstructions(const ToolLaunch &launch) const = 0;
    // A later message of the writing phase (Tvolume); none by default.
    virtual std::optional<FollowUp> followUp(const ToolLaunch &) const { return std::nullopt; }
    // The judge's presence test P, asked afresh each time; nullopt when it
    // cannot be read this time (a failed device query).
    virtual std::optional<bool> stillWorking(const ToolLaunch &launch) const;
    // E and L for this run (the row's).
    virtual RewriteJudge::Limits limits(const ToolLaunch &launch) const;

private:
    const FlowTable::Row &m_row;
};
