#pragma once
#include "graphics/ILightSource.h"
#include "math/gmath.h"

namespace Framework {

class Transform;

// A point light that sits at its owner's Transform (its parent-relative translation). It takes
// a slot in the renderer's point-light table when it is initialised and gives it back when it
// is destroyed; a copy starts without a slot (archetype records never take one). The light
// follows its owner only when pushed: by Initialize, by every setter and while the editor
// shows it.
class LightSource final : public ILightSource {
 public:
  LightSource() = default;
  // Copies the colours, not the light: the copy takes its own in Initialize.
  LightSource(const LightSource& source);
  LightSource& operator=(const LightSource&) = delete;
  ~LightSource() override;  // gives the slot back

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Inspect() override;
  void EditorUpdate() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(LightSource)); }
  // Takes a fresh light in place of the one held and copies the other light's colours.
  Component* CopyFrom(const Component* other) override;

  gmath::vec3 SetAmbient(const gmath::vec3& value) override;
  gmath::vec3 SetDiffuse(const gmath::vec3& value) override;
  gmath::vec3 SetSpecular(const gmath::vec3& value) override;
  gmath::vec3 SetAttenuation(const gmath::vec3& value) override;

  // Writes the owner's translation and the colours into the light's slot.
  void PushToGraphics();
  bool HasLight() const { return mLightId != kNoLightId; }

  static constexpr int kNoLightId = -1;

  int mLightId = kNoLightId;  // the renderer's id for the light (its slot can move)
  gmath::vec3 mAmbient{1.0f, 1.0f, 1.0f};
  gmath::vec3 mDiffuse{1.0f, 1.0f, 1.0f};
  gmath::vec3 mSpecular{1.0f, 1.0f, 1.0f};
  gmath::vec3 mAttenuation{1.0f, 1.0f, 1.0f};  // constant, linear, quadratic

 private:
  Transform* OwnerTransform() const;
  void TakeLight();
  void ReleaseLight();
  void ReadBackFromTable();
  gmath::vec3 Replace(gmath::vec3& field, const gmath::vec3& value);
};

}  // namespace Framework
