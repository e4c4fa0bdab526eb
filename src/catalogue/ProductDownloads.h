#pragma once
#include "catalogue/DownloadQueue.h"
#include <optional>

class Tdm;
struct ProductRecord;

namespace ProductDownloads {
// The firmware queue of a product: its main package, then the extra
// packages the catalogue lists for it (DownloadAux). A customization takes
// its package alone and reads nothing. Empty when the extras could not be
// read (or there is no catalogue): a queue without them would flash an
// incomplete firmware.
std::optional<DownloadQueue> queueFor(Tdm *catalogue, const ProductRecord &product, bool isCustomization);
} // namespace ProductDownloads
