#pragma once
#include <string>

#include "graphics/FontFile.h"

namespace Assets {

// Bakes character codes 0 .. glyphCount - 1 of a TrueType font at a pixel height into glyph
// bitmaps (control characters stay empty). False with the reason when the font cannot be read.
bool BakeTrueTypeFont(const std::string& ttfPath, int pixelHeight, int glyphCount, Framework::FontData& font,
                      std::string& error);

}  // namespace Assets
