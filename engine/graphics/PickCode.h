#pragma once
#include <cstdint>

#include "math/gmath.h"

// The flat colour that id-buffer picking draws each renderer with: its pick number's low 24
// bits in red, green and blue. The clear colour (255, 255, 255) reads as kPickBackground,
// which no drawn renderer gets.
namespace Framework {

inline constexpr int kPickBackground = 0xFFFFFF;

inline gmath::vec4 PickColour(int pickNumber) {
  return {float(pickNumber & 255) / 255.0f, float((pickNumber >> 8) & 255) / 255.0f,
          float((pickNumber >> 16) & 255) / 255.0f, 1.0f};
}

inline int PickNumberFromBytes(uint8_t red, uint8_t green, uint8_t blue) {
  return int(red) + 256 * int(green) + 65536 * int(blue);
}

}  // namespace Framework
