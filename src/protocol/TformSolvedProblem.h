#pragma once
#include "widgets/ModalScreen.h"

class QPushButton;
class PictureButton;

// Asks at the end of a successful service whether the problem was solved.
class Tlog;

class TformSolvedProblem : public ModalScreen {
    Q_OBJECT
public:
    TformSolvedProblem(Tlog *log, QWidget *parent = nullptr);

    QPushButton *BtnSim;
    QPushButton *BtnNao;
    PictureButton *Image3;

protected:
    void showEvent(QShowEvent *e) override;

private:
    Tlog *m_log = nullptr;
};
