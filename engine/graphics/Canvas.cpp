/*
 * Draws queued textured rectangles with blending. AddElement fills a queue that Draw empties, so
 * elements have to be added again for each Draw. Initialize builds the shader and the shared quad
 * and must run first, with a current OpenGL context; elements differ only in their matrix, colour
 * and texture.
 */
#include "graphics/Canvas.h"

#include <cmath>

#include "core/Logger.h"
#include "graphics/ShaderProgram.h"
#include "graphics/TextureLibrary.h"

namespace Framework {

namespace {

constexpr float kDegreesToRadians = 0.0174533f;

}  // namespace

void Canvas::Initialize() {
  if (LoadShaderProgram(mProgram, "Resources\\Shaders\\canvas.vert", "Resources\\Shaders\\canvas.frag")) {
    LogLine("Loaded canvas shader\n");
  } else {
    LogLine("Failed to load canvas shader\n");
  }
  // Four corners of a unit square centred on the origin in X and Y, in triangle strip order; each
  // takes three floats, hence the stride of 12 bytes.
  const float quad[] = {-0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f};
  glGenVertexArrays(1, &mVertexArray);
  glBindVertexArray(mVertexArray);
  glGenBuffers(1, &mVertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<void*>(0));
  glBindVertexArray(0);
}

void Canvas::Release() {
  if (mVertexArray != 0) glDeleteVertexArrays(1, &mVertexArray);
  if (mVertexBuffer != 0) glDeleteBuffers(1, &mVertexBuffer);
  if (mProgram != 0) glDeleteProgram(mProgram);
  mVertexArray = mVertexBuffer = mProgram = 0;
}

void Canvas::AddElement(const std::string& textureName, const gmath::vec3& position, const gmath::vec2& scale,
                        float rotation, const gmath::vec4& colour) {
  // The list grows only when every slot is taken; slots filled before the last Draw are
  // overwritten.
  if (mElementCount == int(mElements.size())) mElements.emplace_back();
  mElements[size_t(mElementCount++)] = {textureName, position, scale, rotation, colour};
}

gmath::mat4 Canvas::ElementModel(const CanvasElement& element) {
  const float angle = element.rotation * kDegreesToRadians;
  const float c = std::cos(angle), s = std::sin(angle);
  gmath::mat4 model;
  // Scaling comes before rotation: at 90 degrees with scale (2, 1) the x axis becomes (0, 2) and
  // the y axis (-1, 0).
  model.at(0, 0) = c * element.scale.x;
  model.at(1, 0) = s * element.scale.x;
  model.at(0, 1) = -s * element.scale.y;
  model.at(1, 1) = c * element.scale.y;
  model[12] = element.position.x;
  model[13] = element.position.y;
  model[14] = element.position.z;
  return model;
}

// Positions are fractions of the viewport: an unrotated element of scale 1 at (0.5, 0.5) covers it
// fully.
gmath::mat4 Canvas::Projection() { return gmath::Ortho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 10.0f); }

void Canvas::Draw(const TextureLibrary& textures) {
  const int count = mElementCount;
  // Emptied before the early return, so the queue does not grow while nothing can be drawn.
  mElementCount = 0;
  if (count == 0 || mVertexArray == 0 || !UseProgram(mProgram)) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Without the depth test, later elements cover earlier ones.
  glDisable(GL_DEPTH_TEST);
  glActiveTexture(GL_TEXTURE0);
  SetUniformMatrix("projection", Projection());
  SetUniformMatrix("view", gmath::mat4());
  SetUniformInt("image", 0);
  glBindVertexArray(mVertexArray);
  for (int i = 0; i < count; ++i) {
    const CanvasElement& element = mElements[size_t(i)];
    const int texture = textures.Find(element.textureName);
    // A name the library does not find falls back to its texture 0.
    const Texture* bound = textures.Get(texture >= 0 ? texture : 0);
    SetUniformVec4("color", element.colour);
    glBindTexture(GL_TEXTURE_2D, bound ? bound->mName : 0);
    SetUniformMatrix("model", ElementModel(element));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace Framework
