/*
 * Draws a round glow in one colour and saves it as a compressed texture with smaller levels.
 * GlowCommand checks the numbers, GlowImage fills the pixels, CompressWithMips builds the levels,
 * and the DDS writer stores them. The status is 2 for bad arguments, 1 for a failed write and 0 on
 * success.
 */
#include "Glow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "MipChain.h"
#include "graphics/TextureFile.h"

namespace Assets {
namespace {

constexpr int kSmallestGlow = 4;
constexpr int kLargestGlow = 1024;

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // The range limits also catch overflow, since strtol then returns the largest or smallest long.
  // The 0 to 255 limit is what lets the channels be narrowed to bytes later.
  if (text.empty() || *end != '\0' || parsed < low || parsed > high) return false;
  value = int(parsed);
  return true;
}

}  // namespace

std::vector<uint8_t> GlowImage(int size, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
  const float centre = 0.5f * float(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distances run from pixel centres, in units of the half size. At size 4, pixel (1, 1) has
      // dx = dy = -0.25, a distance of 0.354 and a falloff of 0.646.
      const float dx = (float(x) + 0.5f - centre) / centre, dy = (float(y) + 0.5f - centre) / centre;
      const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* pixel = &rgba[4 * (size_t(y) * size_t(size) + size_t(x))];
      // The colour is written even where alpha is 0, so averaging neighbours for smaller levels
      // leaves it unchanged.
      pixel[0] = r;
      pixel[1] = g;
      pixel[2] = b;
      // Squaring makes the edge fade out gently: a falloff of 0.646 gives alpha 107.
      pixel[3] = uint8_t(std::lround(255.0f * falloff * falloff));
    }
  }
  return rgba;
}

int GlowCommand(const std::vector<std::string>& args) {
  int channels[3] = {}, size = 0;
  const bool parsed = args.size() == 6 && ParseNumber(args[1], 0, 255, channels[0]) &&
                      ParseNumber(args[2], 0, 255, channels[1]) && ParseNumber(args[3], 0, 255, channels[2]) &&
                      ParseNumber(args[4], kSmallestGlow, kLargestGlow, size);
  if (!parsed) {
    std::fprintf(stderr, "orx-assets: glow takes R G B (0 to 255) SIZE (%d to %d) OUT.dds\n", kSmallestGlow,
                 kLargestGlow);
    return 2;
  }
  const std::vector<uint8_t> pixels = GlowImage(size, uint8_t(channels[0]), uint8_t(channels[1]), uint8_t(channels[2]));
  const Framework::TextureData texture = CompressWithMips(pixels.data(), size, size, Framework::TextureFormat::DXT5);
  std::string error;
  if (!Framework::WriteDDSFile(args[5], texture, error)) {
    std::fprintf(stderr, "orx-assets: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %d x %d glow, %zu levels\n", args[5].c_str(), size, size, texture.levels.size());
  return 0;
}

}  // namespace Assets
