/*
 * Builds a sphere as a grid of rows and columns and makes its triangles face outwards.
 * MakeSphereMesh leaves winding and the collapsed triangles at the poles to OrientOutwards, which
 * rewrites the index list and leaves the vertices as they are.
 */
#include "Shapes.h"

#include <cmath>

namespace Assets {

using gmath::vec3;

void OrientOutwards(Framework::MeshData& mesh) {
  std::vector<uint32_t> kept;
  kept.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const vec3& pa = mesh.vertices[a].position;
    const vec3& pb = mesh.vertices[b].position;
    const vec3& pc = mesh.vertices[c].position;
    const vec3 facing = gmath::Cross(pb - pa, pc - pa);
    // The squared length is that of twice the area, so this drops triangles smaller than about
    // 5e-7.
    if (gmath::LengthSquared(facing) < 1e-12f) continue;
    // The sum of the corners points from the origin towards the triangle's centre; only its sign
    // against the normal matters, so it is not divided by 3. Swapping two corners reverses the
    // winding.
    if (gmath::Dot(facing, pa + pb + pc) < 0) std::swap(b, c);
    kept.insert(kept.end(), {a, b, c});
  }
  mesh.indices = std::move(kept);
}

Framework::MeshData MakeSphereMesh(int slices, int stacks) {
  constexpr float kPi = 3.14159265358979f;
  Framework::MeshData mesh;
  mesh.name = "sphere";
  for (int stack = 0; stack <= stacks; ++stack) {
    const float polar = kPi * float(stack) / float(stacks);  // 0 at the north pole
    // One column more than slices, because the seam needs both u = 0 and u = 1. Both counts must
    // be at least 1 for the divisions.
    for (int slice = 0; slice <= slices; ++slice) {
      const float around = 2 * kPi * float(slice) / float(slices);
      // The seam column repeats the first one exactly, so the sphere has no crack.
      const float cosAround = slice == slices ? 1.0f : std::cos(around);
      const float sinAround = slice == slices ? 0.0f : std::sin(around);
      const vec3 point{std::sin(polar) * cosAround, std::cos(polar), std::sin(polar) * sinAround};
      const vec3 position = stack == 0 ? vec3{0, 1, 0} : stack == stacks ? vec3{0, -1, 0} : point;
      // On a unit sphere about the origin the position is also the normal.
      mesh.vertices.push_back({position, position, {float(slice) / float(slices), 1.0f - float(stack) / float(stacks)}});
      mesh.bounds.Extend(position);
    }
  }
  const uint32_t row = uint32_t(slices + 1);
  for (uint32_t stack = 0; stack < uint32_t(stacks); ++stack) {
    for (uint32_t slice = 0; slice < uint32_t(slices); ++slice) {
      const uint32_t topLeft = stack * row + slice, bottomLeft = topLeft + row;
      mesh.indices.insert(mesh.indices.end(), {topLeft, bottomLeft, bottomLeft + 1, topLeft, bottomLeft + 1, topLeft + 1});
    }
  }
  // Next to each pole one triangle of every quad has two corners at the same point and is dropped.
  // With 8 slices and 4 stacks, 64 triangles become 48.
  OrientOutwards(mesh);
  return mesh;
}

}  // namespace Assets
