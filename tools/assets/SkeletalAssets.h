#pragma once
#include <string>
#include <vector>

// Skinned characters described by us (bones, box-shaped body parts, keyframed clips) and written
// as .smodl and .anim files, for fixtures and the sample game.
namespace Assets {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// A bone at a joint (model space, rest pose); rest rotations are the identity.
struct RigBone {
  std::string name;
  int parent = -1;
  Vec3 joint;
};

// One ring of a column: its height and the weights of its vertices (up to two bones).
struct ColumnRing {
  float y = 0;
  int boneA = 0;
  float weightA = 1;
  int boneB = 0;
  float weightB = 0;
};

// A square column along Y about (x, z), drawn between consecutive rings, capped at both ends.
struct Column {
  float x = 0, z = 0, halfWidth = 0.1f;
  std::vector<ColumnRing> rings;
};

// A bone's pose at one key: a rotation of `angle` radians about `axis` on top of the rest pose,
// and a move away from its rest translation.
struct BoneTurn {
  Vec3 axis{0, 0, 1};
  float angle = 0;
  Vec3 move;
};

struct RigKey {
  float time = 0;
  std::vector<BoneTurn> turns;  // one per bone
};

struct RigClip {
  std::string name;
  std::vector<RigKey> keys;
};

struct Rig {
  std::string name;
  std::vector<RigBone> bones;
  std::vector<Column> columns;
  std::vector<RigClip> clips;
};

// Two bones, "Upper" from y = 0 and "Lower" from the elbow at y = 1, in one column to y = 2
// whose elbow ring is weighted half to each; clip "Bend" turns the elbow about Z to 90 degrees
// and back over one second.
Rig MakeArmRig();
// A small figure (hips, spine, head, arms, legs) with clips "Wave" and "Walk".
Rig MakeFigureRig();

std::string SkeletalModelText(const Rig& rig);
std::string ClipText(const Rig& rig, const RigClip& clip);
// Writes <modelFolder>/<name>.smodl and <clipFolder>/<name>_<clip>.anim for every clip.
bool WriteRig(const Rig& rig, const std::string& modelFolder, const std::string& clipFolder, std::string& error);

}  // namespace Assets
