/*
 * Checks the building of convex hulls and the collision of two of them by separating axes. Hulls
 * made from boxes, face lists or meshes are first examined as half-edge meshes; posed pairs then
 * go through CollidePolyhedra, and the manifold's points, separations and feature keys are
 * compared with values worked out by hand. The face and edge queries are also held against plain
 * searches written here from the definitions, and marked boxes against the same boxes without
 * their mark. Those comparisons ask for equal floats, so the order of arithmetic in the plain
 * searches matters. Random poses come from generators with fixed seeds.
 */
#include "physics/SeparatingAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Framework::ClipPlane;
using Framework::ClipVertex;
using Framework::CollidePolyhedra;
using Framework::kContactKeepDistance;
using Framework::ConvexHull;
using Framework::FeatureKey;
using Framework::HullFaceList;
using Framework::kNoFeature;
using Framework::kNoSeparation;
using Framework::Manifold;
using Framework::PhysicsTransform;
using gmath::mat3;
using gmath::vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 1e-4f;
const float kSqrt2 = std::sqrt(2.0f);

// Takes degrees, so a small literal is a very small turn: 0.2 is about 0.0035 radians.
mat3 Rotation(const vec3& axis, float degrees) { return gmath::RotationFromAxisAngle(axis, degrees * kPi / 180.0f); }
const vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// Position comes first here because the rotation is often left out; PhysicsTransform itself holds
// the rotation first.
PhysicsTransform Pose(const vec3& position, const mat3& rotation = mat3()) { return PhysicsTransform{rotation, position}; }

// Takes half extents: Box(vec3(1, 1, 1)) is 2 wide. BuildBox also sets the mark that IsBox reads,
// which Unmarked removes again.
ConvexHull Box(const vec3& halfExtents) {
  ConvexHull hull;
  ConvexHull::BuildBox(hull, halfExtents);
  return hull;
}

void ExpectNear(const vec3& actual, const vec3& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// Every vertex on or behind every face plane: the faces are wound outwards.
void ExpectConvexAndOutward(const ConvexHull& hull) {
  // Each face plane is tried against all vertices. Only an upper bound is set, since vertices
  // behind a plane may lie at any depth while those of the face itself lie on it.
  for (int f = 0; f < hull.FaceCount(); ++f) {
    // The normal must have unit length for the dot product minus the offset below to be a distance
    // that the tolerance fits.
    EXPECT_NEAR(gmath::LengthSquared(hull.planes[f].normal), 1.0f, kTolerance) << "face " << f;
    for (const vec3& v : hull.vertices)
      EXPECT_LE(gmath::Dot(hull.planes[f].normal, v) - hull.planes[f].offset, kTolerance) << "face " << f;
  }
}

// Twins pair as 2k / 2k + 1, every half-edge lies in a face loop that links both ways and
// closes, and consecutive half-edges share their vertex.
void ExpectClosedHalfEdgeMesh(const ConvexHull& hull) {
  for (int e = 0; e < hull.HalfEdgeCount(); ++e) {
    const Framework::HalfEdge& edge = hull.edges[e];
    // Flipping the lowest bit swaps 2k and 2k + 1, for example 6 and 7, so one formula holds for
    // both halves of an edge.
    EXPECT_EQ(edge.twin, e ^ 1);
    EXPECT_GE(edge.face, 0) << "half-edge " << e;
    // Fatal, because the next lines use this value as an index. It only leaves this helper,
    // though; the calling test goes on.
    ASSERT_GE(edge.next, 0);
    EXPECT_EQ(hull.edges[edge.next].prev, e);
    EXPECT_EQ(hull.edges[edge.next].face, edge.face);
    EXPECT_EQ(hull.edges[edge.next].origin, hull.EndVertex(e));
  }
}

// Ten-sided prism: 20 vertices, 12 faces, bottom face (index 0) in increasing angle.
// A prism over a regular polygon: sides + 2 faces.
HullFaceList RegularPrism(int sides, float radius, float halfHeight) {
  // Vertices 0 to sides - 1 form the bottom ring and sides to 2 * sides - 1 the top one, with
  // equal angles sides apart. Other tests rely on this order: they expect contact points to follow
  // the bottom vertices.
  HullFaceList list;
  for (int ring = 0; ring < 2; ++ring) {
    for (int i = 0; i < sides; ++i) {
      const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
      list.vertices.push_back(vec3(radius * std::cos(angle), ring == 0 ? -halfHeight : halfHeight, radius * std::sin(angle)));
    }
  }
  std::vector<int32_t> bottom, top;
  for (int i = 0; i < sides; ++i) {
    // Increasing angle runs from x towards z, which seen along y makes the bottom face look down.
    bottom.push_back(i);
    // The top ring is listed backwards to look up: with ten sides it reads 19, 18, down to 10.
    top.push_back(sides + (sides - 1 - i));
  }
  list.faces = {bottom, top};
  for (int i = 0; i < sides; ++i) {
    // The remainder closes the ring: with ten sides, side 9 joins vertex 9 to vertex 0.
    const int following = (i + 1) % sides;
    // Side 0 of a ten-sided prism is {0, 10, 11, 1}. It runs 1 to 0 where the bottom runs 0 to 1,
    // so every shared edge is used once in each direction, as twins need.
    list.faces.push_back({i, sides + i, sides + following, following});
  }
  return list;
}

HullFaceList DecagonPrism(float radius, float halfHeight) { return RegularPrism(10, radius, halfHeight); }

// One corner at the origin and one on each axis. Face 0 is {0, 2, 1}, not {0, 1, 2}, so that it
// looks along -z, away from vertex 3.
HullFaceList Tetrahedron() {
  HullFaceList list;
  list.vertices = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)};
  list.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  return list;
}

// ---- Hull building ----

TEST(ConvexHull, BoxHullHasItsVerticesFacesAndTwentyFourHalfEdges) {
  // Three different extents, so that a normal or offset put on the wrong axis shows.
  const vec3 h(1.0f, 2.0f, 3.0f);
  const ConvexHull box = Box(h);
  ASSERT_EQ(box.VertexCount(), 8);
  ASSERT_EQ(box.FaceCount(), 6);
  ASSERT_EQ(box.HalfEdgeCount(), 24);
  ExpectNear(box.vertices[0], vec3(1, 2, -3), "vertex 0");
  ExpectNear(box.vertices[6], vec3(-1, -2, 3), "vertex 6");

  // This face order is relied on further down, where index 0 means -x and index 3 means +y. In z
  // the positive face comes first, unlike in x and y.
  const vec3 normals[6] = {vec3(-1, 0, 0), vec3(1, 0, 0), vec3(0, -1, 0), vec3(0, 1, 0), vec3(0, 0, 1), vec3(0, 0, -1)};
  const float offsets[6] = {1, 1, 2, 2, 3, 3};
  for (int f = 0; f < 6; ++f) {
    ExpectNear(box.planes[f].normal, normals[f], "face " + std::to_string(f));
    EXPECT_NEAR(box.planes[f].offset, offsets[f], kTolerance);
    int loopLength = 0;
    // The walk starts on its own stopping edge, so the loopLength == 0 part is needed to let the
    // first pass through.
    for (int e = box.faceEdges[f]; loopLength == 0 || e != box.faceEdges[f]; e = box.edges[e].next) ++loopLength;
    EXPECT_EQ(loopLength, 4) << "face " << f;
  }
  ExpectClosedHalfEdgeMesh(box);
  ExpectConvexAndOutward(box);
}

TEST(ConvexHull, LargerHullsFitAndCloseUp) {
  ConvexHull prism;
  ASSERT_TRUE(ConvexHull::Build(prism, DecagonPrism(0.5f, 0.25f)));
  EXPECT_EQ(prism.VertexCount(), 20);
  EXPECT_EQ(prism.FaceCount(), 12);
  // Two faces of ten edges and ten of four: 20 + 40 = 60 half-edges, two for each of the 30 edges.
  EXPECT_EQ(prism.HalfEdgeCount(), 60);
  ExpectClosedHalfEdgeMesh(prism);
  ExpectConvexAndOutward(prism);

  ConvexHull tetrahedron;
  ASSERT_TRUE(ConvexHull::Build(tetrahedron, Tetrahedron()));
  EXPECT_EQ(tetrahedron.HalfEdgeCount(), 12);
  ExpectClosedHalfEdgeMesh(tetrahedron);
  ExpectConvexAndOutward(tetrahedron);
}

TEST(ConvexHull, BadFaceListsStopAndLeaveOnlyTheFacesBefore) {
  struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> faces;
  };
  // In each case face 0 is good, face 1 is bad and face 2 would be good by itself. In the first,
  // face 1 runs from 0 to 2 as face 0 already does, so that half-edge is taken.
  const Case cases[] = {
      {"edge used twice in one direction", {{0, 2, 1}, {0, 2, 3}, {1, 2, 3}}},
      {"face of two vertices", {{0, 2, 1}, {0, 1}, {1, 2, 3}}},
      {"vertex index out of range", {{0, 2, 1}, {0, 1, 7}, {1, 2, 3}}},
      {"negative vertex index", {{0, 2, 1}, {0, -1, 3}, {1, 2, 3}}},
      {"repeated vertex", {{0, 2, 1}, {0, 0, 3}, {1, 2, 3}}},
  };
  for (const Case& c : cases) {
    HullFaceList list = Tetrahedron();
    list.faces = c.faces;
    ConvexHull hull;
    EXPECT_FALSE(ConvexHull::Build(hull, list)) << c.name;
    // A failed build keeps one entry per listed face; the count alone doesn't tell that it
    // stopped. The face at fault and those after it hold -1 as their first edge.
    ASSERT_EQ(hull.FaceCount(), 3) << c.name;
    EXPECT_GE(hull.faceEdges[0], 0) << c.name;
    EXPECT_EQ(hull.faceEdges[1], -1) << c.name;
    EXPECT_EQ(hull.faceEdges[2], -1) << c.name;
    // Even the half-edges left by a failed build must start at one of the four vertices, so the
    // bad indices 7 and -1 must not get into the mesh.
    for (const Framework::HalfEdge& edge : hull.edges) {
      EXPECT_GE(edge.origin, 0) << c.name;
      EXPECT_LT(edge.origin, 4) << c.name;
    }
  }
}

TEST(ConvexHull, SupportTakesTheFirstFarthestVertex) {
  const ConvexHull box = Box(vec3(1, 1, 1));
  // All four top vertices have the dot product 1 with this direction, and the lowest index wins. A
  // stable choice keeps results repeatable from one call to the next.
  ExpectNear(ConvexHull::GetSupport(box, vec3(0, 1, 0)), box.vertices[0], "up: vertices 0, 1, 4, 5 tie");
  ExpectNear(ConvexHull::GetSupport(box, vec3(1, 1, 1)), box.vertices[4], "diagonal");
  // With no vertices there is no farthest one, and the zero vector is returned.
  ExpectNear(ConvexHull::GetSupport(ConvexHull{}, vec3(1, 0, 0)), vec3(0, 0, 0), "empty hull");
}

TEST(ConvexHull, MeshHullScalesVerticesAndMakesTriangles) {
  const HullFaceList tetrahedron = Tetrahedron();
  std::vector<int32_t> indices;
  // The tetrahedron's faces are triangles already, so laid end to end they make the 12 indices of
  // a mesh with four triangles.
  for (const auto& face : tetrahedron.faces) indices.insert(indices.end(), face.begin(), face.end());
  indices.push_back(0);  // an incomplete triangle is ignored

  ConvexHull hull;
  EXPECT_TRUE(ConvexHull::BuildFromMesh(hull, vec3(2, 3, 4), tetrahedron.vertices, indices));
  EXPECT_EQ(hull.FaceCount(), 4);
  // The scale applies per axis: vertex 3 at (0, 0, 1) takes the z factor 4.
  ExpectNear(hull.vertices[3], vec3(0, 0, 4), "scaled vertex");
  ExpectClosedHalfEdgeMesh(hull);
  ExpectConvexAndOutward(hull);

  ConvexHull empty;
  // Only the state of the hull is checked for an empty mesh; the returned value is left open.
  ConvexHull::BuildFromMesh(empty, vec3(1, 1, 1), {}, {});
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.HalfEdgeCount(), 0);
}

// ---- Separating-axis test ----

struct PairCase {
  const char* name;
  vec3 halfExtentsA;
  PhysicsTransform poseA;
  vec3 halfExtentsB;
  PhysicsTransform poseB;
  // Zero means the boxes are apart; the tests then stop after the count, and the fields below are
  // just filled in.
  uint32_t pointCount;
  vec3 normal;
  // Negative when the boxes overlap: unit boxes with centres 1.98 apart give 1.98 - 2 = -0.02.
  float separation;   // of every point
  float planeY;       // face contacts: the reference plane the points lie on
  float footprint;    // face contacts: points within |x|, |z| <= footprint
};

// Swapping changes only the order of the arguments, not the poses, so both calls describe the same
// scene. The normal points from the first hull passed to the second.
Manifold Collide(const PairCase& c, bool swapped = false) {
  const ConvexHull hullA = Box(c.halfExtentsA);
  const ConvexHull hullB = Box(c.halfExtentsB);
  Manifold manifold;
  if (swapped)
    CollidePolyhedra(manifold, c.poseB, hullB, c.poseA, hullA);
  else
    CollidePolyhedra(manifold, c.poseA, hullA, c.poseB, hullB);
  return manifold;
}

const vec3 kUnit(1, 1, 1);

// A box turned 45 degrees about y reaches 1.414 along x; with the other's 1 that is 2.414, short
// of the 2.5 between centres, so they are apart. Laid on top instead, the turned square and the
// straight one cut each other to an octagon, hence 8 points. In the last row the small box is A,
// and its bottom face at 1.24 - 0.25 = 0.99 is the reference plane.
const PairCase kFaceCases[] = {
    {"gap of 0.001 above", kUnit, Pose({0, 0, 0}), kUnit, Pose({0, 2.001f, 0}), 0, {}, 0, 0, 0},
    {"gap of 0.001 beside", kUnit, Pose({0, 0, 0}), kUnit, Pose({2.001f, 0.3f, 0}), 0, {}, 0, 0, 0},
    {"turned box apart", kUnit, Pose({0, 0, 0}), kUnit, Pose({2.5f, 0, 0}, Rotation(kY, 45)), 0, {}, 0, 0, 0},
    {"box resting on a box", kUnit, Pose({0, 0, 0}), kUnit, Pose({0, 1.98f, 0}), 4, kY, -0.02f, 1.0f, 1.0f},
    {"box resting shifted", kUnit, Pose({0, 0, 0}), kUnit, Pose({0.5f, 1.98f, -0.25f}), 4, kY, -0.02f, 1.0f, 1.0f},
    {"box turned 45 degrees on a box", kUnit, Pose({0, 0, 0}), kUnit, Pose({0, 1.98f, 0}, Rotation(kY, 45)), 8, kY,
     -0.02f, 1.0f, 1.0f},
    {"small box on a big one", kUnit, Pose({0, 0, 0}), vec3(0.25f, 0.25f, 0.25f), Pose({0.3f, 1.24f, -0.4f}), 4, kY,
     -0.01f, 1.0f, 1.0f},
    {"big box under a small one", vec3(0.25f, 0.25f, 0.25f), Pose({0.3f, 1.24f, -0.4f}), kUnit, Pose({0, 0, 0}), 4,
     vec3(0, -1, 0), -0.01f, 0.99f, 1.0f},
};

TEST(SeparatingAxis, FaceContactsClipToTheReferenceFace) {
  for (const PairCase& c : kFaceCases) {
    const Manifold manifold = Collide(c);
    // Fatal, since the loop below reads as many points as the manifold reports.
    ASSERT_EQ(manifold.pointCount, c.pointCount) << c.name;
    if (c.pointCount == 0) continue;
    ExpectNear(manifold.normal, c.normal, c.name);
    for (uint32_t i = 0; i < manifold.pointCount; ++i) {
      const vec3& p = manifold.points[i].position;
      // One value serves all points because the two faces are parallel in every row of this table.
      EXPECT_NEAR(manifold.separations[i], c.separation, kTolerance) << c.name << " point " << i;
      EXPECT_NEAR(p.y, c.planeY, kTolerance) << c.name << " point " << i;
      EXPECT_LE(std::fabs(p.x), c.footprint + kTolerance) << c.name << " point " << i;
      EXPECT_LE(std::fabs(p.z), c.footprint + kTolerance) << c.name << " point " << i;
    }
  }
}

// A touching contact passes a keep distance: points across a gap up to it stay, with their
// positive separation; a wider gap still parts the boxes, and a new contact passes none.
TEST(SeparatingAxis, KeepDistanceKeepsPointsAcrossASmallGap) {
  struct Case {
    const char* what;
    float gap;
    float keepDistance;
    uint32_t pointCount;
  };
  // The gap is added to the centre distance of 2, so it equals the expected separation of each
  // point. The third row takes twice the keep distance to lie clearly beyond it.
  const Case cases[] = {{"gap, nothing kept", 0.005f, 0.0f, 0},
                        {"gap within the keep distance", 0.005f, kContactKeepDistance, 4},
                        {"gap beyond the keep distance", 2.0f * kContactKeepDistance, kContactKeepDistance, 0},
                        {"overlap, nothing kept", -0.005f, 0.0f, 4}};
  const ConvexHull box = Box(kUnit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Manifold manifold;
    CollidePolyhedra(manifold, Pose({0, 0, 0}), box, Pose({0.5f, 2.0f + c.gap, 0}), box, c.keepDistance);
    ASSERT_EQ(manifold.pointCount, c.pointCount);
    // Tighter than kTolerance, as the gaps are only 0.005 and their sign matters.
    for (uint32_t i = 0; i < manifold.pointCount; ++i) EXPECT_NEAR(manifold.separations[i], c.gap, 1e-5f);
  }
  // A box tilted on its support keeps the lifted edge's points beside the sunk edge's.
  const PhysicsTransform tiltedPose = Pose({0, 1.999f, 0}, Rotation(kZ, 0.2f));
  // Turned by 0.2 degrees, the upper box has one bottom edge at 0.999 - 0.0035 = 0.9955 and the
  // other at 1.0025. Against the top face at y = 1 the first is sunk by 0.0045 and the second
  // lifted by 0.0025.
  Manifold tilted;
  CollidePolyhedra(tilted, Pose({0, 0, 0}), box, tiltedPose, box);
  EXPECT_EQ(tilted.pointCount, 2u);
  // The same manifold is passed again: a call replaces the earlier points, so the count becomes 4
  // and not 6.
  CollidePolyhedra(tilted, Pose({0, 0, 0}), box, tiltedPose, box, kContactKeepDistance);
  EXPECT_EQ(tilted.pointCount, 4u);
}

// A test that finds the hulls apart names the face that parted them, and that face measured
// on its own gives the face query's separation; an edge axis or a contact names none.
TEST(SeparatingAxis, SeparatingFaceNamesTheFaceThatPartedTheHulls) {
  struct Case {
    const char* what;
    PhysicsTransform poseA;
    PhysicsTransform poseB;
    // 0 stands for the first hull passed, 1 for the second and -1 for none; the face is an index
    // into that hull's own planes.
    int32_t hull;
    int32_t face;
    float separation;
  };
  // In the third row A's corner reaches 1.414 along x and B's -x face lies at 1.414 + 1.1 - 1,
  // which leaves 0.1. Measured along A's own turned face, the boxes overlap by about 0.64, so that
  // face cannot part them.
  const Case cases[] = {
      {"above A's top face", Pose({0, 0, 0}), Pose({0, 2.05f, 0}), 0, 3, 0.05f},
      {"beside A's -x face", Pose({0, 0, 0}), Pose({-2.1f, 0.3f, 0}), 0, 0, 0.1f},
      // Turned 45 degrees A's faces see B's corner inside their planes; B's -x face parts them.
      {"beside B's face", Pose({0, 0, 0}, Rotation(kY, 45)), Pose({kSqrt2 + 1.1f, 0, 0}), 1, 0, 0.1f},
      {"apart along crossed edges", Pose({0, 0, 0}, Rotation(kZ, 45)), Pose({0, 2 * kSqrt2 + 0.05f, 0}, Rotation(kX, 45)),
       -1, -1, 0},
      {"touching", Pose({0, 0, 0}), Pose({0, 1.98f, 0}), -1, -1, 0},
  };
  const ConvexHull box = Box(kUnit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Manifold manifold;
    // Starts as a real face, not as none, so the rows that expect -1 prove that the call writes
    // the result even when no face parted the hulls.
    Framework::SeparatingFace separatedBy{0, 0};
    CollidePolyhedra(manifold, c.poseA, box, c.poseB, box, 0.0f, &separatedBy);
    EXPECT_EQ(separatedBy.hull, c.hull);
    EXPECT_EQ(separatedBy.face, c.face);
    // Without a named face there is nothing to measure. The touching row also ends here, before
    // the check for zero points that it would not meet.
    if (c.hull < 0) continue;
    EXPECT_EQ(manifold.pointCount, 0u);
    // Measured anew from hulls and poses, without the manifold: this lets a later step ask whether
    // a face still parts the two.
    EXPECT_NEAR(Framework::SeparationAlongFace(separatedBy, c.poseA, box, c.poseB, box), c.separation, 1e-4f);
  }
  // A default SeparatingFace names no face, and the answer is the same value as for a pair without
  // a separating axis.
  EXPECT_EQ(Framework::SeparationAlongFace(Framework::SeparatingFace{}, Pose({0, 0, 0}), box, Pose({0, 3, 0}), box),
            Framework::kNoSeparation);
  // A box has the faces 0 to 5, so 6 is the first index out of range and must not be read.
  EXPECT_EQ(Framework::SeparationAlongFace(Framework::SeparatingFace{0, 6}, Pose({0, 0, 0}), box, Pose({0, 3, 0}), box),
            Framework::kNoSeparation);
}

TEST(SeparatingAxis, FaceQueryMeasuresTheGap) {
  const ConvexHull box = Box(kUnit);
  const Framework::FaceQuery query =
      Framework::QueryFaceDirections(Pose({0, 0, 0}), box, Pose({0, 2.001f, 0}), box);
  // Of A's six faces only +y has B beyond it; the query reports the largest separation, which is
  // the gap 2.001 - 2.
  EXPECT_EQ(query.index, 3);  // +y
  EXPECT_NEAR(query.separation, 0.001f, 1e-5f);
}

// A box turned 45 degrees stands on an edge at distance 1.414 from its centre, so centres 2.828 -
// 0.01 apart sink the edges 0.01 into each other. A's top edge runs along z and B's bottom edge
// along x. In the second row B is turned a further 30 degrees about y, which leaves 60 between the
// edges.
const PairCase kEdgeCases[] = {
    {"edges crossing at right angles", kUnit, Pose({0, 0, 0}, Rotation(kZ, 45)), kUnit,
     Pose({0, 2 * kSqrt2 - 0.01f, 0}, Rotation(kX, 45)), 1, kY, -0.01f, 0, 0},
    {"edges crossing at 60 degrees", kUnit, Pose({0, 0, 0}, Rotation(kZ, 45)), kUnit,
     Pose({0, 2 * kSqrt2 - 0.01f, 0}, Rotation(kY, 30) * Rotation(kX, 45)), 1, kY, -0.01f, 0, 0},
};

TEST(SeparatingAxis, EdgeContactGivesOnePointBetweenTheEdges) {
  for (const PairCase& c : kEdgeCases) {
    const Manifold manifold = Collide(c);
    ASSERT_EQ(manifold.pointCount, 1u) << c.name;
    ExpectNear(manifold.normal, c.normal, c.name);
    // A's edge lies at y = 1.414 and B's 0.01 lower; the point is halfway, 0.005 below A's edge.
    ExpectNear(manifold.points[0].position, vec3(0, kSqrt2 - 0.005f, 0), c.name);
    EXPECT_NEAR(manifold.separations[0], c.separation, kTolerance) << c.name;
    // Edge keys name both half-edges of each edge: {i, j + 1, i + 1, j} or its flip.
    const FeatureKey& key = manifold.points[0].key;
    // With i = 4 and j = 8 the key is {4, 9, 5, 8}: ids 0 and 2 are the halves of one edge, ids 3
    // and 1 those of the other.
    EXPECT_EQ(key.ids[2], key.ids[0] + 1) << c.name;
    EXPECT_EQ(key.ids[1], key.ids[3] + 1) << c.name;
    // The lower half of a twin pair has an even index, so the key starts from the first half of
    // its edge.
    EXPECT_EQ(key.ids[0] % 2, 0) << c.name;
  }
}

TEST(SeparatingAxis, SwappingTheShapesFlipsTheNormal) {
  // Both tables are joined, so face and edge contacts, as well as pairs that are apart, go through
  // the swap.
  std::vector<PairCase> cases(std::begin(kFaceCases), std::end(kFaceCases));
  cases.insert(cases.end(), std::begin(kEdgeCases), std::end(kEdgeCases));
  for (const PairCase& c : cases) {
    const Manifold forward = Collide(c);
    const Manifold backward = Collide(c, true);
    ASSERT_EQ(backward.pointCount, forward.pointCount) << c.name;
    if (forward.pointCount == 0) continue;
    ExpectNear(backward.normal, -1.0f * forward.normal, c.name);
    // Positions are left out on purpose: swapping may change the reference face, and the points
    // lie on that face. The next test shows them moving from y = 1 to y = 0.98.
    for (uint32_t i = 0; i < backward.pointCount; ++i)
      EXPECT_NEAR(backward.separations[i], c.separation, kTolerance) << c.name;
  }
}

TEST(SeparatingAxis, EqualFaceSeparationsPickShapeAAsReference) {
  const ConvexHull box = Box(kUnit);
  Manifold manifold;
  // Lower box as A: points on its top face.
  CollidePolyhedra(manifold, Pose({0, 0, 0}), box, Pose({0, 1.98f, 0}), box);
  ASSERT_EQ(manifold.pointCount, 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_NEAR(manifold.points[i].position.y, 1.0f, kTolerance);
  // Upper box as A: points on its bottom face.
  CollidePolyhedra(manifold, Pose({0, 1.98f, 0}), box, Pose({0, 0, 0}), box);
  ASSERT_EQ(manifold.pointCount, 4u);
  // The upper box's bottom face lies at 1.98 - 1 = 0.98. Both faces measure -0.02, so only the
  // order of the arguments decides which one carries the points.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_NEAR(manifold.points[i].position.y, 0.98f, kTolerance);
  // Unclipped incident vertices keep their key {255, next, 255, edge}.
  for (uint32_t i = 0; i < 4; ++i) {
    // Ids 0 and 2 name edges of A, the reference here; no side plane of A cut these vertices, so
    // there is none to name.
    EXPECT_EQ(manifold.points[i].key.ids[0], kNoFeature);
    EXPECT_EQ(manifold.points[i].key.ids[2], kNoFeature);
  }
}

TEST(SeparatingAxis, DeeperFaceOfShapeBIsReferenceWithFlippedKeys) {
  // A tilted box dips one bottom edge 0.01 into a wide box below it: only B's top face is a
  // good reference, so the contact is flipped and its normal still points from A to B.
  const float tilt = 10.0f * kPi / 180.0f;
  // Turned by 10 degrees, the unit box's lowest corner lies 0.1736 + 0.9848 = 1.1585 below its
  // centre. The pose puts the centre at 1 + 1.1585 - 0.01, which sinks that edge 0.01 into the
  // floor.
  const float lowestCorner = std::sin(tilt) + std::cos(tilt);
  const ConvexHull tilted = Box(kUnit);
  // Wider than the tilted box in x and z, so no side plane cuts the sunk edge and its vertices
  // keep their unclipped keys.
  const ConvexHull floor = Box(vec3(2, 1, 2));
  Manifold manifold;
  CollidePolyhedra(manifold, Pose({0, 1 + lowestCorner - 0.01f, 0}, Rotation(kZ, 10)), tilted, Pose({0, 0, 0}), floor);
  // The box's other bottom edge hangs about 0.34 above the floor and gives no points.
  ASSERT_EQ(manifold.pointCount, 2u);
  ExpectNear(manifold.normal, vec3(0, -1, 0), "normal");
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(manifold.separations[i], -0.01f, kTolerance);
    EXPECT_NEAR(manifold.points[i].position.y, 1.0f, kTolerance);
    // The sunk corner starts at (-1, -1); turned by the tilt its x becomes sin - cos, about
    // -0.811.
    EXPECT_NEAR(manifold.points[i].position.x, std::sin(tilt) - std::cos(tilt), kTolerance);
    // For a contact with B as reference the two halves of the key change places: the empty ids are
    // 1 and 3 here, where they were 0 and 2 with A as reference.
    EXPECT_EQ(manifold.points[i].key.ids[1], kNoFeature);
    EXPECT_EQ(manifold.points[i].key.ids[3], kNoFeature);
    EXPECT_NE(manifold.points[i].key.ids[0], kNoFeature);
  }
}

TEST(SeparatingAxis, ManifoldKeepsTheFirstEightPoints) {
  ConvexHull prism;
  ASSERT_TRUE(ConvexHull::Build(prism, DecagonPrism(0.5f, 0.25f)));
  const ConvexHull floor = Box(kUnit);
  // The prism's bottom lies at 1.24 - 0.25 = 0.99, so it sinks 0.01, and its radius of 0.5 keeps
  // all its vertices inside the floor's edges.
  const vec3 prismPosition(0.1f, 1.24f, 0.2f);
  Manifold manifold;
  CollidePolyhedra(manifold, Pose({0, 0, 0}), floor, Pose(prismPosition), prism);
  ASSERT_EQ(manifold.pointCount, 8u);  // all ten bottom vertices are under the top face
  for (uint32_t i = 0; i < 8; ++i) {
    // The points are the bottom vertices in their own order, moved up 0.01 from the prism's face
    // to the floor's top at y = 1. Vertices 8 and 9 fall away.
    const vec3 expected = prism.vertices[i] + prismPosition + vec3(0, 0.01f, 0);
    ExpectNear(manifold.points[i].position, expected, "point " + std::to_string(i));
    EXPECT_NEAR(manifold.separations[i], -0.01f, kTolerance);
  }
}

// Faces with many vertices take a different clipping path from a box's; both must give the
// same contact: many side planes (the prism's top as reference) and a long incident polygon
// (the prism's bottom on a floor).
TEST(SeparatingAxis, ManySidedFacesClipLikeBoxFaces) {
  const ConvexHull unitBox = Box(vec3(0.25f, 0.25f, 0.25f));
  const ConvexHull floor = Box(kUnit);
  // These prisms have 8, 22 and 42 faces; the numbers of side planes and of incident vertices grow
  // together.
  for (int sides : {6, 20, 40}) {
    const std::string name = std::to_string(sides) + " sides";
    ConvexHull prism;
    ASSERT_TRUE(ConvexHull::Build(prism, RegularPrism(sides, 0.9f, 0.25f))) << name;

    // A small box sinking 0.01 into the prism's top and hanging over its rim: the points are cut
    // to the rim by the prism's side planes.
    const vec3 boxPosition(0.75f, 0.49f, 0.0f);
    Manifold onTop;
    CollidePolyhedra(onTop, Pose({0, 0, 0}), prism, Pose(boxPosition), unitBox);
    // The exact count depends on how many sides of the rim cross the box, so only a lower bound is
    // set.
    ASSERT_GE(onTop.pointCount, 4u) << name;
    ExpectNear(onTop.normal, kY, name);
    bool reachesTheRim = false;
    for (uint32_t i = 0; i < onTop.pointCount; ++i) {
      const vec3& p = onTop.points[i].position;
      EXPECT_NEAR(onTop.separations[i], -0.01f, kTolerance) << name << " point " << i;
      EXPECT_NEAR(p.y, 0.25f, kTolerance) << name << " point " << i;  // on the reference face
      EXPECT_LE(std::fabs(p.x - boxPosition.x), 0.25f + kTolerance) << name << " point " << i;
      EXPECT_LE(std::fabs(p.z - boxPosition.z), 0.25f + kTolerance) << name << " point " << i;
      // Becomes the largest signed distance to a side plane: negative inside the prism, zero on
      // the rim. No point inside can be farther than 0.9 from all sides, so -1 is low enough to
      // start from.
      float outermost = -1.0f;
      // Faces 0 and 1 are the bottom and the top; the side faces begin at 2.
      for (int side = 2; side < prism.FaceCount(); ++side)
        outermost = std::max(outermost, gmath::Dot(prism.planes[side].normal, p) - prism.planes[side].offset);
      EXPECT_LE(outermost, kTolerance) << name << " point " << i;
      reachesTheRim = reachesTheRim || outermost > -kTolerance;
    }
    // Without this the test would also pass if all points lay well inside the rim and no side
    // plane had cut anything.
    EXPECT_TRUE(reachesTheRim) << name;

    // The prism sinking 0.01 into the floor: its first bottom vertices, up to the manifold's limit.
    const vec3 prismPosition(0.05f, 1.24f, 0.0f);
    Manifold onFloor;
    CollidePolyhedra(onFloor, Pose({0, 0, 0}), floor, Pose(prismPosition), prism);
    // Six sides give six points, while 20 and 40 are held to the manifold's limit. The prism
    // reaches x = 0.95 at most, so the floor's side planes cut nothing.
    ASSERT_EQ(onFloor.pointCount, uint32_t(std::min(sides, Framework::kMaxManifoldPoints))) << name;
    for (uint32_t i = 0; i < onFloor.pointCount; ++i) {
      const vec3 expected = prism.vertices[i] + prismPosition + vec3(0, 0.01f, 0);
      ExpectNear(onFloor.points[i].position, expected, name + " point " + std::to_string(i));
      EXPECT_NEAR(onFloor.separations[i], -0.01f, kTolerance) << name;
    }
  }
}

TEST(SeparatingAxis, EmptyHullsMakeNoContact) {
  const ConvexHull box = Box(kUnit);
  ConvexHull noFaces;
  // Two kinds of empty hull are needed: this one has a box's eight vertices but no faces, while
  // the other has neither.
  ConvexHull::BuildFromMesh(noFaces, kUnit, box.vertices, {});
  const ConvexHull nothing;
  const ConvexHull* empties[] = {&noFaces, &nothing};
  for (const ConvexHull* empty : empties) {
    Manifold manifold;
    manifold.pointCount = 3;  // left over from an earlier step
    // At a distance of 0.5 two real boxes would overlap deeply, so the missing contact is due to
    // the empty hull alone. It is passed once as B and once as A.
    CollidePolyhedra(manifold, Pose({0, 0, 0}), box, Pose({0, 0.5f, 0}), *empty);
    EXPECT_EQ(manifold.pointCount, 0u);
    CollidePolyhedra(manifold, Pose({0, 0.5f, 0}), *empty, Pose({0, 0, 0}), box);
    EXPECT_EQ(manifold.pointCount, 0u);
  }
}

TEST(SeparatingAxis, ParallelEdgesNeverDecide) {
  const vec3 origin(0, 0, 0);
  struct Case {
    float angleRadians;
    bool parallel;
  };
  // The limit between parallel and crossing lies somewhere from 0.004 to 0.01 radians. Near it the
  // cross product of the edges is too short to give a dependable axis.
  for (const Case c : {Case{0.0f, true}, Case{0.004f, true}, Case{0.01f, false}, Case{kPi / 2, false}}) {
    const vec3 edgeB(std::cos(c.angleRadians), 0, std::sin(c.angleRadians));
    // B's edge is three times as long as A's, so the limit must be taken relative to the lengths
    // and not on the bare cross product.
    const float separation = Framework::EdgeSeparation(vec3(0, 1, 0), kX, vec3(0, 2, 0), 3.0f * edgeB, origin);
    if (c.parallel)
      EXPECT_EQ(separation, kNoSeparation) << c.angleRadians;
    else
      EXPECT_TRUE(std::isfinite(separation)) << c.angleRadians;
  }
  // Edges of length zero have no direction; they must give the value that loses every comparison,
  // not a NaN from a division by zero.
  EXPECT_EQ(Framework::EdgeSeparation(vec3(0, 1, 0), vec3(0, 0, 0), vec3(0, 2, 0), vec3(0, 0, 0), origin),
            kNoSeparation);
}

TEST(SeparatingAxis, LineClosestPointsStayFiniteForDegenerateLines) {
  vec3 onFirst, onSecond;
  // The first line runs along x at y = 1 and the second along z at y = 0; they pass each other
  // over the origin, so the nearest points are (0, 1, 0) and the origin.
  Framework::LineClosestPoints(vec3(-1, 1, 0), vec3(1, 1, 0), vec3(0, 0, -1), vec3(0, 0, 1), onFirst, onSecond);
  ExpectNear(onFirst, vec3(0, 1, 0), "crossing first");
  ExpectNear(onSecond, vec3(0, 0, 0), "crossing second");

  const vec3 degenerate[][4] = {
      {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(2, 1, 0)},  // parallel
      {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 1, 0)},  // second line is a point
      {vec3(0, 0, 0), vec3(0, 0, 0), vec3(0, 1, 0), vec3(1, 1, 0)},  // first line is a point
  };
  for (const auto& lines : degenerate) {
    Framework::LineClosestPoints(lines[0], lines[1], lines[2], lines[3], onFirst, onSecond);
    // Parallel lines have no single nearest pair, so only finite coordinates are asked for, not
    // particular points.
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(std::isfinite(onFirst[k]));
      EXPECT_TRUE(std::isfinite(onSecond[k]));
    }
  }
}

TEST(SeparatingAxis, ClippingKeysNameTheCutEdges) {
  std::vector<ClipVertex> square;
  const vec3 corners[4] = {vec3(-1, -1, 0), vec3(1, -1, 0), vec3(1, 1, 0), vec3(-1, 1, 0)};
  // Corner i carries 10 + i in the last id, for the edge that leaves it, and 11 + i in the second.
  // The numbers differ from the plane's 7, so the source of each id in a result can be told.
  for (int i = 0; i < 4; ++i) square.push_back(ClipVertex{corners[i], FeatureKey{{kNoFeature, 11 + i, kNoFeature, 10 + i}}});
  const ClipPlane keepNegativeX{vec3(1, 0, 0), 0.0f, 7};
  std::vector<ClipVertex> clipped;
  Framework::ClipPolygon(square, keepNegativeX, clipped);
  // Corner 0 stays, the edge to corner 1 is cut at (0, -1), corners 1 and 2 go, the edge from 2 to
  // 3 is cut at (0, 1) and corner 3 stays: two corners and two cuts.
  ASSERT_EQ(clipped.size(), 4u);
  ExpectNear(clipped[0].position, corners[0], "kept corner");
  EXPECT_EQ(clipped[0].key, square[0].key);
  ExpectNear(clipped[1].position, vec3(0, -1, 0), "leaving cut");
  // A cut takes the id of the edge it lies on, 10 from corner 0, and the plane's 7. For the
  // entering cut the edge is 12, from corner 2, and the 7 moves to the first id.
  EXPECT_EQ(clipped[1].key, (FeatureKey{{kNoFeature, 10, 7, kNoFeature}}));
  ExpectNear(clipped[2].position, vec3(0, 1, 0), "entering cut");
  EXPECT_EQ(clipped[2].key, (FeatureKey{{7, kNoFeature, kNoFeature, 12}}));
  EXPECT_EQ(clipped[3].key, square[3].key);

  // Keeps only x up to -5, which is left of the whole square. The output still holds the four
  // points of the first call and must come back empty.
  const ClipPlane keepNothing{vec3(1, 0, 0), -5.0f, 7};
  Framework::ClipPolygon(square, keepNothing, clipped);
  EXPECT_TRUE(clipped.empty());
}

// The edge query pair by pair, straight from the definitions: every edge pair of A (moved into B's
// frame) against every edge pair of B, the Gauss-map test, then the separation.
Framework::EdgeQuery EdgeQueryPairByPair(const PhysicsTransform& transformA, const ConvexHull& hullA,
                                         const PhysicsTransform& transformB, const ConvexHull& hullB) {
  // The inverse of a rotation is its transpose, so swapping row and column is enough.
  mat3 inverseB;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inverseB.at(r, c) = transformB.rotation.at(c, r);
  // Moves A into B's frame once, so that B's vertices and planes can be used as stored.
  const PhysicsTransform aInB{inverseB * transformA.rotation, inverseB * (transformA.position - transformB.position)};
  Framework::EdgeQuery best;
  // Half-edges 2k and 2k + 1 are one edge, so steps of two visit each edge once. The test on i + 1
  // also covers a hull without edges.
  for (int i = 0; i + 1 < hullA.HalfEdgeCount(); i += 2) {
    const vec3 p = Framework::TransformPoint(aInB, hullA.vertices[hullA.edges[i].origin]);
    const vec3 edgeA = Framework::TransformPoint(aInB, hullA.vertices[hullA.edges[i + 1].origin]) - p;
    // The two normals belong to the faces on either side of the edge; the Gauss-map test needs
    // both, for each of the two edges.
    const vec3 normalA1 = aInB.rotation * hullA.planes[hullA.edges[i].face].normal;
    const vec3 normalA2 = aInB.rotation * hullA.planes[hullA.edges[i + 1].face].normal;
    for (int j = 0; j + 1 < hullB.HalfEdgeCount(); j += 2) {
      const vec3& q = hullB.vertices[hullB.edges[j].origin];
      const vec3 edgeB = hullB.vertices[hullB.edges[j + 1].origin] - q;
      const vec3& normalB1 = hullB.planes[hullB.edges[j].face].normal;
      const vec3& normalB2 = hullB.planes[hullB.edges[j + 1].face].normal;
      // Pairs that fail form no face of the Minkowski difference, so their axis cannot be the
      // deciding one and they are passed over.
      if (!Framework::IsMinkowskiFace(edgeA, normalA1, normalA2, edgeB, normalB1, normalB2)) continue;
      const float separation = Framework::EdgeSeparation(p, edgeA, q, edgeB, aInB.position);
      // Strictly greater: of equal separations the first pair found stays. The indices are
      // compared too, so the visiting order is part of the expected result.
      if (separation > best.separation) best = Framework::EdgeQuery{i, j, separation};
    }
  }
  return best;
}

// Hulls of different sizes (6 and 12 faces) in random poses, either way round: the query gives
// the pair and the separation of the pair-by-pair search.
TEST(SeparatingAxis, EdgeQueryMatchesThePairByPairSearch) {
  const ConvexHull box = Box({0.5f, 0.8f, 1.1f});
  ConvexHull prism;
  ASSERT_TRUE(ConvexHull::Build(prism, DecagonPrism(0.9f, 0.6f)));
  std::mt19937 random(77);
  std::uniform_real_distribution<float> coordinate(-1.2f, 1.2f);
  std::uniform_real_distribution<float> angle(0.0f, 360.0f);
  // The order in which the arguments draw their random numbers is up to the compiler, so poses may
  // differ between builds. Both searches get the same pose either way.
  auto randomPose = [&] {
    const vec3 axis = gmath::Normalize(vec3(coordinate(random), coordinate(random), coordinate(random)));
    return Pose(vec3(coordinate(random), coordinate(random), coordinate(random)), Rotation(axis, angle(random)));
  };
  int decided = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const PhysicsTransform poseA = randomPose();
    const PhysicsTransform poseB = randomPose();
    // The remainders by 2 and 3 give all four pairings within six trials, such as box and box at
    // trial 0, prism and prism at 1, box and prism at 2, prism and box at 3.
    const ConvexHull& hullA = trial % 2 == 0 ? box : prism;
    const ConvexHull& hullB = trial % 3 == 0 ? box : prism;
    const Framework::EdgeQuery expected = EdgeQueryPairByPair(poseA, hullA, poseB, hullB);
    const Framework::EdgeQuery found = Framework::QueryEdgeDirections(poseA, hullA, poseB, hullB);
    EXPECT_EQ(found.edgeA, expected.edgeA) << "trial " << trial;
    EXPECT_EQ(found.edgeB, expected.edgeB) << "trial " << trial;
    // Compared exactly, without a tolerance: a query that does its arithmetic in another order may
    // fail here though it is right to within rounding.
    EXPECT_EQ(found.separation, expected.separation) << "trial " << trial;
    if (expected.edgeA >= 0) ++decided;
  }
  // A trial where neither search finds a pair matches trivially; this makes sure that most of the
  // 200 trials compared a real one.
  EXPECT_GT(decided, 150);
}

// The face query face by face, straight from the definition: B's support point against each of
// A's planes moved into B's frame.
Framework::FaceQuery FaceQueryFaceByFace(const PhysicsTransform& transformA, const ConvexHull& hullA,
                                         const PhysicsTransform& transformB, const ConvexHull& hullB) {
  mat3 inverseB;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inverseB.at(r, c) = transformB.rotation.at(c, r);
  const PhysicsTransform aInB{inverseB * transformA.rotation, inverseB * (transformA.position - transformB.position)};
  Framework::FaceQuery best;
  for (int face = 0; face < hullA.FaceCount(); ++face) {
    const vec3 normal = aInB.rotation * hullA.planes[face].normal;
    // The vertex farthest against the normal is B's deepest one with respect to this face, so its
    // distance is the separation along it.
    const vec3 support = ConvexHull::GetSupport(hullB, vec3(-normal.x, -normal.y, -normal.z));
    // With unit boxes and B 2.001 above A, A lies at y = -2.001 in B's frame. For the +y face the
    // support has y = -1 and the plane lies at -2.001 + 1 = -1.001, which gives 0.001.
    const float separation =
        gmath::Dot(normal, support) - (gmath::Dot(normal, aInB.position) + hullA.planes[face].offset);
    // As in the edge search, the first of equal faces stays, and the index check depends on it.
    if (separation > best.separation) best = Framework::FaceQuery{face, separation};
  }
  return best;
}

// Hulls of 4, 6, 12 and 42 faces (fewer than four, a whole number of fours, and more than a sign
// mask holds) in random poses, every way round: both queries pick the axis of the plain search.
TEST(SeparatingAxis, FaceAndEdgeQueriesMatchThePlainSearchesForAnyFaceCount) {
  ConvexHull tetrahedron, decagonPrism, manySidedPrism;
  ASSERT_TRUE(ConvexHull::Build(tetrahedron, Tetrahedron()));
  ASSERT_TRUE(ConvexHull::Build(decagonPrism, DecagonPrism(0.9f, 0.6f)));
  // Forty sides and two caps make the 42 faces.
  ASSERT_TRUE(ConvexHull::Build(manySidedPrism, RegularPrism(40, 0.8f, 0.7f)));
  const ConvexHull box = Box({0.5f, 0.8f, 1.1f});
  const ConvexHull* hulls[] = {&tetrahedron, &box, &decagonPrism, &manySidedPrism};
  std::mt19937 random(91);
  std::uniform_real_distribution<float> coordinate(-1.2f, 1.2f);
  std::uniform_real_distribution<float> angle(0.0f, 360.0f);
  auto randomPose = [&] {
    const vec3 axis = gmath::Normalize(vec3(coordinate(random), coordinate(random), coordinate(random)));
    return Pose(vec3(coordinate(random), coordinate(random), coordinate(random)), Rotation(axis, angle(random)));
  };
  // All 16 ordered pairs are run, including each hull against itself, as a query may treat the two
  // hulls' face counts differently.
  for (const ConvexHull* hullA : hulls) {
    for (const ConvexHull* hullB : hulls) {
      int edgesDecided = 0;
      for (int trial = 0; trial < 40; ++trial) {
        const PhysicsTransform poseA = randomPose();
        const PhysicsTransform poseB = randomPose();
        const std::string where = "faces " + std::to_string(hullA->FaceCount()) + " and " +
                                  std::to_string(hullB->FaceCount()) + ", trial " + std::to_string(trial);
        const Framework::FaceQuery expectedFace = FaceQueryFaceByFace(poseA, *hullA, poseB, *hullB);
        const Framework::FaceQuery face = Framework::QueryFaceDirections(poseA, *hullA, poseB, *hullB);
        EXPECT_EQ(face.index, expectedFace.index) << where;
        EXPECT_EQ(face.separation, expectedFace.separation) << where;
        const Framework::EdgeQuery expectedEdge = EdgeQueryPairByPair(poseA, *hullA, poseB, *hullB);
        const Framework::EdgeQuery edge = Framework::QueryEdgeDirections(poseA, *hullA, poseB, *hullB);
        EXPECT_EQ(edge.edgeA, expectedEdge.edgeA) << where;
        EXPECT_EQ(edge.edgeB, expectedEdge.edgeB) << where;
        EXPECT_EQ(edge.separation, expectedEdge.separation) << where;
        if (expectedEdge.edgeA >= 0) ++edgesDecided;
      }
      // Counted anew for each pair of hulls, so one pair without any edge results cannot hide
      // behind the others.
      EXPECT_GT(edgesDecided, 20) << "faces " << hullA->FaceCount() << " and " << hullB->FaceCount();
    }
  }
}

// The same box without its box marking: the general queries and contact builders read its arrays.
ConvexHull Unmarked(const ConvexHull& box) {
  // A copy with vertices, planes and edges untouched; only the mark goes, so any difference in
  // results comes from the path taken.
  ConvexHull hull = box;
  hull.box = Framework::HullBox{};
  return hull;
}

void ExpectSameManifold(const Manifold& box, const Manifold& general, const std::string& where) {
  ASSERT_EQ(box.pointCount, general.pointCount) << where;
  // Without points the normal says nothing, so it is not compared.
  if (box.pointCount == 0) return;
  // Exact equality on every float: the box path must round just as the general one does.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(box.normal[k], general.normal[k]) << where;
  for (uint32_t i = 0; i < box.pointCount; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(box.points[i].position[k], general.points[i].position[k]) << where;
    EXPECT_EQ(box.points[i].key, general.points[i].key) << where << " point " << i;
    EXPECT_EQ(box.separations[i], general.separations[i]) << where << " point " << i;
  }
}

// Two boxes take the box path; the same boxes unmarked take the general one. On poses where
// the signs of the Gauss-map test come down to rounding (resting flat, turned by a hair), edge
// on edge, apart, and at random, both give the same queries, the same manifold bit for bit and
// the same separation along a kept face.
TEST(SeparatingAxis, BoxPathGivesTheGeneralPathsResults) {
  struct Case {
    const char* name;
    vec3 halfExtentsA;
    PhysicsTransform poseA;
    vec3 halfExtentsB;
    PhysicsTransform poseB;
  };
  // The slab brings large coordinates, where rounding is coarser, and the uneven box keeps its
  // three axes from giving equal separations.
  const vec3 slab(50, 1, 50);
  const vec3 odd(0.5f, 0.8f, 1.1f);
  // Flat and nearly flat poses make edges parallel or almost so. The last row's gap of 0.004 is
  // less than the 0.005 that the keep distance is known to span, so it gives no points without
  // that distance and some with it.
  std::vector<Case> cases = {
      {"resting flat", kUnit, Pose({0, 0, 0}), kUnit, Pose({0.3f, 1.995f, -0.2f})},
      {"resting on a slab far out", kUnit, Pose({30.2f, 0.99f, -17.6f}), slab, Pose({0, -1, 0})},
      {"turned by a hair on a slab", kUnit, Pose({12.5f, 0.995f, 8.25f}, Rotation(vec3(1, 0.3f, 0.2f), 0.01f)), slab,
       Pose({0, -1, 0})},
      {"tilted onto an edge", kUnit, Pose({0, 0, 0}), kUnit, Pose({0, 1.999f, 0}, Rotation(kZ, 0.2f))},
      {"turned 45 degrees on top", odd, Pose({0, 0, 0}), kUnit, Pose({0.1f, 1.78f, 0}, Rotation(kY, 45))},
      {"edges crossing", kUnit, Pose({0, 0, 0}, Rotation(kZ, 45)), kUnit,
       Pose({0, 2 * kSqrt2 - 0.01f, 0}, Rotation(kX, 45))},
      {"deep overlap", odd, Pose({0, 0.2f, 0}, Rotation(kX, 30)), kUnit, Pose({0.1f, 0.5f, 0.3f}, Rotation(kY, 20))},
      {"apart along an edge axis", kUnit, Pose({0, 0, 0}, Rotation(kZ, 45)), kUnit,
       Pose({0, 2 * kSqrt2 + 0.005f, 0}, Rotation(kX, 45))},
      {"just apart", kUnit, Pose({0, 0, 0}), kUnit, Pose({0, 2.004f, 0})},
  };
  std::mt19937 random(53);
  std::uniform_real_distribution<float> coordinate(-1.5f, 1.5f);
  std::uniform_real_distribution<float> angle(0.0f, 360.0f);
  const vec3 extents[] = {kUnit, odd, vec3(0.3f, 0.3f, 2.0f)};
  for (int trial = 0; trial < 150; ++trial) {
    const vec3 axisA = gmath::Normalize(vec3(coordinate(random), coordinate(random), coordinate(random)));
    const vec3 axisB = gmath::Normalize(vec3(coordinate(random), coordinate(random), coordinate(random)));
    // The remainder and the quotient by 3 run through all nine pairs of extents every nine trials.
    // B stays at the origin, since A's position already sets the offset between them.
    cases.push_back({"random", extents[trial % 3], Pose(vec3(coordinate(random), coordinate(random), coordinate(random)),
                                                        Rotation(axisA, angle(random))),
                     extents[(trial / 3) % 3], Pose(vec3(0, 0, 0), Rotation(axisB, angle(random)))});
  }

  int contacts = 0;
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    const ConvexHull boxA = Box(c.halfExtentsA);
    const ConvexHull boxB = Box(c.halfExtentsB);
    // If the mark were missing, both calls would take the general path and the comparison would
    // prove nothing.
    ASSERT_TRUE(boxA.IsBox() && boxB.IsBox());
    const ConvexHull generalA = Unmarked(boxA);
    const ConvexHull generalB = Unmarked(boxB);
    const std::string where = std::string(c.name) + " (case " + std::to_string(n) + ")";

    const Framework::FaceQuery face = Framework::QueryFaceDirections(c.poseA, boxA, c.poseB, boxB);
    const Framework::FaceQuery generalFace = Framework::QueryFaceDirections(c.poseA, generalA, c.poseB, generalB);
    EXPECT_EQ(face.index, generalFace.index) << where;
    EXPECT_EQ(face.separation, generalFace.separation) << where;
    const Framework::EdgeQuery edge = Framework::QueryEdgeDirections(c.poseA, boxA, c.poseB, boxB);
    const Framework::EdgeQuery generalEdge = Framework::QueryEdgeDirections(c.poseA, generalA, c.poseB, generalB);
    EXPECT_EQ(edge.edgeA, generalEdge.edgeA) << where;
    EXPECT_EQ(edge.edgeB, generalEdge.edgeB) << where;
    EXPECT_EQ(edge.separation, generalEdge.separation) << where;

    // Each case runs four times: with and without a keep distance, and in either order. The
    // distance sends pairs with a small gap on to the contact builders.
    for (float keepDistance : {0.0f, kContactKeepDistance}) {
      for (bool swapped : {false, true}) {
        const std::string how = where + (swapped ? ", swapped" : "") + (keepDistance > 0 ? ", keeping" : "");
        Manifold viaBoxes, viaGeneral;
        Framework::SeparatingFace separatedByBoxes, separatedByGeneral;
        if (swapped) {
          CollidePolyhedra(viaBoxes, c.poseB, boxB, c.poseA, boxA, keepDistance, &separatedByBoxes);
          CollidePolyhedra(viaGeneral, c.poseB, generalB, c.poseA, generalA, keepDistance, &separatedByGeneral);
        } else {
          CollidePolyhedra(viaBoxes, c.poseA, boxA, c.poseB, boxB, keepDistance, &separatedByBoxes);
          CollidePolyhedra(viaGeneral, c.poseA, generalA, c.poseB, generalB, keepDistance, &separatedByGeneral);
        }
        ExpectSameManifold(viaBoxes, viaGeneral, how);
        EXPECT_EQ(separatedByBoxes.hull, separatedByGeneral.hull) << how;
        EXPECT_EQ(separatedByBoxes.face, separatedByGeneral.face) << how;
        // The kept face measured again, as the next step does.
        const Framework::SeparatingFace kept{0, int32_t(n % 6)};
        EXPECT_EQ(Framework::SeparationAlongFace(kept, c.poseA, boxA, c.poseB, boxB),
                  Framework::SeparationAlongFace(kept, c.poseA, generalA, c.poseB, generalB)) << how;
        if (viaBoxes.pointCount > 0) ++contacts;
      }
    }
  }
  EXPECT_GT(contacts, 100);  // the table reaches the contact builders, not only the early outs
}

// Only extents that give a well-formed box are marked; a rebuild or a clear drops the mark.
TEST(ConvexHull, BuildBoxMarksOnlyWellFormedBoxes) {
  struct Case {
    vec3 halfExtents;
    bool marked;
  };
  // Zero and negative extents give no proper box. 1e-30 is positive, but its square is too small
  // for a float and becomes zero.
  const Case cases[] = {{kUnit, true}, {vec3(50, 1, 50), true},      {vec3(0.01f, 3, 0.2f), true},
                        {vec3(0, 1, 1), false}, {vec3(1, -1, 1), false}, {vec3(1, 1e-30f, 1), false}};
  for (const Case& c : cases) {
    const ConvexHull box = Box(c.halfExtents);
    EXPECT_EQ(box.IsBox(), c.marked) << c.halfExtents.x << " " << c.halfExtents.y << " " << c.halfExtents.z;
  }
  ConvexHull hull = Box(kUnit);
  // Built over a marked box on purpose: a mark left behind would send a tetrahedron down the box
  // path.
  ASSERT_TRUE(ConvexHull::Build(hull, Tetrahedron()));
  EXPECT_FALSE(hull.IsBox());
  hull = Box(kUnit);
  hull.Clear();
  EXPECT_FALSE(hull.IsBox());
}

}  // namespace
