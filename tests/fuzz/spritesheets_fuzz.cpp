// The sprite-sheet table reader on arbitrary text: the entries it keeps write back to a table
// that reads to the same entries and writes byte for byte the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/SpriteTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Framework::SheetTableEntry> entries, again;
  std::string error;
  Framework::ParseSheetTable(text, entries, error);
  const std::string written = Framework::FormatSheetTable(entries);
  if (!Framework::ParseSheetTable(written, again, error) || again != entries) std::abort();
  if (Framework::FormatSheetTable(again) != written) std::abort();
  return 0;
}
