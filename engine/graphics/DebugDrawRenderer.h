#pragma once
#include <GL/glew.h>

#include "graphics/DebugDraw.h"
#include "math/gmath.h"

namespace Framework {

// The GL side of the debug line list: its program and one stream buffer that is re-specified
// with the list's size at every draw.
class DebugDrawRenderer {
 public:
  static constexpr int kInitialCapacity = 8000;  // vertices the buffer is first allocated for

  // Loads "Resources/Shaders/debug.vert"/".frag" and makes the buffers; on failure logs
  // "Failed to load debug shader\n" and makes nothing (Render then draws nothing).
  bool Initialize();
  // Draws every vertex of the list as GL_LINES with the stored view and projection; an empty
  // list issues no draw call.
  void Render(const DebugDraw& lines);
  void Release();

  bool IsReady() const { return mVertexArray != 0; }
  int LastVertexCount() const { return mLastVertexCount; }

  gmath::mat4 mView;
  gmath::mat4 mProjection;

 private:
  GLuint mVertexArray = 0;
  GLuint mVertexBuffer = 0;
  GLuint mProgram = 0;
  int mLastVertexCount = 0;
};

}  // namespace Framework
