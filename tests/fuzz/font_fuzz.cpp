// The glyph font reader on arbitrary bytes: whatever it keeps must write back and read again to
// the same glyphs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/FontFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Framework::FontData font;
  std::string error;
  Framework::ParseFontBytes(data, size, font, error);
  const std::vector<uint8_t> bytes = Framework::FontBytes(font);
  Framework::FontData again;
  if (!Framework::ParseFontBytes(bytes.data(), bytes.size(), again, error)) std::abort();
  if (again.glyphs.size() != font.glyphs.size() || Framework::FontBytes(again) != bytes) std::abort();
  return 0;
}
