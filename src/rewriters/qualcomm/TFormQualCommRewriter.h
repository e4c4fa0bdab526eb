#pragma once
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/qualcomm/QualcommFlow.h"

class QLabel;
class QTimer;

// The Qualcomm rewriter screen (burn mode 9): the writing phase starts at
// once; then "RgServerQsahara.bat" loads the programmer (checked every
// second, while the countdown and the judge go on) and, once it ended well,
// "RgQualComm.bat" starts the loader, after which the instructions show and
// the bar starts again from 0. The programmer stage counts as work for the
// judge, so the hand-over between the two programs is never read as "no
// tool running". It has a cancel button.
class TFormQualCommRewriter : public TFormRegravaStep2 {
    Q_OBJECT
public:
    explicit TFormQualCommRewriter(QWidget *parent = nullptr);

    enum class Stage { None, Programmer, Loader };

    bool &FlagAcheiQualcomm = FlagAchei; // never set by a device test here
    QLabel *&temporestante = tempo;

    // Starts the programmer (the writing phase runs already); the loader
    // follows when it ends with status 0.
    void ChamaRegravadores();
    Stage stage() const { return m_stage; }

protected:
    std::optional<bool> presence() override;

private:
    void programmerCheck();
    void startLoader();
    void onPhase(Phase p);

    bool m_launched = false;
    Stage m_stage = Stage::None;
    QTimer *m_programmerTimer;
};
