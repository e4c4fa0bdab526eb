/*
 * Picks the button a user must hold, and the waiting times, from a product's membership of the
 * model sets. Both pickers start from volumeRule() and let later checks overwrite the result, so
 * the order of the checks is the priority; text() turns the choice into numbered steps.
 */
#include "rewriters/spreadtrum/SpreadtrumInstructions.h"
#include "rewriters/spreadtrum/SpreadtrumSets.h"

namespace SpreadtrumInstructions {

namespace {
const QString kCabecalho =
    QStringLiteral("ATENÇÃO, IMPORTANTE SEGUIR OS PASSOS\r\n\r\n1) Com seu dispositivo DESLIGADO, ");
const QString kPlugue = QStringLiteral("\r\n\r\n2) Plugue o dispositivo ao computador.");

// Either the listed code or the profile flag is enough for volume +; volume - is the default.
Instruction volumeRule(const Product &p)
{
    return SpreadtrumSets::volumeUp().contains(p.codigo) || p.volumeUpMode ? Instruction::VolumeUp
                                                                           : Instruction::VolumeDown;
}
} // namespace

QString text(Instruction i)
{
    switch (i) {
    case Instruction::VolumeUp:
        return kCabecalho + QStringLiteral("pressione e mantenha o botão de volume + (MAIS).") + kPlugue;
    case Instruction::VolumeDown:
        return kCabecalho + QStringLiteral("pressione e mantenha o botão de volume - (menos).") + kPlugue;
    case Instruction::Button5:
        return kCabecalho + QStringLiteral("pressione e mantenha o botão número 5 pressionado (não solte).") + kPlugue;
    case Instruction::Button1:
        return kCabecalho + QStringLiteral("pressione e mantenha o botão número 1(UM) pressionado (não solte).")
            + kPlugue;
    }
    return QString();
}

// The last match wins. With the built-in lists, P2401 with id 256 goes from volume - to button 1
// and back to volume -, because the id check comes last.
Instruction forRewriter(const Product &p)
{
    Instruction i = volumeRule(p);
    if (SpreadtrumSets::volumeDown().contains(p.codigo))
        i = Instruction::VolumeDown;
    if (SpreadtrumSets::button5().contains(p.codigo))
        i = Instruction::Button5;
    if (SpreadtrumSets::button1().contains(p.codigo))
        i = Instruction::Button1;
    if (SpreadtrumSets::longReadProductIds().contains(p.idDispositivo))
        i = Instruction::VolumeDown;
    return i;
}

// P6002 with volumeUpMode set starts at volume + and ends at volume -. Button 1 and the long-read
// ids play no part here.
Instruction forWorkerThread(const Product &p)
{
    Instruction i = volumeRule(p);
    if (SpreadtrumSets::threadVolumeDown().contains(p.codigo))
        i = Instruction::VolumeDown;
    if (SpreadtrumSets::button5().contains(p.codigo))
        i = Instruction::Button5;
    return i;
}

int firmwareReadingSeconds(const Product &p)
{
    // Tested before the ids, so a button-1 model with a long-read id still pauses for 60 seconds,
    // not 480.
    if (SpreadtrumSets::button1().contains(p.codigo))
        return 60;
    return SpreadtrumSets::longReadProductIds().contains(p.idDispositivo) ? 480 : 300;
}

int firmwareReadingBarMaximum(const Product &p)
{
    return SpreadtrumSets::longReadProductIds().contains(p.idDispositivo) ? 480 : 300;
}

int earlyBandSeconds(const Product &p)
{
    return SpreadtrumSets::button5().contains(p.codigo) || SpreadtrumSets::button1().contains(p.codigo) ? 40 : 90;
}

} // namespace SpreadtrumInstructions
