// A TGA file parsed; the image written raw and run-length encoded reads back pixel for pixel.
#include "FuzzSupport.h"
#include "graphics/TextureFile.h"

using namespace Framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextureData texture;
  std::string error;
  if (!ParseTGA(data, size, texture, error)) return 0;
  // Both encodings are written from the one parsed texture, so either writer is compared with the
  // same pixels, whichever encoding the input used.
  for (bool runLength : {false, true}) {
    const std::vector<uint8_t> file = FormatTGA(texture, runLength);
    TextureData again;
    OrxFuzz::Check(ParseTGA(file.data(), file.size(), again, error), "a formatted TGA file did not parse");
    // Size is compared as well as bytes, because a 2x8 and an 8x2 image hold equally many bytes.
    OrxFuzz::Check(again.width == texture.width && again.height == texture.height && again.format == texture.format,
                   "a TGA file read back at another size or format");
    OrxFuzz::Check(again.levels[0].bytes == texture.levels[0].bytes, "a TGA file read back with other pixels");
  }
  return 0;
}
