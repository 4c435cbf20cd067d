#pragma once
#include <string>
#include <vector>

#include "graphics/FontFile.h"

namespace Assets {

// Bakes character codes 0 .. glyphCount - 1 of a TrueType font at a pixel height into glyph
// bitmaps (control characters stay empty). False with the reason when the font cannot be read.
bool BakeTrueTypeFont(const std::string& ttfPath, int pixelHeight, int glyphCount, Framework::FontData& font,
                      std::string& error);
// The same for a font already in memory; `name` says which font in the error.
bool BakeTrueTypeBytes(const std::vector<unsigned char>& bytes, const std::string& name, int pixelHeight,
                       int glyphCount, Framework::FontData& font, std::string& error);

}  // namespace Assets
