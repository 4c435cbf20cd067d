/*
 * Breaks arrows, spheres, boxes and circles into coloured line segments and appends them to one
 * vertex list. Every shape ends in AddLine, which pushes two vertices, so the list stays a
 * sequence of whole lines; round shapes and arrow heads go through AddSegments first. No GL is
 * touched here: vertices pile up until Clear, and AddSphere reads the camera position that was set
 * before the call.
 */
#include "graphics/DebugDraw.h"

#include <cmath>

namespace Framework {

DebugDraw gDebugDraw;

namespace {

constexpr int kCircleSegments = 36;
constexpr float kCircleStep = 0.17453294f;  // 10 degrees
constexpr float kArrowHeadBack = 0.2f;
constexpr float kArrowHeadRadius = 0.05f;

gmath::vec3 Column(const gmath::mat3& m, int column) {
  // Matrices are stored column by column: column 1 is elements 3, 4 and 5.
  return {m[3 * column], m[3 * column + 1], m[3 * column + 2]};
}

}  // namespace

uint32_t DebugDraw::PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Red takes the lowest byte, so a little-endian machine stores the bytes in the order
  // DebugVertex promises. For example, (255, 0, 255, 255) packs to 0xFFFF00FF.
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

void DebugDraw::AddLine(const gmath::vec3& start, const gmath::vec3& end, uint32_t color) {
  mVertices.push_back({start.x, start.y, start.z, color});
  mVertices.push_back({end.x, end.y, end.z, color});
}

// 36 segments of 10 degrees about the axis, starting at centre + a * radius, with a and b the
// second and third columns of the axis' basis.
void DebugDraw::AddSegments(const gmath::vec3& centre, const gmath::vec3& axis, float radius, uint32_t color) {
  const gmath::mat3 basis = gmath::BasisFromDirection(axis);
  const gmath::vec3 a = Column(basis, 1);
  const gmath::vec3 b = Column(basis, 2);
  auto point = [&](int i) {
    const float angle = float(i) * kCircleStep;
    return centre + radius * (std::sin(angle) * b + std::cos(angle) * a);
  };
  // The last segment ends at 36 x 10 = 360 degrees, which closes the ring to within rounding.
  for (int i = 1; i <= kCircleSegments; ++i) AddLine(point(i - 1), point(i), color);
}

void DebugDraw::AddArrow(const gmath::vec3& start, const gmath::vec3& direction, float length, uint32_t color) {
  const gmath::vec3 tip = start + length * direction;
  AddLine(start, tip, color);
  // Normalising keeps the head 0.2 long, while the shaft scales with the direction's own length:
  // direction (0, 2, 0) and length 3 from the origin give a tip at y = 6 and a ring at y = 5.8.
  const gmath::vec3 ringCentre = tip - kArrowHeadBack * gmath::Normalize(direction);
  AddSegments(ringCentre, direction, kArrowHeadRadius, color);
  const gmath::mat3 basis = gmath::BasisFromDirection(direction);
  const gmath::vec3 a = kArrowHeadRadius * Column(basis, 1);
  const gmath::vec3 b = kArrowHeadRadius * Column(basis, 2);
  AddLine(ringCentre + a, tip, color);
  AddLine(ringCentre + b, tip, color);
  AddLine(ringCentre - a, tip, color);
  AddLine(ringCentre - b, tip, color);
}

void DebugDraw::AddSphere(const gmath::vec3& centre, float radius, uint32_t color) {
  AddSegments(centre, {1, 0, 0}, radius, color);
  AddSegments(centre, {0, 1, 0}, radius, color);
  AddSegments(centre, {0, 0, 1}, radius, color);
  AddSegments(centre, centre - mCameraPosition, radius, color);
}

void DebugDraw::AddBox(const gmath::vec3& lo, const gmath::vec3& hi, uint32_t color) {
  const gmath::vec3 p[4] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}};
  const gmath::vec3 q[4] = {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // The modulo closes each face, its last edge running from corner 3 to corner 0. Two faces and
  // four joining edges make 12 lines.
  for (int i = 0; i < 4; ++i) AddLine(p[i], p[(i + 1) % 4], color);
  for (int i = 0; i < 4; ++i) AddLine(q[i], q[(i + 1) % 4], color);
  for (int i = 0; i < 4; ++i) AddLine(p[i], q[i], color);
}

void DebugDraw::AddCircle(const gmath::vec3& centre, const gmath::vec3& normal, float radius, uint32_t color) {
  AddSegments(centre, normal, radius, color);
}

}  // namespace Framework
