#pragma once
#include <GL/glew.h>

#include <array>

#include "math/gmath.h"

namespace Framework {

// A DDS texture cut into equal frames, numbered row by row from the top-left cell. A new sheet
// is one frame covering the whole texture.
struct SpriteSheet {
  int mFrameWidth = 0, mFrameHeight = 0;      // pixels
  int mTextureWidth = 0, mTextureHeight = 0;  // pixels; 0 for a texture that did not load
  int mTextureIndex = -1;                     // the sheet's texture in the TextureLibrary
  GLuint mVertexArray = 0, mVertexBuffer = 0;
};

// One frame's texture coordinates.
struct FrameRect {
  float uMin = 0, vMin = 0, uMax = 1, vMax = 1;
};

// The grid the sheet is cut into. A sheet whose frame is empty or larger than its texture (a
// texture of size 0, say) counts as one frame, so no caller divides by zero.
int SheetColumns(const SpriteSheet& sheet);
int SheetRows(const SpriteSheet& sheet);

// Cuts the sheet into columns x rows frames. Refused (false, grid unchanged) below 1 or above
// the texture's size, where a frame would be empty; a texture of size 0 takes any grid, and its
// frames stay empty.
bool SetSheetGrid(SpriteSheet& sheet, int columns, int rows);

// Frame n's texture coordinates: column n mod columns, row n / columns, v growing downwards.
FrameRect FrameTextureRect(const SpriteSheet& sheet, int frame);

// The four (x, y, u, v) vertices of frame n as a triangle strip about the sprite's centre:
// bottom-left, bottom-right, top-left, top-right.
std::array<float, 16> FrameQuadVertices(const SpriteSheet& sheet, float halfWidth, float halfHeight, int frame);

// GL side: the sheet's own vertex array and stream buffer (attribute 0 = x, y; 1 = u, v).
void CreateSheetBuffers(SpriteSheet& sheet);
void ReleaseSheetBuffers(SpriteSheet& sheet);

// Draws frame n as a quad with the program in use: "image" 0, "emissive", "worldPos".
void DrawFrame(const SpriteSheet& sheet, GLuint texture, const gmath::vec3& position, float halfWidth,
               float halfHeight, int frame);

}  // namespace Framework
