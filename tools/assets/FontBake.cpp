/*
 * Turns a TrueType font into one coverage bitmap per character code at a fixed pixel height. The
 * path variant only loads the file and hands its bytes to the in-memory one, which checks the
 * tables, opens the font with stb_truetype and then bakes code by code with one shared scale. The
 * first failure stops the bake with a reason in the error, and glyphs baked before it stay in the
 * output.
 */
#include "FontBake.h"

#include <stb/stb_truetype.h>

#include "TrueTypeTables.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace Assets {

namespace {

constexpr int kFirstPrintable = 32;

// A glyph box this many line heights across is taken for a damaged one, not drawn.
constexpr int kMaxGlyphLines = 16;

bool BakeGlyph(const stbtt_fontinfo& info, float scale, int pixelHeight, int code, Framework::GlyphBitmap& glyph) {
  // A character map may name glyphs the font does not have; those draw as the missing glyph.
  int index = stbtt_FindGlyphIndex(&info, code);
  if (index < 0 || index >= info.numGlyphs) index = 0;
  int advance = 0, leftBearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &leftBearing);
  // The advance is kept in 1/64 pixel: 1000 font units at a scale of 0.016 are 16 pixels, stored
  // as 1024.
  glyph.advance = int(std::lround(float(advance) * scale * 64.0f));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  glyph.width = x1 - x0;
  glyph.height = y1 - y0;
  if (glyph.width < 0 || glyph.height < 0 || glyph.width > kMaxGlyphLines * pixelHeight ||
      glyph.height > kMaxGlyphLines * pixelHeight)
    return false;
  glyph.bearingX = x0;
  // Box rows grow downwards from the baseline, so a top edge at -12 becomes a bearing of 12
  // upwards.
  glyph.bearingY = -y0;
  glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
  if (!glyph.coverage.empty())
    stbtt_MakeGlyphBitmap(&info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width, scale, scale, index);
  return true;
}

}  // namespace

bool BakeTrueTypeBytes(const std::vector<unsigned char>& bytes, const std::string& name, int pixelHeight,
                       int glyphCount, Framework::FontData& font, std::string& error) {
  std::string damage;
  // This has to come before the stb_truetype calls, since that library reads at the font's offsets
  // without bounds checks.
  if (!CheckTrueTypeTables(bytes.data(), bytes.size(), damage)) {
    error = name + " is not a usable TrueType font: " + damage;
    return false;
  }
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
    error = name + " is not a TrueType font";
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, float(pixelHeight));
  // Slots are indexed by character code; those below 32 keep the empty glyph assigned here.
  font.glyphs.assign(size_t(glyphCount), Framework::GlyphBitmap{});
  for (int code = kFirstPrintable; code < glyphCount; ++code) {
    if (BakeGlyph(info, scale, pixelHeight, code, font.glyphs[size_t(code)])) continue;
    error = name + ": the glyph of character " + std::to_string(code) + " is too large to be sound";
    return false;
  }
  return true;
}

bool BakeTrueTypeFont(const std::string& ttfPath, int pixelHeight, int glyphCount, Framework::FontData& font,
                      std::string& error) {
  std::ifstream in(ttfPath, std::ios::binary);
  if (!in) {
    error = "cannot open " + ttfPath;
    return false;
  }
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return BakeTrueTypeBytes(bytes, ttfPath, pixelHeight, glyphCount, font, error);
}

}  // namespace Assets
