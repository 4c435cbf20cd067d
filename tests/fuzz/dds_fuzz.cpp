// A DDS file parsed; a texture that was read formats, parses and formats back to the same bytes.
#include "FuzzSupport.h"
#include "graphics/TextureFile.h"

using namespace Framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextureData texture;
  std::string error;
  if (!ParseDDS(data, size, texture, error)) return 0;
  const std::vector<uint8_t> file = FormatDDS(texture);
  TextureData again;
  OrxFuzz::Check(ParseDDS(file.data(), file.size(), again, error), "a formatted DDS file did not parse");
  OrxFuzz::Check(again.levels.size() == texture.levels.size(), "levels were lost on the way through a DDS file");
  OrxFuzz::Check(FormatDDS(again) == file, "format, parse, format gave other bytes");
  return 0;
}
