/*
 * Turns a frame number on a gridded texture into texture coordinates, a four-vertex quad and a
 * draw call. The sheet stores only pixel sizes; columns, rows and texture steps are derived from
 * them on demand. DrawFrame gets its quad through FrameQuadVertices and FrameTextureRect, then
 * streams it into the sheet's own buffer. It draws nothing until CreateSheetBuffers has run, and
 * the GL functions need a current context.
 */
#include "graphics/SpriteSheet.h"

#include "graphics/ShaderProgram.h"

namespace Framework {

namespace {

const gmath::vec3 kSpriteEmissive{1.0f, 0.0f, 0.5f};

bool HasGrid(int frameSize, int textureSize) { return frameSize > 0 && textureSize > 0 && frameSize <= textureSize; }

// Floored modulo and division, so a negative frame number stays on the grid.
int FlooredModulo(int value, int divisor) {
  const int remainder = value % divisor;
  return remainder < 0 ? remainder + divisor : remainder;
}

}  // namespace

int SheetColumns(const SpriteSheet& sheet) {
  return HasGrid(sheet.mFrameWidth, sheet.mTextureWidth) ? sheet.mTextureWidth / sheet.mFrameWidth : 1;
}

int SheetRows(const SpriteSheet& sheet) {
  return HasGrid(sheet.mFrameHeight, sheet.mTextureHeight) ? sheet.mTextureHeight / sheet.mFrameHeight : 1;
}

bool SetSheetGrid(SpriteSheet& sheet, int columns, int rows) {
  if (columns < 1 || rows < 1) return false;
  if (sheet.mTextureWidth > 0 && columns > sheet.mTextureWidth) return false;
  if (sheet.mTextureHeight > 0 && rows > sheet.mTextureHeight) return false;
  // Whole-pixel division drops the remainder: 100 pixels in 3 columns gives frames 33 wide, with
  // one pixel left over. A texture of size 0 gives 0 here, which HasGrid later treats as no grid.
  sheet.mFrameWidth = sheet.mTextureWidth / columns;
  sheet.mFrameHeight = sheet.mTextureHeight / rows;
  return true;
}

FrameRect FrameTextureRect(const SpriteSheet& sheet, int frame) {
  const bool gridX = HasGrid(sheet.mFrameWidth, sheet.mTextureWidth);
  const bool gridY = HasGrid(sheet.mFrameHeight, sheet.mTextureHeight);
  const float uStep = gridX ? float(sheet.mFrameWidth) / float(sheet.mTextureWidth) : 1.0f;
  const float vStep = gridY ? float(sheet.mFrameHeight) / float(sheet.mTextureHeight) : 1.0f;
  const int columns = SheetColumns(sheet);
  const int column = FlooredModulo(frame, columns);
  // Subtracting the column first makes the division exact, so negative frames floor as well. With
  // 4 columns, frame 6 is column 2, row 1, and frame -1 is column 3, row -1.
  const int row = (frame - column) / columns;
  FrameRect rect;
  rect.uMin = float(column) * uStep;
  rect.vMin = float(row) * vStep;
  rect.uMax = rect.uMin + uStep;
  rect.vMax = rect.vMin + vStep;
  return rect;
}

std::array<float, 16> FrameQuadVertices(const SpriteSheet& sheet, float halfWidth, float halfHeight, int frame) {
  const FrameRect r = FrameTextureRect(sheet, frame);
  const float w = halfWidth, h = halfHeight;
  // v grows downwards, so the bottom vertices (-h) take vMax and the top ones vMin.
  return {-w, -h, r.uMin, r.vMax, w, -h, r.uMax, r.vMax, -w, h, r.uMin, r.vMin, w, h, r.uMax, r.vMin};
}

void CreateSheetBuffers(SpriteSheet& sheet) {
  glGenVertexArrays(1, &sheet.mVertexArray);
  glBindVertexArray(sheet.mVertexArray);
  glGenBuffers(1, &sheet.mVertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, sheet.mVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  // A vertex is four floats, 16 bytes, with u, v starting 8 bytes in. This call records the buffer
  // bound at that moment, so the bind has to come first.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
  glBindVertexArray(0);
}

void ReleaseSheetBuffers(SpriteSheet& sheet) {
  if (sheet.mVertexArray != 0) glDeleteVertexArrays(1, &sheet.mVertexArray);
  if (sheet.mVertexBuffer != 0) glDeleteBuffers(1, &sheet.mVertexBuffer);
  // The zeroed names make a second release do nothing and DrawFrame return early.
  sheet.mVertexArray = sheet.mVertexBuffer = 0;
}

void DrawFrame(const SpriteSheet& sheet, GLuint texture, const gmath::vec3& position, float halfWidth,
               float halfHeight, int frame) {
  if (sheet.mVertexArray == 0) return;
  const std::array<float, 16> vertices = FrameQuadVertices(sheet, halfWidth, halfHeight, frame);
  glBindVertexArray(sheet.mVertexArray);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // A vertex array does not keep the GL_ARRAY_BUFFER binding, so the upload needs it set again.
  glBindBuffer(GL_ARRAY_BUFFER, sheet.mVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(), GL_STREAM_DRAW);
  SetUniformInt("image", 0);
  SetUniformVec3("emissive", kSpriteEmissive);
  SetUniformVec3("worldPos", position);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace Framework
