#pragma once

class RunControl;
struct Installation;

namespace CustomManual {
// Opens "habilitar_depuracao.pdf" of the working folder with the desktop's
// reader; says so when it cannot.
void Abrir(RunControl &run, const Installation &installation);
} // namespace CustomManual
