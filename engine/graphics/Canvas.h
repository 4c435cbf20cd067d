#pragma once
#include <GL/glew.h>

#include <string>
#include <vector>

#include "math/gmath.h"

namespace Framework {

class TextureLibrary;

// One textured screen rectangle. Screen units run 0..1 from the bottom-left corner.
struct CanvasElement {
  std::string textureName;
  gmath::vec3 position;  // x, y in screen units; z depth
  gmath::vec2 scale;     // screen units
  float rotation = 0.0f;  // degrees, counter-clockwise about the screen normal
  gmath::vec4 colour;
};

// Screen rectangles queued during a frame, drawn once after the 3D passes and dropped.
class Canvas {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Builds the canvas program and the unit quad (needs GL).
  void Initialize();
  void Release();

  // Queues one rectangle for this frame. The list is reused between frames.
  void AddElement(const std::string& textureName, const gmath::vec3& position, const gmath::vec2& scale,
                  float rotation, const gmath::vec4& colour);
  // Draws the queued rectangles in order, blended and without depth test, then empties the
  // queue. An unknown texture name draws texture 0.
  void Draw(const TextureLibrary& textures);
  // Empties the queue without drawing (a frame that shows a video).
  void Clear() { mElementCount = 0; }

  int ElementCount() const { return mElementCount; }
  const CanvasElement& Element(int index) const { return mElements[size_t(index)]; }

  // translate(position) x rotate(rotation about z) x scale(scale.x, scale.y, 1).
  static gmath::mat4 ElementModel(const CanvasElement& element);
  // Orthographic over screen units: 0..1 both ways, near 0, far 10.
  static gmath::mat4 Projection();

  GLuint mProgram = 0;

 private:
  std::vector<CanvasElement> mElements;
  int mElementCount = 0;
  GLuint mVertexArray = 0, mVertexBuffer = 0;
};

}  // namespace Framework
