#pragma once
#include <stb/stb_image.h>

#include <string>
#include <vector>

#include "support/CommandRun.h"

// What the tests that run a hand-written level through our tools share: running a tool, one
// level object with its transform, and reading a screenshot back.
namespace OrxTest {

inline const std::string kBin = std::string(ORX_BINARY_DIR) + "/bin/";

// Runs one of our own tools with fixed arguments; true when it exits with 0.
inline bool RunTool(const std::string& command) { return RunCommand(command + " 2>&1").exitCode == 0; }

inline std::string Object(const std::string& name, const std::string& guid, const std::string& y, const std::string& z,
                   const std::string& components, int count) {
  return "<GameObject GameObjectName=\"" + name + "\" ComponentCount=\"" + std::to_string(count) +
         "\"><ObjectTag Value=\"0\"/><GUID Value=\"" + guid +
         "\"/><Active Value=\"true\"/><Parent Value=\"0\"/><Children/><Transform><Active Value=\"true\"/>"
         "<Translation X=\"0\" Y=\"" + y + "\" Z=\"" + z + "\"/><Scale X=\"1\" Y=\"1\" Z=\"1\"/>"
         "<Rotation M00=\"1\" M01=\"0\" M02=\"0\" M10=\"0\" M11=\"1\" M12=\"0\" M20=\"0\" M21=\"0\" M22=\"1\"/>"
         "</Transform>" + components + "</GameObject>";
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

inline Image Load(const std::string& path) {
  Image image;
  int channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
  if (!pixels) return image;
  image.rgb.assign(pixels, pixels + size_t(image.width) * size_t(image.height) * 3);
  stbi_image_free(pixels);
  return image;
}

// Pixels whose red stands well above their green and blue.
inline int RedPixels(const Image& image) {
  int count = 0;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    if (image.rgb[i] > image.rgb[i + 1] + 60 && image.rgb[i] > image.rgb[i + 2] + 60) ++count;
  return count;
}

}  // namespace OrxTest
