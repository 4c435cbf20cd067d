/*
 * Draws a sprite sheet into an RGBA buffer in memory. SpriteSheetImage walks the grid row by row,
 * fills each cell with the colour SpriteCellColour gives its frame, and lets DrawNumber put the
 * frame number on top if asked. All drawing goes through FillRect, which sets pixels one at a time
 * with PutPixel.
 */
#include "SpriteSheetImage.h"

#include <string>

#include "Patterns.h"

namespace Assets {

namespace {

// The number of entries must match the `frame % 8` in SpriteCellColour.
constexpr uint8_t kPalette[8][3] = {{230, 40, 40},  {40, 200, 60},  {50, 90, 230},  {240, 210, 40},
                                    {210, 60, 200}, {40, 200, 210}, {245, 140, 30}, {140, 90, 200}};

// Digits 0-9 on a 3 x 5 grid, one row of three bits per entry, top row first.
constexpr uint8_t kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

void FillRect(std::vector<uint8_t>& rgba, int width, int x0, int y0, int w, int h, const Colour& c) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) PutPixel(rgba, width, x, y, c);
}

// The number centred in the cell, each digit 3 x 5 blocks of `block` pixels with one block between.
void DrawNumber(std::vector<uint8_t>& rgba, int width, int cellX, int cellY, int cellSize, int number) {
  const std::string digits = std::to_string(number);
  const int count = int(digits.size());
  const int block = std::max(1, cellSize / (4 * count + 2));
  // Each digit takes 3 blocks plus a gap, less the gap after the last. For 12 in a 64 pixel cell,
  // block is 64 / 10 = 6, the text is 42 x 30, and it starts 11 pixels in and 17 down.
  const int textWidth = (4 * count - 1) * block, textHeight = 5 * block;
  const int left = cellX + (cellSize - textWidth) / 2, top = cellY + (cellSize - textHeight) / 2;
  const Colour ink{0, 0, 0, 255};
  for (int d = 0; d < count; ++d) {
    // The mask 4 >> column below tests the bits 4, 2 and 1 for the left, middle and right columns,
    // so a row value of 6 inks the first two.
    const uint8_t* rows = kDigitRows[digits[size_t(d)] - '0'];
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 3; ++column)
        if (rows[row] & (4 >> column))
          FillRect(rgba, width, left + (4 * d + column) * block, top + row * block, block, block, ink);
  }
}

}  // namespace

// `frame` must not be negative, as the remainder would then index before the palette.
void SpriteCellColour(int frame, uint8_t rgba[4]) {
  const uint8_t* colour = kPalette[frame % 8];
  rgba[0] = colour[0];
  rgba[1] = colour[1];
  rgba[2] = colour[2];
  rgba[3] = 255;
}

std::vector<uint8_t> SpriteSheetImage(int columns, int rows, int cellSize, bool numbered) {
  const int width = columns * cellSize, height = rows * cellSize;
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Frames count along a row first: with 4 columns, row 1, column 2 is frame 6.
      const int frame = row * columns + column;
      uint8_t c[4];
      SpriteCellColour(frame, c);
      FillRect(rgba, width, column * cellSize, row * cellSize, cellSize, cellSize, {c[0], c[1], c[2], c[3]});
      if (numbered) DrawNumber(rgba, width, column * cellSize, row * cellSize, cellSize, frame);
    }
  }
  return rgba;
}

}  // namespace Assets
