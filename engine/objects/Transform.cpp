#include "objects/Transform.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Logger.h"
#include "graphics/DebugDraw.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/TransformFollower.h"
#include "objects/UndoStack.h"

namespace Framework {

namespace {

// The editor's forward arrow: 5 units, opaque green.
constexpr float kForwardArrowLength = 5.0f;
constexpr uint32_t kForwardArrowColor = 0xFF00FF00u;

using gmath::mat3;
using gmath::mat4;
using gmath::vec3;

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPi = 3.14159265f;
// cos z from here down counts as a rotation of plus or minus 90 degrees about z (|M10| is 1 to
// float precision).
constexpr float kGimbalLockCosine = 1e-6f;
// Forward and target directions this close to opposite turn about the up axis first.
constexpr float kOppositeLimit = 1e-3f;
// A parent scale below this on an axis cannot be divided by.
constexpr float kZeroScale = 1e-30f;
constexpr float kMinInspectorScale = 0.001f;
constexpr float kMaxInspectorScale = 100.0f;
// A chain of parents longer than this is a cycle written into a file, or nonsense.
constexpr int kMaxParentDepth = 10000;
constexpr int kInlineChainSlots = 32;

constexpr const char* kRotationNames[9] = {"M00", "M01", "M02", "M10", "M11", "M12", "M20", "M21", "M22"};

vec3 Multiply(const vec3& a, const vec3& b) { return vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

// a / b per axis; an axis whose divisor is zero takes the fallback's value.
vec3 DivideGuarded(const vec3& a, const vec3& b, const vec3& fallback) {
  vec3 result;
  for (int i = 0; i < 3; ++i) result[i] = std::fabs(b[i]) < kZeroScale ? fallback[i] : a[i] / b[i];
  return result;
}

bool Differs(const vec3& a, const vec3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

mat3 Transpose(const mat3& m) {
  mat3 t;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) t.at(row, column) = m.at(column, row);
  return t;
}

vec3 Column(const mat3& m, int column) { return vec3(m.at(0, column), m.at(1, column), m.at(2, column)); }

// K with K u = v x u.
mat3 Skew(const vec3& v) {
  mat3 k;
  k.m[0] = 0.0f;  k.m[3] = -v.z;  k.m[6] = v.y;
  k.m[1] = v.z;   k.m[4] = 0.0f;  k.m[7] = -v.x;
  k.m[2] = -v.y;  k.m[5] = v.x;   k.m[8] = 0.0f;
  return k;
}

mat3 operator+(const mat3& a, const mat3& b) {
  mat3 sum;
  for (int i = 0; i < 9; ++i) sum.m[i] = a.m[i] + b.m[i];
  return sum;
}

mat3 operator*(float s, const mat3& a) {
  mat3 scaled;
  for (int i = 0; i < 9; ++i) scaled.m[i] = s * a.m[i];
  return scaled;
}

// The rotation that turns unit vector `from` onto unit vector `to` (not for opposite vectors).
mat3 RotationBetween(const vec3& from, const vec3& to) {
  const mat3 k = Skew(gmath::Cross(from, to));
  return mat3() + k + (1.0f / (gmath::Dot(from, to) + 1.0f)) * (k * k);
}

mat4 LocalModelMatrix(const Transform& transform) {
  mat4 model;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row)
      model.at(row, column) = transform.Rotation.at(row, column) * transform.Scale[column];
  model.at(0, 3) = transform.Translation.x;
  model.at(1, 3) = transform.Translation.y;
  model.at(2, 3) = transform.Translation.z;
  return model;
}

// A transform and its ancestors, nearest first. Short chains need no heap.
class AncestorChain {
 public:
  explicit AncestorChain(const Transform& start) {
    for (const Transform* link = &start; link; link = link->GetParentTransform()) {
      if (mCount == kMaxParentDepth + 1) {
        ReportTooDeep();
        break;
      }
      Add(link);
    }
  }
  int Count() const { return mCount; }
  const Transform& operator[](int index) const {
    return *(index < kInlineChainSlots ? mInline[index] : mOverflow[size_t(index - kInlineChainSlots)]);
  }

 private:
  void Add(const Transform* link) {
    if (mCount < kInlineChainSlots)
      mInline[mCount] = link;
    else
      mOverflow.push_back(link);
    ++mCount;
  }
  static void ReportTooDeep() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    LogLinef("[ERROR] A Transform has more than %d parents (a parent cycle?); the ones above are ignored.",
             kMaxParentDepth);
  }

  const Transform* mInline[kInlineChainSlots] = {};
  std::vector<const Transform*> mOverflow;
  int mCount = 0;
};

struct WorldValues {
  mat3 rotation;
  vec3 scale{1.0f, 1.0f, 1.0f};
  vec3 position;
};

// Composes from the root down: each level is placed by its parent's world rotation and scale.
WorldValues WorldOf(const Transform& transform) {
  const AncestorChain chain(transform);
  const Transform& root = chain[chain.Count() - 1];
  WorldValues world{root.Rotation, root.Scale, root.Translation};
  for (int level = chain.Count() - 2; level >= 0; --level) {
    const Transform& link = chain[level];
    world.position = world.rotation * Multiply(world.scale, link.Translation) + world.position;
    world.rotation = world.rotation * link.Rotation;
    world.scale = Multiply(world.scale, link.Scale);
  }
  return world;
}

mat3 RotationX(float radians) { return gmath::RotationFromAxisAngle(vec3(1.0f, 0.0f, 0.0f), radians); }
mat3 RotationY(float radians) { return gmath::RotationFromAxisAngle(vec3(0.0f, 1.0f, 0.0f), radians); }
mat3 RotationZ(float radians) { return gmath::RotationFromAxisAngle(vec3(0.0f, 0.0f, 1.0f), radians); }

// The owner's rigid body, which follows every change made to its Transform.
TransformFollower* OwnerBody(const Transform& transform) {
  if (!gFactory || transform.mOwner == 0) return nullptr;
  return dynamic_cast<TransformFollower*>(gFactory->GetComponent(transform.mOwner, kBody));
}

// Inspector row: a label, then a three-float drag field at x = 80. True when the field was edited.
bool DragRow(const char* label, const char* id, vec3& value) {
  ImGui::Text("%s", label);
  ImGui::SameLine(80.0f);
  return ImGui::DragFloat3(id, &value.x, 0.1f);
}

}  // namespace

Transform::Transform(const Transform& source)
    : ITransform(source),
      Translation(source.GetWorldPosition()),
      Scale(source.GetWorldScale()),
      Rotation(source.GetWorldRotation()),
      mLocalModelMatrix(source.mLocalModelMatrix) {}

void Transform::Serialize(Serializer& serializer) {
  serializer.WriteVec3("Translation", Translation.x, Translation.y, Translation.z);
  serializer.WriteVec3("Scale", Scale.x, Scale.y, Scale.z);
  serializer.BeginElement("Rotation");
  for (int i = 0; i < 9; ++i) serializer.SetAttribute(kRotationNames[i], Rotation.m[i]);
  serializer.EndElement();
}

void Transform::Deserialize(Serializer& serializer) {
  serializer.ReadVec3(Translation.x, Translation.y, Translation.z);
  serializer.ReadVec3(Scale.x, Scale.y, Scale.z);
  if (serializer.AtEnd()) {
    serializer.MarkFailed();
    return;
  }
  for (int i = 0; i < 9; ++i) serializer.QueryAttribute(kRotationNames[i], Rotation.m[i]);
  serializer.NextSibling();
}

void Transform::Inspect() {
  vec3 position = Translation;
  DragRow("Position", "##pos", position);
  if (Differs(position, Translation)) PushUndoable(this, &Transform::SetTranslation, position);

  vec3 scale = Scale;
  DragRow("Scale", "##scale", scale);
  if (Differs(scale, Scale)) {
    for (int i = 0; i < 3; ++i) scale[i] = std::clamp(scale[i], kMinInspectorScale, kMaxInspectorScale);
    PushUndoable(this, &Transform::SetScale, scale);
  }

  vec3 angles = kRadiansToDegrees * MatrixToEuler(Rotation);
  if (DragRow("Rotation", "##rotation", angles)) PushUndoable(this, &Transform::SetRotation, angles);
}

void Transform::EditorUpdate() {
  gDebugDraw.AddArrow(Translation, GetForward(), kForwardArrowLength, kForwardArrowColor);
}

gmath::vec3 Transform::GetForward() const { return Column(Rotation, 2); }
gmath::vec3 Transform::GetUp() const { return Column(Rotation, 1); }
gmath::vec3 Transform::GetRight() const { return Column(Rotation, 0); }

gmath::vec3 Transform::SetRotation(gmath::vec3 eulerDegrees) {
  const mat3 replaced = Rotation;
  Rotation = RotationX(eulerDegrees.x * kDegreesToRadians) * RotationZ(eulerDegrees.z * kDegreesToRadians) *
             RotationY(eulerDegrees.y * kDegreesToRadians);
  if (TransformFollower* body = OwnerBody(*this)) body->FollowRotation();
  return kRadiansToDegrees * MatrixToEuler(replaced);
}

gmath::vec3 Transform::GetRotation() const {
  const gmath::quat q = gmath::QuatFromMatrix(Rotation);
  const float z = std::atan2(2.0f * (q.x * q.y + q.z * q.w), q.x * q.x + q.w * q.w - q.y * q.y - q.z * q.z);
  const float y = std::asin(std::clamp(-2.0f * (q.x * q.z - q.y * q.w), -1.0f, 1.0f));
  const float xNumerator = 2.0f * (q.y * q.z + q.x * q.w);
  const float xDenominator = q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z;
  const float x = xNumerator == 0.0f && xDenominator == 0.0f ? 2.0f * std::atan2(q.x, q.w)
                                                             : std::atan2(xNumerator, xDenominator);
  return kRadiansToDegrees * vec3(x, y, z);
}

gmath::mat3 Transform::GetWorldRotation() const { return WorldOf(*this).rotation; }
gmath::vec3 Transform::GetWorldScale() const { return WorldOf(*this).scale; }
gmath::vec3 Transform::GetWorldPosition() const { return WorldOf(*this).position; }

// Turns the world forward axis onto the direction to the point (a world position).
void Transform::LookAt(gmath::vec3 point) {
  const WorldValues world = WorldOf(*this);
  const vec3 direction = gmath::Normalize(point - world.position);
  if (gmath::LengthSquared(direction) == 0.0f) return;

  mat3 rotation = world.rotation;
  if (gmath::Dot(Column(rotation, 2), direction) < -1.0f + kOppositeLimit)
    rotation = gmath::RotationFromAxisAngle(Column(rotation, 1), kPi) * rotation;
  SetWorldRotation(RotationBetween(Column(rotation, 2), direction) * rotation);
}

gmath::vec3 Transform::SetTranslation(gmath::vec3 translation) {
  const vec3 replaced = Translation;
  Translation = translation;
  if (TransformFollower* body = OwnerBody(*this)) body->FollowTranslation();
  return replaced;
}

gmath::vec3 Transform::SetScale(gmath::vec3 scale) {
  const vec3 replaced = Scale;
  Scale = scale;
  // The body's shape and proxy follow the new size.
  if (TransformFollower* body = OwnerBody(*this)) body->FollowScale();
  return replaced;
}

// Under a parent scale of zero an axis's local value has no effect on the world value, so that
// axis keeps what it held.
void Transform::SetWorldPosition(gmath::vec3 position) {
  const Transform* parent = GetParentTransform();
  if (!parent) {
    Translation = position;
    return;
  }
  const WorldValues frame = WorldOf(*parent);
  Translation = DivideGuarded(Transpose(frame.rotation) * (position - frame.position), frame.scale, Translation);
}

void Transform::SetWorldRotation(gmath::mat3 rotation) {
  const Transform* parent = GetParentTransform();
  Rotation = parent ? Transpose(WorldOf(*parent).rotation) * rotation : rotation;
}

void Transform::SetWorldScale(gmath::vec3 scale) {
  const Transform* parent = GetParentTransform();
  Scale = parent ? DivideGuarded(scale, WorldOf(*parent).scale, Scale) : scale;
}

void Transform::ComputeModelMatrix() { mLocalModelMatrix = LocalModelMatrix(*this); }

gmath::mat4 Transform::GetWorldModelMatrix() {
  ComputeModelMatrix();
  const AncestorChain chain(*this);
  mat4 model = mLocalModelMatrix;
  for (int level = 1; level < chain.Count(); ++level) model = LocalModelMatrix(chain[level]) * model;
  return model;
}

Transform Transform::GetWorldTransform() const {
  const WorldValues world = WorldOf(*this);
  Transform result;
  result.mTypeId = mTypeId;
  result.Translation = world.position;
  result.Scale = world.scale;
  result.Rotation = world.rotation;
  return result;
}

Transform* Transform::GetParentTransform() const {
  if (!gFactory || mOwner == 0) return nullptr;
  const Composition* owner = gFactory->FindObject(mOwner);
  const Composition* parent = owner ? owner->GetParent() : nullptr;
  return parent ? parent->GetTransform() : nullptr;
}

// Where the parent scale is zero on an axis the world place cannot be kept; that axis is
// converted as if the scale were 1.
void Transform::ConvertToLocalUnder(const Transform& parent) {
  const WorldValues frame = WorldOf(parent);
  const mat3 inverseRotation = Transpose(frame.rotation);
  const vec3 unrotated = inverseRotation * (Translation - frame.position);
  Translation = DivideGuarded(unrotated, frame.scale, unrotated);
  Scale = DivideGuarded(Scale, frame.scale, Scale);
  Rotation = inverseRotation * Rotation;
}

void Transform::ConvertToWorldFrom(const Transform& parent) {
  const WorldValues frame = WorldOf(parent);
  Translation = frame.rotation * Multiply(frame.scale, Translation) + frame.position;
  Scale = Multiply(frame.scale, Scale);
  Rotation = frame.rotation * Rotation;
}

Transform ComposeTransforms(const Transform& parent, const Transform& child) {
  Transform result;
  result.Rotation = parent.Rotation * child.Rotation;
  result.Translation = parent.Rotation * child.Translation + parent.Translation;
  return result;
}

Transform RelativeTransform(const Transform& frame, const Transform& other) {
  Transform result;
  const mat3 inverseRotation = Transpose(frame.Rotation);
  result.Rotation = inverseRotation * other.Rotation;
  result.Translation = inverseRotation * (other.Translation - frame.Translation);
  return result;
}

gmath::mat3 Mat3TransposeMultiply(const gmath::mat3& a, const gmath::mat3& b) { return Transpose(a) * b; }

// Inverse of Rx(x) Rz(z) Ry(y). z is taken with atan2 over the whole top row, which stays exact
// near the poles where asin of M10 alone loses the angle. x comes from the up column, or at the
// poles, where that column holds nothing of x, from the forward column with y = 0; y is then read
// from what remains after taking x out, so the angles always rebuild the matrix.
gmath::vec3 MatrixToEuler(const gmath::mat3& m) {
  const float cosZ = std::hypot(m.at(0, 0), m.at(0, 2));
  const float z = std::atan2(-m.at(0, 1), cosZ);
  const float x = cosZ <= kGimbalLockCosine ? std::atan2(-m.at(1, 2), m.at(2, 2))
                                            : std::atan2(m.at(2, 1), m.at(1, 1));
  const float cx = std::cos(x), sx = std::sin(x);
  const float sinY = sx * m.at(1, 0) - cx * m.at(2, 0);
  const float cosY = cx * m.at(2, 2) - sx * m.at(1, 2);
  return vec3(x, std::atan2(sinY, cosY), z);
}

}  // namespace Framework
