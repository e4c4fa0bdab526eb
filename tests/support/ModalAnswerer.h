#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Answers the program's modal screens in order, headless. Each answer is a
// function that receives the screen inside its modal loop and must close it
// (click a button or done()). A screen that arrives with no answer left is
// rejected and noted in `unexpected`. Installed for the object's lifetime.
class ModalAnswerer {
public:
    using Answer = std::function<void(QDialog *)>;
    ModalAnswerer();
    ~ModalAnswerer();

    ModalAnswerer &then(Answer a);
    // Clicks the child button with this object name.
    ModalAnswerer &click(const QString &buttonName);
    ModalAnswerer &rejectIt();

    // Message texts seen (the "mensagem" label), in order, and screen names.
    QStringList messages;
    QStringList screens;
    QStringList unexpected;
    // Where each screen was on the desktop when it was answered.
    QList<QRect> geometries;
    int pending() const { return m_answers.size(); }

private:
    QList<Answer> m_answers;
};
