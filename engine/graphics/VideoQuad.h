#pragma once
#include <GL/glew.h>

#include <cstdint>

namespace Framework {

// The renderer's end of video playback: one texture that takes each decoded frame, drawn on a
// quad over the whole target that is bound.
class VideoQuad {
 public:
  // The quad's buffers and the video program; true when the program loaded. Logged either way.
  bool Initialize();
  // width x height BGR pixels, rows packed. The first frame creates the texture; a frame of
  // another size re-creates it, so a later video never shows through an old one's edges.
  void UploadFrame(int width, int height, const uint8_t* pixels);
  // Draws the texture over the viewport of the bound draw framebuffer.
  void Draw();
  void Release();

  GLuint mTexture = 0;
  GLuint mVertexArray = 0;
  GLuint mVertexBuffer = 0;
  GLuint mProgram = 0;
  int mTextureWidth = 0;
  int mTextureHeight = 0;
};

}  // namespace Framework
