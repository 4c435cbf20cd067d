#pragma once
#include "math/gmath.h"
#include "objects/ITransform.h"

namespace Framework {

// Places an object: position, per-axis scale and rotation, all relative to its parent.
// Rotation columns: 0 right, 1 up, 2 forward.
class Transform final : public ITransform {
 public:
  Transform() = default;
  // A copy holds the source's world values (clones are placed in the world, unparented).
  Transform(const Transform& source);
  Transform& operator=(const Transform&) = default;
  ~Transform() override = default;

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Inspect() override;
  void EditorUpdate() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(Transform)); }

  gmath::vec3 GetForward() const override;
  gmath::vec3 GetUp() const override;
  gmath::vec3 GetRight() const override;
  gmath::vec3 SetRotation(gmath::vec3 eulerDegrees) override;
  gmath::vec3 GetRotation() const override;
  gmath::mat3 GetWorldRotation() const override;
  gmath::vec3 GetWorldScale() const override;
  gmath::vec3 GetWorldPosition() const override;
  void LookAt(gmath::vec3 point) override;
  gmath::vec3 SetTranslation(gmath::vec3 translation) override;
  gmath::vec3 SetScale(gmath::vec3 scale) override;
  void SetWorldPosition(gmath::vec3 position) override;
  void SetWorldRotation(gmath::mat3 rotation) override;
  void SetWorldScale(gmath::vec3 scale) override;

  void ComputeModelMatrix();
  gmath::mat4 GetWorldModelMatrix();
  Transform GetWorldTransform() const;
  // The Transform of the owner's parent, or null (no parent, or an owner that is not live).
  Transform* GetParentTransform() const;

  // Parenting conversions: the world placement stays where it is.
  void ConvertToLocalUnder(const Transform& parent);  // world values -> relative to parent
  void ConvertToWorldFrom(const Transform& parent);   // relative to parent -> world values

  gmath::vec3 Translation{0.0f, 0.0f, 0.0f};
  gmath::vec3 Scale{1.0f, 1.0f, 1.0f};
  gmath::mat3 Rotation;
  gmath::mat4 mLocalModelMatrix{{0}};
};

// Value arithmetic that physics uses on transforms.
Transform ComposeTransforms(const Transform& parent, const Transform& child);
Transform RelativeTransform(const Transform& frame, const Transform& other);
gmath::mat3 Mat3TransposeMultiply(const gmath::mat3& a, const gmath::mat3& b);
// Inverse of the rotation order X * Z * Y, in radians; finite at the poles.
gmath::vec3 MatrixToEuler(const gmath::mat3& rotation);

}  // namespace Framework
