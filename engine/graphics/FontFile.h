#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Glyph font files (.font), binary and little-endian: one byte N, then for character codes 0 to
// N - 1 a 20-byte header (int32 width, height, bearing x, bearing y, advance in 1/64 pixel) and
// width x height bytes of 8-bit coverage, top row first.
namespace Framework {

// A glyph side above this is refused as damage, not drawn.
inline constexpr int kMaxGlyphSide = 2048;
inline constexpr size_t kGlyphHeaderBytes = 20;

struct GlyphBitmap {
  int width = 0, height = 0;        // pixels
  int bearingX = 0, bearingY = 0;   // left edge from the pen; top edge above the baseline
  int advance = 0;                  // 1/64 pixel, never negative
  std::vector<uint8_t> coverage;    // width x height, top row first
};

// Glyphs by character code (0 .. N - 1).
struct FontData {
  std::vector<GlyphBitmap> glyphs;
};

// Reads a font's bytes. A glyph with a negative or oversized side, or running past the end, is
// refused with every later one; the glyphs before it are kept and the result is false with
// the reason. A negative advance is read as 0.
bool ParseFontBytes(const uint8_t* data, size_t size, FontData& font, std::string& error);

// The file bytes of a font of at most 255 glyphs (the asset tool writes these).
std::vector<uint8_t> FontBytes(const FontData& font);

}  // namespace Framework
