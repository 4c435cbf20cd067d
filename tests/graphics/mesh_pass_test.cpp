// The mesh pass's decisions that need no GL: culling boxes, the path a renderer takes, the
// transparent order and the shadow map's light matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "graphics/Camera.h"
#include "graphics/DebugDraw.h"
#include "graphics/MeshFile.h"
#include "graphics/MeshRenderer.h"
#include "graphics/MeshRendererPass.h"
#include "graphics/ShadowMap.h"

using namespace Framework;
using gmath::vec3;
using gmath::vec4;

namespace {

// The point goes in with w = 1, so the view's translation applies to it. The resulting w is
// dropped without a divide, which holds for views built from rotation and translation.
vec3 ViewPoint(const gmath::mat4& view, const vec3& world) {
  const vec4 p = view * vec4(world.x, world.y, world.z, 1.0f);
  return {p.x, p.y, p.z};
}

void ExpectNear(const vec3& actual, const vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Both corners are scaled by 2.4 about the model origin, not about the box's middle, before the
// renderer's own scale and position apply. Along x, 1 * 2.4 * 2 = 4.8 either side of 10. Along y,
// 3 * 2.4 = 7.2, while the minimum of 0 stays at 0. Along z, 2 * 2.4 * 0.5 = 2.4 either side of
// -5. Enlarging about the middle would have pushed the lower y below 0.
TEST(MeshPassCulling, BoxIsEnlargedAboutTheModelOriginThenScaledAndMoved) {
  BoundingBox box;
  box.minimum = {-1, 0, -2};
  box.maximum = {1, 3, 2};
  const CullingBox culling = MakeCullingBox(box, {2, 1, 0.5f}, {10, 0, -5});
  ExpectNear(culling.cornerA, {10 - 4.8f, 0, -5 - 2.4f}, 1e-5f);
  ExpectNear(culling.cornerB, {10 + 4.8f, 7.2f, -5 + 2.4f}, 1e-5f);
}

// A camera at the origin looking down -Z (identity view), 45 degrees, near 0.1, far 100.
TEST(MeshPassCulling, OnlySmallBoxesOutsideTheFrustumAreSkipped) {
  const gmath::mat4 projection = Perspective(0.785398f, 16.0f / 9.0f, 0.1f, 100.0f);
  const FrustumPlanes planes = Frustum::ExtractPlanes(projection, 0.1f, 100.0f);
  const gmath::mat4 view;
  struct Case {
    const char* name;
    vec3 centre;
    // The corners of a cube lie 2 * sqrt(3) * halfSize apart, about 3.46 times this value. The
    // limit of 5 therefore falls between 1.44 and 1.45, and a half size of 10 gives 34.6, which is
    // kept although it lies wholly behind the camera.
    float halfSize;  // of the culling box
    bool culled;
  };
  const Case cases[] = {
      {"small, in front", {0, 0, -10}, 1, false},
      {"small, behind", {0, 0, 10}, 1, true},
      {"small, far to the side", {60, 0, -10}, 1, true},
      {"small, beyond the far plane", {0, 0, -150}, 1, true},
      {"small, straddling the left plane", {-4.6f, 0, -10}, 1, false},
      {"just under 5 apart, behind", {0, 0, 10}, 1.44f, true},   // corners 4.99 apart
      {"just over 5 apart, behind", {0, 0, 10}, 1.45f, false},  // corners 5.02 apart
      {"large, behind", {0, 0, 30}, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vec3 extent{c.halfSize, c.halfSize, c.halfSize};
    EXPECT_EQ(IsCulled(planes, view, {c.centre - extent, c.centre + extent}), c.culled);
  }
}

TEST(MeshPassCulling, CornersAreTakenIntoViewSpaceFirst) {
  const gmath::mat4 projection = Perspective(0.785398f, 16.0f / 9.0f, 0.1f, 100.0f);
  const FrustumPlanes planes = Frustum::ExtractPlanes(projection, 0.1f, 100.0f);
  // Eye at (0, 0, 20) looking back towards the origin along -Z: a box at the origin is in view,
  // one at (0, 0, 30) is behind.
  const gmath::mat4 view = gmath::LookAt({0, 0, 20}, {0, 0, 0}, {0, 1, 0});
  // With the eye at z = 20, the first box's centre lands at view z = -20 and the second's at +10.
  // The corners are 3.46 apart, under the limit of 5, so size alone does not keep either box.
  const vec3 extent{1, 1, 1};
  EXPECT_FALSE(IsCulled(planes, view, {vec3(0, 0, 0) - extent, vec3(0, 0, 0) + extent}));
  EXPECT_TRUE(IsCulled(planes, view, {vec3(0, 0, 30) - extent, vec3(0, 0, 30) + extent}));
}

// An alpha below 1 makes a renderer transparent whatever its shader, and 1.5 still counts as
// opaque. Flash shading is transparent even at alpha 1. Numbers that name no mode, such as 7 and
// -1, take the opaque Phong path.
TEST(MeshPassDispatch, ShadingModeAndAlphaChooseThePath) {
  struct Case {
    int shader;
    float alpha;
    MeshPath path;
    bool flashWhenTransparent;
  };
  const Case cases[] = {
      {kShadingPhong, 1.0f, MeshPath::kOpaquePhong, false},
      {kShadingFlat, 1.0f, MeshPath::kOpaquePhong, true},
      {kShadingAnimatedPhong, 1.0f, MeshPath::kOpaquePhong, true},
      {kShadingFlash, 1.0f, MeshPath::kTransparent, true},
      {kShadingPbr, 1.0f, MeshPath::kOpaquePbr, true},
      {kShadingPbr, 0.99f, MeshPath::kTransparent, true},
      {kShadingPhong, 0.5f, MeshPath::kTransparent, false},
      {kShadingFlat, 0.0f, MeshPath::kTransparent, true},
      {7, 1.0f, MeshPath::kOpaquePhong, true},
      {-1, 1.0f, MeshPath::kOpaquePhong, true},
      {kShadingPhong, 1.5f, MeshPath::kOpaquePhong, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shader " << c.shader << " alpha " << c.alpha);
    EXPECT_EQ(ChooseMeshPath(c.shader, c.alpha), c.path);
    // This answer depends on the shader number alone, so it is checked on the opaque rows too. In
    // the table plain Phong is the one mode that keeps its own shading when transparent.
    EXPECT_EQ(DrawsWithFlashWhenTransparent(c.shader), c.flashWhenTransparent);
  }
}

TEST(MeshPassTransparency, SortsFarToNear) {
  MeshRenderer a, b, c, d;
  // The list holds pointers to the renderers, so they must outlive it. The four keys differ, which
  // leaves the order of equal distances untested.
  TransparentList list = {{&a, 1.0f}, {&b, 9.0f}, {&c, 4.0f}, {&d, 16.0f}};
  SortFarToNear(list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].renderer, &d);
  EXPECT_EQ(list[1].renderer, &b);
  EXPECT_EQ(list[2].renderer, &c);
  EXPECT_EQ(list[3].renderer, &a);
}

TEST(ShadowLightMatrices, LookFromTheFocusAlongTheLight) {
  struct Case {
    const char* name;
    vec4 direction;
    vec3 along;  // the unit direction the light view must look down
  };
  // Dividing (1, -1, -1) by its length, sqrt(3), gives components of about 0.577.
  const float third = 1.0f / std::sqrt(3.0f);
  const Case cases[] = {
      {"the start sun", {1, -1, -1, 0}, {third, -third, -third}},
      {"straight down: up falls back to +X", {0, -1, 0, 0}, {0, -1, 0}},
      {"straight up", {0, 2, 0, 0}, {0, 1, 0}},
      {"zero: taken as the start sun", {0, 0, 0, 0}, {third, -third, -third}},
  };
  const vec3 focus{3, -2, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LightMatrices m = ComputeLightMatrices(c.direction, focus);
    // A vertical direction is parallel to the usual up vector and a zero one has no length;
    // without their fallbacks, normalising would put NaN in the matrix.
    for (float element : m.lightSpace.m) ASSERT_TRUE(std::isfinite(element));
    // The focus maps to the view's origin, and a point 10 units along the light maps to z = -10,
    // since a view looks down its own -Z.
    ExpectNear(ViewPoint(m.view, focus), {0, 0, 0}, 1e-4f);
    ExpectNear(ViewPoint(m.view, focus + 10.0f * c.along), {0, 0, -10}, 1e-3f);
    // The volume's edges land on the clip cube's faces.
    const vec4 corner = m.projection * vec4(200, -200, -100, 1);
    ExpectNear({corner.x, corner.y, corner.z}, {1, -1, 1}, 1e-5f);
  }
}

TEST(ShadowVolume, CornersAndTwelveWhiteEdgesOfTheVolume) {
  const LightMatrices m = ComputeLightMatrices({1, -1, -1, 0}, {5, 0, 5});
  std::set<std::tuple<int, int, int>> seen;
  for (const vec3& corner : ShadowVolumeCorners(m.view)) {
    const vec3 inView = ViewPoint(m.view, corner);
    // Going to world space and back leaves small errors. Rounding turns -199.9999 into -200, where
    // a plain cast would give -199. The set then ignores the order of the corners but loses an
    // entry if two coincide.
    seen.insert({int(std::lround(inView.x)), int(std::lround(inView.y)), int(std::lround(inView.z))});
  }
  const std::set<std::tuple<int, int, int>> expected = {
      {-200, -200, -100}, {-200, -200, 100}, {-200, 200, -100}, {-200, 200, 100},
      {200, -200, -100},  {200, -200, 100},  {200, 200, -100},  {200, 200, 100}};
  EXPECT_EQ(seen, expected);

  DebugDraw lines;
  QueueShadowVolume(lines, m.view);
  ASSERT_EQ(lines.LineCount(), 12u);
  int across = 0, along = 0;
  // Vertices come in pairs, one pair to a line. The view keeps lengths, so the 400 x 400 x 200
  // volume has eight edges of 400 (four along x, four along y) and four of 200 along the light.
  for (size_t i = 0; i < lines.Vertices().size(); i += 2) {
    const DebugVertex& from = lines.Vertices()[i];
    const DebugVertex& to = lines.Vertices()[i + 1];
    EXPECT_EQ(from.color, DebugDraw::PackColor(255, 255, 255, 255));
    const float length = std::sqrt(gmath::LengthSquared(vec3(to.x - from.x, to.y - from.y, to.z - from.z)));
    if (std::fabs(length - 400.0f) < 1e-2f) ++across;
    if (std::fabs(length - 200.0f) < 1e-2f) ++along;
  }
  EXPECT_EQ(across, 8);
  EXPECT_EQ(along, 4);
}

}  // namespace
