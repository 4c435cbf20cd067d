/*
 * Shows video by keeping the latest frame in one GL texture and drawing it on a quad. Initialize
 * comes first, with a GL context current; UploadFrame then fills the texture that Draw samples.
 * Release deletes the GL objects and zeroes their handles.
 */
#include "graphics/VideoQuad.h"

#include "core/Logger.h"
#include "graphics/ShaderProgram.h"

namespace Framework {

namespace {

// x, y, u, v as a triangle strip; the texture's first row is the top of the picture.
constexpr float kQuadVertices[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
constexpr GLsizei kVertexStride = 4 * sizeof(float);

}  // namespace

// The result speaks for the program only. The buffers are created either way, so Release is still
// needed after a false.
bool VideoQuad::Initialize() {
  glGenVertexArrays(1, &mVertexArray);
  glBindVertexArray(mVertexArray);
  glGenBuffers(1, &mVertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof kQuadVertices, kQuadVertices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
  glEnableVertexAttribArray(1);
  // Each vertex takes 16 bytes, with x, y at offset 0 and u, v at offset 8. GL reads the pointer
  // as an offset into the bound buffer.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<const void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  const bool loaded = LoadShaderProgram(mProgram, "Resources/Shaders/video.vert", "Resources/Shaders/video.frag");
  LogLine(loaded ? "Loaded video shader\n" : "Failed to load video shader\n");
  return loaded;
}

void VideoQuad::UploadFrame(int width, int height, const uint8_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return;
  if (mTexture != 0 && (width != mTextureWidth || height != mTextureHeight)) {
    glDeleteTextures(1, &mTexture);
    mTexture = 0;
  }
  if (mTexture == 0) {
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels);
    mTextureWidth = width;
    mTextureHeight = height;
  } else {
    // Same size as the last frame, so the existing storage is overwritten instead of allocated
    // again.
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void VideoQuad::Draw() {
  if (!UseProgram(mProgram)) return;
  glBindVertexArray(mVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
  glActiveTexture(GL_TEXTURE0);
  // The sampler value 0 means texture unit 0, the unit made active above and given the frame
  // below.
  SetUniformInt("image", 0);
  glBindTexture(GL_TEXTURE_2D, mTexture);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void VideoQuad::Release() {
  if (mTexture) glDeleteTextures(1, &mTexture);
  if (mVertexBuffer) glDeleteBuffers(1, &mVertexBuffer);
  if (mVertexArray) glDeleteVertexArrays(1, &mVertexArray);
  if (mProgram) glDeleteProgram(mProgram);
  // Zero marks an object as absent, so a second Release deletes nothing and the next UploadFrame
  // creates a fresh texture.
  mTexture = mVertexBuffer = mVertexArray = mProgram = 0;
  mTextureWidth = mTextureHeight = 0;
}

}  // namespace Framework
