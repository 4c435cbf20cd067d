// The 2D-animation table reader on arbitrary text: the animations it keeps write back to a
// table that reads to the same animations and writes byte for byte the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/SpriteTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Framework::Animation2DTableEntry> entries, again;
  std::string error;
  Framework::ParseAnimation2DTable(text, entries, error);
  const std::string written = Framework::FormatAnimation2DTable(entries);
  if (!Framework::ParseAnimation2DTable(written, again, error) || again != entries) std::abort();
  if (Framework::FormatAnimation2DTable(again) != written) std::abort();
  return 0;
}
