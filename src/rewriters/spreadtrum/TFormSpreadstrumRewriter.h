#pragma once
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/spreadtrum/SpreadtrumFlow.h"
#include <QRect>

class QFrame;
class QLabel;
class QTimer;

// The Spreadtrum rewriter screen (burn modes 6, 12): the progress screen of
// the other flows with a firmware-reading pause after the launch, during
// which the instructions are hidden, the bar and the countdown show the
// reading, and the battery panel PZaap asks the button-5 models to reseat
// the battery. It has a cancel button.
class TFormSpreadstrumRewriter : public TFormRegravaStep2 {
    Q_OBJECT
public:
    explicit TFormSpreadstrumRewriter(QWidget *parent = nullptr);

    bool &FlagAcheiSpreadsTrum = FlagAchei;
    QLabel *&temporestante = tempo;
    QFrame *PZaap;
    QTimer *leitura; // the reading pause's countdown (600 ms)

    static constexpr int kReadingTickMs = 600;

private:
    void phase(Phase p);
    void readingTick();
    qint64 m_readingStart = 0;
    int m_readingS = 0;
    QRect m_msgfullGeometry;
    QString m_msgfullStyle;
};
