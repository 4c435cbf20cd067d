/*
 * Turns the outlines of a TrueType font into coverage bitmaps and metrics, one glyph per character
 * code. The font file is read whole, the scale for the wanted pixel height is worked out once, and
 * BakeGlyph then runs for each code from 32 up. The glyph list is indexed by code, so the empty
 * entries below 32 must stay in place.
 */
#include "FontBake.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace Assets {

namespace {

constexpr int kFirstPrintable = 32;

Framework::GlyphBitmap BakeGlyph(const stbtt_fontinfo& info, float scale, int code) {
  Framework::GlyphBitmap glyph;
  int advance = 0, leftBearing = 0;
  stbtt_GetCodepointHMetrics(&info, code, &advance, &leftBearing);
  // Advances are kept in 64ths of a pixel, so fractions survive rounding: 1000 font units at scale
  // 0.01 are 10 pixels, stored as 640.
  glyph.advance = int(std::lround(float(advance) * scale * 64.0f));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&info, code, scale, scale, &x0, &y0, &x1, &y1);
  glyph.width = x1 - x0;
  glyph.height = y1 - y0;
  glyph.bearingX = x0;
  // The box is in bitmap coordinates with y growing downwards from the baseline, so a top edge at
  // y0 = -12 becomes a bearing of 12 upwards.
  glyph.bearingY = -y0;
  glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
  // A glyph without an outline, such as a space, has an empty box and keeps just its advance.
  if (!glyph.coverage.empty())
    stbtt_MakeCodepointBitmap(&info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width, scale, scale, code);
  return glyph;
}

}  // namespace

bool BakeTrueTypeFont(const std::string& ttfPath, int pixelHeight, int glyphCount, Framework::FontData& font,
                      std::string& error) {
  std::ifstream in(ttfPath, std::ios::binary);
  if (!in) {
    error = "cannot open " + ttfPath;
    return false;
  }
  // stb_truetype keeps a pointer into these bytes, so they must outlive the use of info.
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  stbtt_fontinfo info;
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) {
    error = ttfPath + " is not a TrueType font";
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, float(pixelHeight));
  font.glyphs.clear();
  for (int code = 0; code < glyphCount; ++code)
    font.glyphs.push_back(code < kFirstPrintable ? Framework::GlyphBitmap{} : BakeGlyph(info, scale, code));
  return true;
}

}  // namespace Assets
