#pragma once
#include <QFrame>

// The main window's stage: the panel every wizard screen is shown in.
class StagePanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};
