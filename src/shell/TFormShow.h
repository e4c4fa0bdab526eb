#pragma once
#include <QPointer>
#include <QWidget>

class StagePanel;

// Moves screens in and out of the stage panel. Screens are only hidden and
// shown, never created or freed here.
class TFormShow {
public:
    // First screen of a chain on the given panel.
    void ExibirForm(StagePanel *panel, QWidget *abrir);
    // Replaces one stage screen by another.
    void ExibirForm(QWidget *fechar, QWidget *abrir);

    QPointer<QWidget> atual;
    QPointer<QWidget> anterior;

private:
    static void Prepare(QWidget *w);
};
