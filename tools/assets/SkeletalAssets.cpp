/*
 * Describes two simple jointed characters in code and writes them as model and clip text. A rig
 * holds bones, box-shaped columns bound to those bones, and clips of keyed turns.
 * SkeletalModelText turns the columns into vertices and lists weights bone by bone, while ClipText
 * turns keys into translations and quaternions. Bones are referred to by their place in rig.bones
 * throughout, so that order must agree between parents, rings and the turns in every key.
 */
#include "SkeletalAssets.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Assets {
namespace {

constexpr float kQuarterTurn = 1.5707964f;

// A vertex follows up to two bones; a weight of 0 marks an unused slot, whatever its bone number
// says.
struct OutVertex {
  Vec3 position, normal;
  float u = 0, v = 0;
  int boneA = 0, boneB = 0;
  float weightA = 0, weightB = 0;
};

struct Mesh {
  std::vector<OutVertex> vertices;
  std::vector<unsigned> indices;
};

// Takes the corners counter-clockwise and splits them along the diagonal from 0 to 2. Quads do not
// share vertices, so each side keeps its own flat normal and texture coordinates. With 8 vertices
// already present the indices are 8 9 10 8 10 11.
void AddQuad(Mesh& mesh, const OutVertex (&corners)[4]) {
  const unsigned first = unsigned(mesh.vertices.size());
  for (const OutVertex& corner : corners) mesh.vertices.push_back(corner);
  for (unsigned index : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + index);
}

// dx and dz are -1 or 1 and pick a corner of the square ring. Bones and weights come from the
// ring, so its corners move alike.
OutVertex RingVertex(const Column& column, const ColumnRing& ring, float dx, float dz, Vec3 normal, float u,
                     float v) {
  OutVertex vertex;
  vertex.position = {column.x + dx * column.halfWidth, ring.y, column.z + dz * column.halfWidth};
  vertex.normal = normal;
  vertex.u = u;
  vertex.v = v;
  vertex.boneA = ring.boneA;
  vertex.weightA = ring.weightA;
  vertex.boneB = ring.boneB;
  vertex.weightB = ring.weightB;
  return vertex;
}

// Four sides per ring pair, counter-clockwise seen from outside, and the two caps.
void AddColumn(Mesh& mesh, const Column& column) {
  // Start and end of each side's bottom edge as x and z signs, in the same order as normals. Each
  // side starts where the one before ended.
  const float sides[4][2][2] = {{{-1, 1}, {1, 1}}, {{1, 1}, {1, -1}}, {{1, -1}, {-1, -1}}, {{-1, -1}, {-1, 1}}};
  const Vec3 normals[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  // A column yields 16 vertices per ring pair and 8 for the caps, so the arm's five rings make 72.
  // The caps need at least one ring.
  for (size_t r = 0; r + 1 < column.rings.size(); ++r) {
    const ColumnRing& low = column.rings[r];
    const ColumnRing& high = column.rings[r + 1];
    for (int side = 0; side < 4; ++side) {
      const float(&edge)[2][2] = sides[side];
      AddQuad(mesh, {RingVertex(column, low, edge[0][0], edge[0][1], normals[side], 0, 0),
                     RingVertex(column, low, edge[1][0], edge[1][1], normals[side], 1, 0),
                     RingVertex(column, high, edge[1][0], edge[1][1], normals[side], 1, 1),
                     RingVertex(column, high, edge[0][0], edge[0][1], normals[side], 0, 1)});
    }
  }
  const ColumnRing& bottom = column.rings.front();
  const ColumnRing& top = column.rings.back();
  AddQuad(mesh, {RingVertex(column, top, -1, 1, {0, 1, 0}, 0, 0), RingVertex(column, top, 1, 1, {0, 1, 0}, 1, 0),
                 RingVertex(column, top, 1, -1, {0, 1, 0}, 1, 1), RingVertex(column, top, -1, -1, {0, 1, 0}, 0, 1)});
  // Runs round the square the opposite way to the top cap, so that it faces down.
  AddQuad(mesh, {RingVertex(column, bottom, -1, -1, {0, -1, 0}, 0, 0),
                 RingVertex(column, bottom, 1, -1, {0, -1, 0}, 1, 0),
                 RingVertex(column, bottom, 1, 1, {0, -1, 0}, 1, 1),
                 RingVertex(column, bottom, -1, 1, {0, -1, 0}, 0, 1)});
}

// Joints are stored in model space, and this gives the offset from the parent. Plain subtraction
// is enough because the rest pose has no rotation: the figure's head sits 1.75 - 1.1 = 0.65 above
// its spine joint.
Vec3 RestTranslation(const Rig& rig, size_t bone) {
  const Vec3 joint = rig.bones[bone].joint;
  if (rig.bones[bone].parent < 0) return joint;
  const Vec3 parent = rig.bones[size_t(rig.bones[bone].parent)].joint;
  return {joint.x - parent.x, joint.y - parent.y, joint.z - parent.z};
}

// Sixteen numbers, row by row, of a translation.
void WriteTranslationRows(std::ostream& out, const Vec3& t) {
  // The offset goes in the fourth column, the layout for multiplying column vectors.
  out << "1 0 0 " << t.x << "\n0 1 0 " << t.y << "\n0 0 1 " << t.z << "\n0 0 0 1\n";
}

}  // namespace

Rig MakeArmRig() {
  Rig rig;
  rig.name = "Arm";
  rig.bones = {{"Upper", -1, {0, 0, 0}}, {"Lower", 0, {0, 1, 0}}};
  Column column;
  column.halfWidth = 0.15f;
  // The ring at height 1 lies on the Lower joint and is shared half and half, so the elbow bends
  // smoothly instead of tearing.
  column.rings = {{0.0f, 0, 1, 0, 0}, {0.5f, 0, 1, 0, 0}, {1.0f, 0, 0.5f, 1, 0.5f}, {1.5f, 1, 1, 0, 0},
                  {2.0f, 1, 1, 0, 0}};
  rig.columns = {column};
  // Angles of the Lower bone at times 0, 0.5, 1 and 1.5: it bends, straightens and then rests
  // until the end.
  const float angles[] = {0.0f, kQuarterTurn, 0.0f, 0.0f};
  RigClip bend{"Bend", {}};
  for (int k = 0; k < 4; ++k) bend.keys.push_back({0.5f * float(k), {BoneTurn{}, BoneTurn{{0, 0, 1}, angles[k], {}}}});
  rig.clips = {bend};
  return rig;
}

Rig MakeFigureRig() {
  Rig rig;
  rig.name = "Figure";
  // Must list the bones in the same order as rig.bones below; kBones is their count and sizes each
  // key.
  enum { kHips, kSpine, kHead, kArmL, kArmR, kLegL, kLegR, kBones };
  rig.bones = {{"Hips", -1, {0, 1.0f, 0}},        {"Spine", kHips, {0, 1.1f, 0}},   {"Head", kSpine, {0, 1.75f, 0}},
               {"ArmL", kSpine, {0.35f, 1.65f, 0}}, {"ArmR", kSpine, {-0.35f, 1.65f, 0}},
               {"LegL", kHips, {0.15f, 1.0f, 0}},   {"LegR", kHips, {-0.15f, 1.0f, 0}}};
  // Both rings carry one bone at full weight, so a box moves rigidly. No box uses kHips, which
  // acts through the bones below it.
  auto box = [](float x, float halfWidth, float y0, float y1, int bone) {
    return Column{x, 0, halfWidth, {{y0, bone, 1, 0, 0}, {y1, bone, 1, 0, 0}}};
  };
  rig.columns = {box(0, 0.22f, 1.0f, 1.7f, kSpine),     box(0, 0.15f, 1.78f, 2.08f, kHead),
                 box(0.35f, 0.07f, 1.0f, 1.65f, kArmL), box(-0.35f, 0.07f, 1.0f, 1.65f, kArmR),
                 box(0.12f, 0.08f, 0.0f, 1.0f, kLegL),  box(-0.12f, 0.08f, 0.0f, 1.0f, kLegR)};

  // Starts with a default turn for each bone, since ClipText looks up turns for all of them; the
  // clips then fill in the ones that move.
  auto key = [&](float time) { return RigKey{time, std::vector<BoneTurn>(kBones)}; };
  RigClip wave{"Wave", {}};
  const float raise[] = {0.0f, 2.6f, 2.2f, 2.6f, 2.2f, 0.0f, 0.0f};
  for (int k = 0; k < 7; ++k) {
    RigKey frame = key(0.25f * float(k));
    // The arm hangs down at negative x, so a negative turn about z swings it outwards and up. At
    // 2.6 radians it points above the shoulder.
    frame.turns[kArmR] = {{0, 0, 1}, -raise[k], {}};
    // Even keys turn one way and odd keys the other. The last key, 6, matches key 0, so the clip
    // repeats without a jump.
    frame.turns[kHead] = {{0, 1, 0}, k % 2 ? 0.2f : -0.2f, {}};
    wave.keys.push_back(frame);
  }
  RigClip walk{"Walk", {}};
  const float swing[] = {0.0f, 0.5f, 0.0f, -0.5f, 0.0f, 0.0f};
  for (int k = 0; k < 6; ++k) {
    RigKey frame = key(0.25f * float(k));
    frame.turns[kLegL] = {{1, 0, 0}, swing[k], {}};
    frame.turns[kLegR] = {{1, 0, 0}, -swing[k], {}};
    // Each arm swings against the leg on its own side.
    frame.turns[kArmL] = {{1, 0, 0}, -swing[k], {}};
    frame.turns[kArmR] = {{1, 0, 0}, swing[k], {}};
    // The hips sink by 0.05 at keys 1 and 3, when the legs are apart. Comparing with 0 exactly
    // works because the values come straight from the table.
    frame.turns[kHips].move = {0, swing[k] == 0.0f ? 0.0f : -0.05f, 0};
    walk.keys.push_back(frame);
  }
  rig.clips = {wave, walk};
  return rig;
}

std::string SkeletalModelText(const Rig& rig) {
  Mesh mesh;
  for (const Column& column : rig.columns) AddColumn(mesh, column);
  std::ostringstream out;
  // The position section has to stay first, since SkeletalPositions in DeformationAssets.cpp reads
  // it by skipping one line.
  out << "SkeletalModel " << rig.name << "\nVertices " << mesh.vertices.size() << "\n";
  for (const OutVertex& v : mesh.vertices) out << v.position.x << " " << v.position.y << " " << v.position.z << "\n";
  out << "\nNormals " << mesh.vertices.size() << "\n";
  for (const OutVertex& v : mesh.vertices) out << v.normal.x << " " << v.normal.y << " " << v.normal.z << "\n";
  out << "\nTexCoords " << mesh.vertices.size() << "\n";
  for (const OutVertex& v : mesh.vertices) out << v.u << " " << v.v << "\n";
  out << "\nIndices " << mesh.indices.size() << "\n";
  for (size_t i = 0; i < mesh.indices.size(); i += 3)
    out << mesh.indices[i] << " " << mesh.indices[i + 1] << " " << mesh.indices[i + 2] << "\n";
  out << "Bones " << rig.bones.size() << "\n";
  for (size_t b = 0; b < rig.bones.size(); ++b) {
    const RigBone& bone = rig.bones[b];
    out << b << " " << bone.name << " " << bone.parent << "\nNode\n";
    WriteTranslationRows(out, RestTranslation(rig, b));
    out << "Offset\n";
    // Moves a point from model space to the bone's own space. Negating the joint inverts the
    // bone's rest placement, as that is a pure translation.
    WriteTranslationRows(out, {-bone.joint.x, -bone.joint.y, -bone.joint.z});
    const Vec3 rest = RestTranslation(rig, b);
    // Repeats the rest pose in separate parts; the rotation is the identity quaternion with w
    // first.
    out << "Rotation 1 0 0 0\nScale 1 1 1\nTranslation " << rest.x << " " << rest.y << " " << rest.z << "\n";
    // Collected apart because the count must be written before the lines.
    std::ostringstream weights;
    int weightCount = 0;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
      const OutVertex& vertex = mesh.vertices[v];
      // Without the weight test, the unused second slots, which name bone 0, would be listed under
      // that bone. In the arm both bones get 44 entries, as the 16 vertices of the shared ring
      // count for both.
      if (vertex.boneA == int(b) && vertex.weightA > 0) weights << v << " " << vertex.weightA << "\n", ++weightCount;
      if (vertex.boneB == int(b) && vertex.weightB > 0) weights << v << " " << vertex.weightB << "\n", ++weightCount;
    }
    out << "Weights " << weightCount << "\n" << weights.str();
  }
  return out.str();
}

std::string ClipText(const Rig& rig, const RigClip& clip) {
  std::ostringstream out;
  // The last key's time is the duration, so a clip needs at least one key and its keys in time
  // order.
  out << "Clip " << rig.name << "_" << clip.name << "\nBones " << rig.bones.size() << "\nKeys " << clip.keys.size()
      << "\nDuration " << clip.keys.back().time << "\nRate 30\n";
  for (size_t b = 0; b < rig.bones.size(); ++b) {
    out << rig.bones[b].name << "\n";
    const Vec3 rest = RestTranslation(rig, b);
    for (const RigKey& key : clip.keys) {
      const BoneTurn& turn = key.turns[b];
      const float length = std::sqrt(turn.axis.x * turn.axis.x + turn.axis.y * turn.axis.y + turn.axis.z * turn.axis.z);
      // Dividing by the axis length makes the quaternion a unit one for axes of other lengths, and
      // the fallback to 1 avoids dividing by zero. A quarter turn about z comes out as 0.7071 0 0
      // 0.7071.
      const float s = std::sin(turn.angle * 0.5f) / (length > 0 ? length : 1.0f);
      // Translations are the full offset from the parent, rest plus move, not just the change.
      out << "Time " << key.time << "\nT " << rest.x + turn.move.x << " " << rest.y + turn.move.y << " "
          << rest.z + turn.move.z << "\nS 1 1 1\nR " << std::cos(turn.angle * 0.5f) << " " << turn.axis.x * s << " "
          << turn.axis.y * s << " " << turn.axis.z * s << "\n";
    }
  }
  return out.str();
}

// Stops at the first file that fails and leaves those already written in place. The arm gives
// Arm.smodl and Arm_Bend.anim, the latter matching the name in the clip's header.
bool WriteRig(const Rig& rig, const std::string& modelFolder, const std::string& clipFolder, std::string& error) {
  auto write = [&](const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) error = "cannot write " + path;
    return bool(file);
  };
  if (!write(modelFolder + "/" + rig.name + ".smodl", SkeletalModelText(rig))) return false;
  for (const RigClip& clip : rig.clips)
    if (!write(clipFolder + "/" + rig.name + "_" + clip.name + ".anim", ClipText(rig, clip))) return false;
  return true;
}

}  // namespace Assets
