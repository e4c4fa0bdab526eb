#pragma once
#include "shell/ModalScreen.h"

class QPushButton;
class PictureButton;

// Asks at the end of a successful service whether the problem was solved.
class TformSolvedProblem : public ModalScreen {
    Q_OBJECT
public:
    explicit TformSolvedProblem(QWidget *parent = nullptr);

    QPushButton *BtnSim;
    QPushButton *BtnNao;
    PictureButton *Image3;

protected:
    void showEvent(QShowEvent *e) override;
};
