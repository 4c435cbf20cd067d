/*
 * Copies the debug line list into a GL buffer and draws it with one call. Initialize has to
 * succeed before anything can be drawn, and the caller sets the public view and projection before
 * Render. Release deletes the objects and zeroes their handles, so calling it twice does no harm.
 */
#include "graphics/DebugDrawRenderer.h"

#include <cstddef>

#include "core/Logger.h"
#include "graphics/ShaderProgram.h"

namespace Framework {

bool DebugDrawRenderer::Initialize() {
  if (!LoadShaderProgram(mProgram, "Resources/Shaders/debug.vert", "Resources/Shaders/debug.frag")) {
    LogLine("Failed to load debug shader\n");
    return false;
  }
  glGenVertexArrays(1, &mVertexArray);
  glBindVertexArray(mVertexArray);
  glGenBuffers(1, &mVertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kInitialCapacity * sizeof(DebugVertex)), nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DebugVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  // GL_TRUE normalises the four colour bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DebugVertex),
                        reinterpret_cast<void*>(offsetof(DebugVertex, color)));
  glBindVertexArray(0);
  return true;
}

void DebugDrawRenderer::Render(const DebugDraw& lines) {
  // Reset first, so that every early return below reports zero vertices drawn.
  mLastVertexCount = 0;
  if (!UseProgram(mProgram)) return;
  SetUniformMatrix("view", mView);
  SetUniformMatrix("projection", mProjection);
  const std::vector<DebugVertex>& vertices = lines.Vertices();
  if (vertices.empty() || mVertexArray == 0) return;
  glBindVertexArray(mVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
  // glBufferData replaces the whole store, so a list longer than kInitialCapacity needs no
  // separate growth step.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(DebugVertex)), vertices.data(), GL_DYNAMIC_DRAW);
  glDrawArrays(GL_LINES, 0, GLsizei(vertices.size()));
  mLastVertexCount = int(vertices.size());
}

void DebugDrawRenderer::Release() {
  if (mVertexBuffer != 0) glDeleteBuffers(1, &mVertexBuffer);
  if (mVertexArray != 0) glDeleteVertexArrays(1, &mVertexArray);
  if (mProgram != 0) glDeleteProgram(mProgram);
  mVertexBuffer = mVertexArray = mProgram = 0;
}

}  // namespace Framework
