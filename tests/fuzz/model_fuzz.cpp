// A .modl text parsed; a mesh that was read formats, parses and formats back to the same text.
#include <string_view>

#include "FuzzSupport.h"
#include "graphics/MeshFile.h"

using namespace Framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MeshData mesh;
  std::string error;
  if (!ParseModelText(std::string_view(reinterpret_cast<const char*>(data), size), mesh, error)) return 0;
  const std::string text = FormatModelText(mesh);
  MeshData again;
  OrxFuzz::Check(ParseModelText(text, again, error), "a formatted mesh did not parse");
  OrxFuzz::Check(FormatModelText(again) == text, "format, parse, format gave other text");
  return 0;
}
