#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"

namespace Framework {

// One end of a debug line, as the GL buffer holds it (16 bytes): position, then the colour's
// bytes red, green, blue, alpha.
struct DebugVertex {
  float x, y, z;
  uint32_t color;
};
static_assert(sizeof(DebugVertex) == 16);

// The frame's list of coloured debug lines. Anything may queue lines during a frame; the
// graphics frame draws the list and empties it. This is the list itself, which needs no GL.
class DebugDraw {
 public:
  // Four bytes in the order red, green, blue, alpha (0xFF00FF00 is opaque green).
  static uint32_t PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  void AddLine(const gmath::vec3& start, const gmath::vec3& end, uint32_t color);
  void AddArrow(const gmath::vec3& start, const gmath::vec3& direction, float length, uint32_t color);
  // Circles about the three axes and one facing the camera.
  void AddSphere(const gmath::vec3& centre, float radius, uint32_t color);
  void AddBox(const gmath::vec3& minimum, const gmath::vec3& maximum, uint32_t color);
  void AddCircle(const gmath::vec3& centre, const gmath::vec3& normal, float radius, uint32_t color);

  // The camera position spheres turn their outline towards (set by the graphics frame).
  void SetCameraPosition(const gmath::vec3& position) { mCameraPosition = position; }
  void Clear() { mVertices.clear(); }
  // Whether this frame's list will be drawn, for lines that are only worth queuing when seen.
  // The graphics system answers; with no one to ask, the list counts as drawn.
  bool LinesDrawn() const { return !mDrawnQuery || mDrawnQuery(); }
  void SetDrawnQuery(bool (*query)()) { mDrawnQuery = query; }
  const std::vector<DebugVertex>& Vertices() const { return mVertices; }
  size_t LineCount() const { return mVertices.size() / 2; }

 private:
  void AddSegments(const gmath::vec3& centre, const gmath::vec3& axis, float radius, uint32_t color);

  std::vector<DebugVertex> mVertices;
  gmath::vec3 mCameraPosition;
  bool (*mDrawnQuery)() = nullptr;
};

// The engine's debug line list; the graphics system draws and empties it every frame.
extern DebugDraw gDebugDraw;

}  // namespace Framework
