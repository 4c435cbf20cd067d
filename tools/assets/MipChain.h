/*
 * Builds the chain of ever smaller images for a texture and compresses each one. Every smaller
 * level is averaged from the uncompressed level before it, so compression losses do not add up
 * down the chain.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/TextureFile.h"

namespace Assets {

// The RGBA image at half the size (never below 1 x 1), each pixel the mean of the 2 x 2 pixels
// it covers (edges clamped).
inline std::vector<uint8_t> HalveImage(const std::vector<uint8_t>& rgba, int width, int height) {
  // Odd sizes round down, so a width of 5 becomes 2 and the last column is not sampled.
  const int halfWidth = std::max(1, width / 2), halfHeight = std::max(1, height / 2);
  std::vector<uint8_t> half(size_t(halfWidth) * size_t(halfHeight) * 4);
  for (int y = 0; y < halfHeight; ++y) {
    for (int x = 0; x < halfWidth; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp takes effect when a side is 1 pixel long: that row or column is then
            // counted twice, which keeps the divisor at 4.
            const int sourceX = std::min(2 * x + dx, width - 1), sourceY = std::min(2 * y + dy, height - 1);
            sum += rgba[4 * (size_t(sourceY) * size_t(width) + size_t(sourceX)) + size_t(channel)];
          }
        }
        // Adding 2 rounds to the nearest value: 10, 10, 11 and 11 sum to 42 and give 11. Four
        // times 255 still gives 255.
        half[4 * (size_t(y) * size_t(halfWidth) + size_t(x)) + size_t(channel)] = uint8_t((sum + 2) / 4);
      }
    }
  }
  return half;
}

// Compresses the image and every halved level down to 1 x 1.
inline Framework::TextureData CompressWithMips(const uint8_t* rgba, int width, int height,
                                               Framework::TextureFormat format) {
  Framework::TextureData texture = Framework::CompressDXT(rgba, width, height, format);
  if (texture.levels.empty()) return texture;
  std::vector<uint8_t> level(rgba, rgba + size_t(width) * size_t(height) * 4);
  int levelWidth = width, levelHeight = height;
  while (levelWidth > 1 || levelHeight > 1) {
    level = HalveImage(level, levelWidth, levelHeight);
    // These sizes must follow the rounding in HalveImage, as they describe the buffer it just
    // returned. An 8 x 2 image goes on to 4 x 1, 2 x 1 and 1 x 1.
    levelWidth = std::max(1, levelWidth / 2);
    levelHeight = std::max(1, levelHeight / 2);
    Framework::TextureData next = Framework::CompressDXT(level.data(), levelWidth, levelHeight, format);
    texture.levels.push_back(std::move(next.levels[0]));
  }
  return texture;
}

}  // namespace Assets
