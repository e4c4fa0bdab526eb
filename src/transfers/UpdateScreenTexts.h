#pragma once
#include <QString>

// Captions of the update screen and the address a package is asked from.
namespace UpdateScreenTexts {

// Set by the main window before the screen shows: "Etapa 0/<packages>".
QString etapaInicial(int packages);
// During the downloads: "Etapa: <fetched so far>/<packages>".
QString etapa(int fetched, int packages);
// "Progresso: 100%" at the end, "Progresso: <p>% " while it runs, and
// "Progresso: 0%" before the first byte.
QString progressoItem(qint64 progress);
// "Tamanho: " + the downloader's size text.
QString tamanho(const QString &sizeText);
// Blanks as "%20", back slashes as "/", all in lower case.
QString packageAddress(const QString &entry);

} // namespace UpdateScreenTexts
