#pragma once
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Answers the program's modal screens in order, headless. Each answer is a
// function that receives the screen inside its modal loop and must close it
// (click a button or done()). A screen that arrives with no answer left is
// rejected and noted in `unexpected`. Installed for the object's lifetime;
// answerers nest: the newest answers, and on its end the one before it
// answers again.
//
// A standing answer (every) serves each showing of one screen, by object
// name, of this answerer or of any it nests in; it may also leave the screen
// to close itself.
class ModalAnswerer {
public:
    using Answer = std::function<void(QDialog *)>;
    ModalAnswerer();
    ~ModalAnswerer();

    ModalAnswerer &then(Answer a);
    // Clicks the child button with this object name.
    ModalAnswerer &click(const QString &buttonName);
    ModalAnswerer &rejectIt();
    ModalAnswerer &every(const QString &screenName, Answer a);

    // Message texts seen (the "mensagem" label), in order, and screen names.
    QStringList messages;
    QStringList screens;
    QStringList unexpected;
    // Where each screen was on the desktop when it was answered.
    QList<QRect> geometries;
    int pending() const { return m_answers.size(); }

private:
    void install();
    bool answerStanding(QDialog *d) const;
    QList<Answer> m_answers;
    QHash<QString, Answer> m_standing;
};
