#pragma once

#include <QString>

class Tdm;
class TFormCacheImgs;

namespace PicturePredownload {

// PredownloadImagemsDeProduto: prepares the device list of the chosen
// family (ItemProductType) (the catalogue's AdoSelecaoManual) and fetches every catalogue
// picture missing from the picture folder (ImgDir) on the picture cache screen; no
// screen when none is missing.
void PredownloadImagemsDeProduto(const QString &productType, const QString &imgDir, Tdm &dm, TFormCacheImgs *screen);

} // namespace PicturePredownload
