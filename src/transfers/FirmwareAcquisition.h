#pragma once
#include <QString>

class RunControl;
class Tdm;
struct Installation;
struct RepairRun;
struct TransferScreens;

// Downloads every file of the chosen product's firmware queue into the
// firmware folder, each through the firmware download screen, and accepts a
// file only when its MD5 matches the catalogue's.
namespace FirmwareAcquisition {

// Caption of the download screen for entry i (from 0) of n.
QString title(int i, int n, bool isCustomization);

// BaixarFirmware: builds the service's queue (FilaDownload) from the
// catalogue, then fetches it into the installation's firmware folder. True
// when every file is present and verified; false when the run was ended (a
// link that does not answer, a download that failed, a corrupted file, the
// user's choice to continue later): the protocol and telemetry are then
// recorded, the message shown and FecharSistema called.
bool BaixarFirmware(
    RunControl &run, RepairRun &service, const Installation &installation, Tdm *catalogue, const TransferScreens &s);

namespace Texts {
inline const QString NaoEncontrado = QStringLiteral("Download - firmware não encontrado");
inline const QString NaoEncontradoLog = QStringLiteral("Firmware não encontrado para download no servidor --> ");
inline const QString NaoEncontradoMsg = QStringLiteral(
    "Não foi possível encontrar o arquivo de download no servidor da Belmora. Favor entrar em contato com o SAC");
// A download that failed on its screen ends the run with the code of a link
// or server that does not serve the file ("010"), its status texts, and a
// message that says why and what to do.
inline const QString FalhaDownloadLog = QStringLiteral("Falha no download do firmware --> ");
QString FalhaDownloadMsg(const QString &motivo);
inline const QString ContinuarDepois = QStringLiteral("Download - Continuar depois");
inline const QString ContinuarDepoisMsg = QStringLiteral("Atenção,\r\nO download recomeçará de onde parou.");
inline const QString Corrompido = QStringLiteral("Download - firmware corrompido");
inline const QString CorrompidoLog = QStringLiteral("Download - firmware corrompido --> ");
inline const QString CorrompidoMsg = QStringLiteral(
    "Atenção,\r\nProblemas ao baixar arquivo de firmware, favor reiniciar a internet e tentar novamente");
} // namespace Texts

} // namespace FirmwareAcquisition
