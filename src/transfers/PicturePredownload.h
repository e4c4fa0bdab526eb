#pragma once

class Tdm;
class TFormCacheImgs;
class TrvUtils;

namespace PicturePredownload {

// PredownloadImagemsDeProduto: prepares the device list of the chosen
// family (the catalogue's AdoSelecaoManual) and fetches every catalogue
// picture missing from the picture folder on the picture cache screen; no
// screen when none is missing.
void PredownloadImagemsDeProduto(const TrvUtils &u, Tdm &dm, TFormCacheImgs *screen);

} // namespace PicturePredownload
