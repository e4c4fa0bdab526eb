#pragma once
#include "media/MediaSettings.h"
#include <QString>
#include <functional>

class QWidget;
class TrvUtils;
class Tlog;

// What the media screens need from the application.
struct MediaServices {
    TrvUtils *rv = nullptr;
    Tlog *log = nullptr;
    MediaSettings settings;
    // One stage screen in place of another (TFormShow::ExibirForm).
    std::function<void(QWidget *fechar, QWidget *abrir)> exibirForm;
    // Sets a volume's label, given its root path.
    std::function<bool(const QString &root, const QString &label)> setLabel;
    // Waits program time while the window keeps turning.
    std::function<void(int ms)> pause;
    // Free bytes on the drive with this name; negative when unknown.
    std::function<qint64(const QString &drive)> freeSpace;
};

// Opens a manual of the program folder with the system's viewer; shows the
// message when it cannot.
void OpenManual(const MediaServices &s, const QString &fileName);

namespace MediaTexts {
inline const QString SemLeitorPdf = QStringLiteral("não localizamos um leitor de PDF... impossível abrir o manual");
inline const QString ConfirmeLetra = QStringLiteral("Confirme a Letra da unidade do USB:");
inline const QString PendriveCriado = QStringLiteral("Pendrive criado com sucesso!");
} // namespace MediaTexts
