#pragma once
#include "platform/bitmapkit/Bitmap.h"
#include "resources/ImageManifest.h"

#include <string>

namespace imagegen {

// Draws the whole image of one manifest row (all frames, laid out as the row says) into out.
// Panel images take the decor rows with their id. False, out untouched, for a row that is not
// drawable (no frames, a size below 1 or above 4096 pixels).
bool DrawImage(const resources::ImageSpec& spec, const resources::PanelDecor* decor, int decorCount,
               kit::Bitmap& out);

// Checks the rows: ids and paths unique, paths end in ".png", sizes and frame counts sane.
// Returns an empty text, or what is wrong with the first bad row.
std::string CheckManifest(const resources::ImageSpec* rows, int count);

} // namespace imagegen
