#pragma once

class TrvUtils;

namespace CustomManual {
// Opens "habilitar_depuracao.pdf" of the working folder with the desktop's
// reader; says so when it cannot.
void Abrir(TrvUtils &u);
} // namespace CustomManual
