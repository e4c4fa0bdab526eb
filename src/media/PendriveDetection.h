#pragma once
#include "media/DriveOffer.h"
#include "media/DriveSearch.h"
#include <QStringList>
#include <functional>

class Wmi;

// The drive checks of the media flows and of the device choice.
namespace PendriveDetection {

namespace Texts {
inline const QString Recuperar = QStringLiteral(
    "Foi encontrado um pendrive Danificado ou sem Sistema de arquivos, gostaria de tentar recuperar o mesmo ?");
inline const QString Minimo8gb =
    QStringLiteral("é necessário um pendrive com pelo menos 8gb total , Favor verificar se esta plugado no Computador");
inline const QString VariasUnidades = QStringLiteral(
    "Atenção Existe mais de uma unidade USB detectada, escolha a Letra do Pendrive correto, caso tenha dúvidas, "
    "Deixe somente o Pendrive a utilizar conectado ao computador");
inline const QString Telemetria = QStringLiteral("Atualização Windows 10");
inline const QString LogDeteccao = QStringLiteral("Detectando Pendrive para recuperacao windows");
inline const QString OfertaNaoGravada =
    QStringLiteral("Não foi possível gravar a lista de pendrives (%1) na pasta %2. O pendrive não foi alterado. "
                   "Verifique o espaço livre e as permissões da pasta e tente novamente.");
} // namespace Texts

// The drives offered for erasing, with the disk each was on, kept in the
// working folder for the diskpart work-alike (one "name TAB identity TAB
// disk" line each). Every search rewrites it or removes it, so an older
// offer never governs a later preparation.
inline const QString kOfferFile = QStringLiteral("DiskPartOffer.txt");

struct Deps {
    Wmi *wmi = nullptr;
    std::function<bool(const QString &text, bool yesNo)> msgPadrao;
    std::function<void(const QString &status, const QString &codigoErro)> setProtocolo;
    std::function<void(const QString &acao)> setUltimaAcao;
    std::function<void(const QString &status)> setStatus;
    std::function<void(const QString &linha)> setLog;
    // Clears the flow's drive combo, adds the drives in order, selects the first.
    std::function<void(const QList<DriveOffer::Drive> &drives)> fillCombo;
    QString workDir; // where the offer file goes; empty: none written
};

bool DetectaPendriveWin10(const Deps &deps);
bool DetectaPendriveTelas(const Deps &deps);
bool DetectaPendriver816gb(Wmi &wmi);
bool IsUsb16gbPlus(Wmi &wmi);

// Writes the offer file; false when it could not be written.
bool writeOffer(const QString &workDir, const QList<WmiRow> &rows);
// Removes the offer file; false when one is left behind.
bool removeOffer(const QString &workDir);
// The drive names of the offer file; empty when there is none.
QStringList offeredNames(const QString &workDir);

} // namespace PendriveDetection
