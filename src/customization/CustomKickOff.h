#pragma once
#include <QString>

class RunControl;
struct CustomizationServices;
struct Installation;
struct RepairRun;

namespace CustomKickOff {

// SetInfoDispositivoCustomizarion: the chosen row's link, burn mode 99, MD5,
// chipset text and the "no image" picture (in the program's folder) into the
// service's product.
void SetInfoDispositivoCustomizarion(
    RepairRun &run, const QString &programFolder, const QString &url, const QString &md5);

// KickOffCustomProcess: checks the package link, downloads and checks it,
// unpacks it; true when the flow goes on to the USB-debugging screen. When
// the link does not answer the run ends ("010"), as do failed downloads.
// The service is a customization (IsCustomization): its queue is its
// package alone and reads no catalogue.
bool KickOffCustomProcess(
    RunControl &run, RepairRun &service, const Installation &installation, const CustomizationServices &s);

inline const QString LinkInvalido = QStringLiteral("Download Cancelado, Link inválido ou Sem conexão de internet");
inline const QString LinkInvalidoMsg = QStringLiteral("Atenção, nao foi encontrado o link de download ou sem "
                                                      "conexão com a internet, favor verificar ou ligar para o SAC");

} // namespace CustomKickOff
