// The asset tool's TrueType check on arbitrary bytes: whatever it passes must bake without the
// rasterizer reading outside the bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "FontBake.h"
#include "TrueTypeTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so a read past the end is caught by the sanitizers.
  const std::vector<unsigned char> bytes(data, data + size);
  std::string reason;
  if (!Assets::CheckTrueTypeTables(bytes.data(), bytes.size(), reason)) return 0;
  Framework::FontData font;
  Assets::BakeTrueTypeBytes(bytes, "input", 16, 128, font, reason);
  return 0;
}
