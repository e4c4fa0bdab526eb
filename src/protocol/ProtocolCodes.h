/*
 * Defines the fixed codes for the status, operation and error parts of the protocol number. The
 * same digits recur between groups, "02" being both Falhou and Regravacao, so only the position in
 * the number tells them apart.
 */
#pragma once

// Codes every flow passes to the protocol number.
namespace ProtocolStatus {
// Status and operation codes are two characters, the width TProtocol cuts those parts to; a longer
// code would lose its end.
inline constexpr char NaoConcluido[] = "00"; // not completed (initial)
inline constexpr char Concluido[] = "01"; // completed
inline constexpr char Falhou[] = "02"; // failed, cancelled, not found
} // namespace ProtocolStatus

namespace TipoOperacao {
inline constexpr char Nenhuma[] = "00";
inline constexpr char Regravacao[] = "02";
inline constexpr char MidiaWin10[] = "04";
inline constexpr char MidiaTvBox[] = "14";
inline constexpr char MidiaTelas[] = "15";
inline constexpr char Customizacao[] = "16";
inline constexpr char AutoFlash[] = "17";
} // namespace TipoOperacao

namespace CodigoErro {
// Error codes are three characters wide, and this one equals the value TProtocol::Initialize
// resets to.
inline constexpr char SemErro[] = "000";
inline constexpr char DispositivoNaoEncontrado[] = "002";
inline constexpr char FirmwareNaoRegravado[] = "003";
inline constexpr char PendriveInsuficiente[] = "005";
inline constexpr char CanceladoPeloUsuario[] = "007";
inline constexpr char PortaNaoEncontrada[] = "008";
inline constexpr char LinkInvalido[] = "010";
inline constexpr char Md5Invalido[] = "011";
inline constexpr char ContinuarDepois[] = "012";
inline constexpr char Win10RequerWin7[] = "014";
inline constexpr char TvBoxRequerWin7OuBateria[] = "015";
inline constexpr char SemPendriveTelas[] = "017";
inline constexpr char CopiaTelasFalhou[] = "018";
} // namespace CodigoErro
