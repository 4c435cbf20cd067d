#pragma once
#include <cstdint>
#include <vector>

namespace Assets {

// A sprite sheet of columns x rows cells of cellSize pixels, each cell filled with a colour of
// its own (cycling through eight) and, when numbered, its frame number in black digits. Rows run
// from the top of the image, which is the first row in memory, as the sheet's frames count.
std::vector<uint8_t> SpriteSheetImage(int columns, int rows, int cellSize, bool numbered);

// The fill colour of frame n (RGBA).
void SpriteCellColour(int frame, uint8_t rgba[4]);

}  // namespace Assets
