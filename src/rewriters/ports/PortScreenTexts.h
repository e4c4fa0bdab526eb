/*
 * Holds the Portuguese wording the port screens show while they look for the serial port: the
 * title, the step lists, the unplug requests, the questions and the results. Line breaks are
 * written "\r\n"; TFormPortDiscovery turns them into "\n" for the memo label, while the message
 * calls get the texts unchanged. The constants are inline, so several sources can include the
 * header and still share one object for each text.
 */
#pragma once
#include <QString>

// The texts of the port screens (Spreadtrum and Qualcomm), as the user reads them.
namespace PortScreenTexts {

inline const QString Titulo = QStringLiteral("Detecção de porta serial para regravação");

inline const QString MemoSpreadtrum = QStringLiteral(
    "ATENÇÃO\r\n\r\nNesta etapa vamos detectar a configuração do dispositivo para regravação.\r\n\r\nSiga os passos "
    "abaixo:\r\n\r\n1 – Desligue seu dispositivo\r\n2 – Desconecte do computador\r\n4 – Com seu dispositivo "
    "desligado, plugue no computador.");
// Chosen in place of MemoSpreadtrum when the product's code is in SpreadtrumSets::volumeUp().
inline const QString MemoSpreadtrumVolumeMais = QStringLiteral(
    "ATENÇÃO\r\n\r\nNesta etapa vamos detectar a configuração do dispositivo para regravação.\r\n\r\nSiga os passos "
    "abaixo:1 – Desligue seu dispositivo\r\n2 – Desconecte do computador\r\n3 – IMPORTANTE: Pressione e segure o "
    "Botão + (mais)\r\n4 – Com seu dispositivo desligado e pressionando o botão + (mais), plugue no\r\ncomputador.");
inline const QString MemoQualcomm = QStringLiteral(
    "ATENÇÃO\r\n\r\nNesta etapa vamos detectar a configuração do dispositivo para regravação.\r\n\r\nSiga os passos "
    "abaixo:\r\n\r\n1 - Pressionar e segurar os botões Volume Menos(-) e Volume mais(+).\r\n2 - Ainda pressionando os "
    "botoes, conecte o cabo no dispositivo e computador.\r\n3 - IMPORTANTE: não solte os botoes, até o Restovo "
    "mostrar o botao Continuar.\r\n4 - IMPORTANTE: apos o procedimento, pode soltar os botões, não desconecte o "
    "\r\ndispositivo do computador.");

inline const QString DesplugarSpreadtrum =
    QStringLiteral("Agora vamos fazer a Verificação da porta de regravação, favor "
                   "desplugar o dispositivo Belmora do seu Computador.");
// The Qualcomm screen shows this request every time it starts, so it can also appear with nothing
// attached.
inline const QString DesplugarQualcomm = QStringLiteral("Agora vamos fazer a Verificação da porta de regravação, favor "
                                                        "desplugar o smartphone Belmora do seu Computador.");
inline const QString DispositivoConectado = QStringLiteral(
    "Detectado um dispositivo Belmora conectado ao computador, Favor desplugar para continuar\r\n\r\n IMPORTANTE: "
    "DESLIGUE SEU DISPOSITIVO para a correta detecção da porta de comunicação, siga os passos descritos");
// A yes/no question: yes starts the waiting time again, no ends the run as a failed detection.
inline const QString TentarNovamente = QStringLiteral(
    "Atenção, não foi possivel detectar a porta de comunicação para a recuperação do seu dispositivo Belmora, "
    "gostaria de tentar novamente ?\r\n\r\nIMPORTANTE: Caso ainda não consiga detectar a porta, tente trocar o cabo "
    "usb de porta no computador !!!");
// Asked both during the search and after a port was found, so the wording has to fit both moments.
inline const QString CancelarDeteccao = QStringLiteral("Gostaria de cancelar a detecção ?");
// The port name is appended directly, so the blank at the end matters: "COM7" gives "... sucesso:
// COM7".
inline const QString PortaEncontrada = QStringLiteral("Porta econtrada com sucesso: ");
inline const QString PortaNaoDetectada =
    QStringLiteral("Não foi possível detectar uma porta conectada neste momento, favor tentar novamente.");

} // namespace PortScreenTexts
