#pragma once
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/qualcomm/QualcommFlow.h"

class QLabel;

// The Qualcomm rewriter screen (burn mode 9): the writing phase starts at
// once; then "RgServerQsahara.bat" loads the programmer (waited for, while
// the countdown and the judge go on) and "RgQualComm.bat" starts the
// loader, after which the bar starts again from 0. It has a cancel button.
class TFormQualCommRewriter : public TFormRegravaStep2 {
    Q_OBJECT
public:
    explicit TFormQualCommRewriter(QWidget *parent = nullptr);

    bool &FlagAcheiQualcomm = FlagAchei; // never set by a device test here
    QLabel *&temporestante = tempo;

    // The two programs, in order (the writing phase runs already).
    void ChamaRegravadores();

private:
    bool m_launched = false;
};
