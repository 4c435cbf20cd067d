#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Generated images for the sample content, as RGBA rows of width x height pixels.
namespace Assets {

struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

inline void PutPixel(std::vector<uint8_t>& rgba, int width, int x, int y, const Colour& c) {
  uint8_t* p = &rgba[4 * (size_t(y) * size_t(width) + size_t(x))];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

inline Colour Scaled(const Colour& c, int percent) {
  auto channel = [percent](uint8_t v) { return uint8_t(std::min(255, v * percent / 100)); };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// `cells` squares a side, alternating the two colours, the bottom-left square in the first.
inline std::vector<uint8_t> CheckerImage(int width, int height, int cells, const Colour& first, const Colour& second) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int column = x * cells / width, row = y * cells / height;
      PutPixel(rgba, width, x, y, (column + row) % 2 == 0 ? first : second);
    }
  }
  return rgba;
}

// A crate side: planks of the first colour with darker seams, framed by the second colour,
// with a diagonal brace of the frame colour.
inline std::vector<uint8_t> CrateImage(int width, int height, const Colour& planks, const Colour& frame) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  const int border = std::max(1, width / 8);
  const int plankHeight = std::max(2, height / 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool onFrame = x < border || y < border || x >= width - border || y >= height - border;
      const bool onBrace = std::abs(x * height - y * width) < border * std::max(width, height);
      const bool onSeam = y % plankHeight == 0;
      Colour c = onFrame || onBrace ? frame : (onSeam ? Scaled(planks, 60) : planks);
      if (!onFrame && !onBrace && (x * 7 + y * 3) % 11 == 0) c = Scaled(c, 90);  // a little grain
      PutPixel(rgba, width, x, y, c);
    }
  }
  return rgba;
}

}  // namespace Assets
