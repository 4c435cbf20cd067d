/*
 * Converts glyph fonts between file bytes and FontData. ParseFontBytes walks the data with one
 * offset, checking the bytes left before each header and each bitmap, and stops at the first bad
 * glyph; FontBytes writes the same layout back. Both move integers byte by byte, so the result
 * doesn't depend on the machine's byte order.
 */
#include "graphics/FontFile.h"

#include <algorithm>
#include <cstring>

namespace Framework {

namespace {

int32_t ReadInt32(const uint8_t* bytes) {
  const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                         uint32_t(bytes[3]) << 24;
  int32_t result;
  // Copying the bits keeps the sign: bytes FF FF FF FF become -1.
  std::memcpy(&result, &value, sizeof(result));
  return result;
}

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  // Lowest byte first: 258 is written as 2, 1, 0, 0.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(bits >> shift));
}

bool SideFits(int32_t side) { return side >= 0 && side <= kMaxGlyphSide; }

}  // namespace

bool ParseFontBytes(const uint8_t* data, size_t size, FontData& font, std::string& error) {
  font.glyphs.clear();
  if (size == 0) {
    error = "the file is empty";
    return false;
  }
  const int count = data[0];
  size_t at = 1;
  for (int code = 0; code < count; ++code) {
    // The offset never passes size, because each advance follows a check like this one, so the
    // unsigned subtraction cannot wrap.
    if (size - at < kGlyphHeaderBytes) {
      error = "glyph " + std::to_string(code) + " runs past the end of the file";
      return false;
    }
    GlyphBitmap glyph;
    glyph.width = ReadInt32(data + at);
    glyph.height = ReadInt32(data + at + 4);
    glyph.bearingX = ReadInt32(data + at + 8);
    glyph.bearingY = ReadInt32(data + at + 12);
    glyph.advance = std::max(ReadInt32(data + at + 16), 0);
    at += kGlyphHeaderBytes;
    if (!SideFits(glyph.width) || !SideFits(glyph.height)) {
      error = "glyph " + std::to_string(code) + " has a size of " + std::to_string(glyph.width) + " x " +
              std::to_string(glyph.height);
      return false;
    }
    // Both sides are already known to lie in 0 to 2048, so the product is at most 4,194,304. A
    // side of 0 gives an empty bitmap, which is accepted.
    const size_t bitmapBytes = size_t(glyph.width) * size_t(glyph.height);
    if (size - at < bitmapBytes) {
      error = "glyph " + std::to_string(code) + " runs past the end of the file";
      return false;
    }
    glyph.coverage.assign(data + at, data + at + bitmapBytes);
    at += bitmapBytes;
    font.glyphs.push_back(std::move(glyph));
  }
  return true;
}

std::vector<uint8_t> FontBytes(const FontData& font) {
  // The count has to fit the file's single leading byte, so glyphs from code 255 on are left out.
  const size_t count = std::min<size_t>(font.glyphs.size(), 255);
  std::vector<uint8_t> bytes{uint8_t(count)};
  for (size_t code = 0; code < count; ++code) {
    const GlyphBitmap& glyph = font.glyphs[code];
    AppendInt32(bytes, glyph.width);
    AppendInt32(bytes, glyph.height);
    AppendInt32(bytes, glyph.bearingX);
    AppendInt32(bytes, glyph.bearingY);
    AppendInt32(bytes, glyph.advance);
    bytes.insert(bytes.end(), glyph.coverage.begin(), glyph.coverage.end());
  }
  return bytes;
}

}  // namespace Framework
