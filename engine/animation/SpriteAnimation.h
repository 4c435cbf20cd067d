#pragma once
#include <cstdint>
#include <string>

#include "graphics/ISpriteAnimation.h"

namespace Framework {

class Transform;
struct SpriteInstance;

// Plays a 2D animation of the renderer's table at a frame rate, at its owner's position in the
// world or on the canvas. The component keeps only its settings; its playback record (the
// SpriteInstance under mId) lives in the renderer, which steps and draws it.
class SpriteAnimation final : public ISpriteAnimation {
 public:
  SpriteAnimation() = default;
  // Copies the settings; the copy has no instance and no owner Transform until its Initialize.
  SpriteAnimation(const SpriteAnimation& source);
  SpriteAnimation& operator=(const SpriteAnimation&) = delete;
  ~SpriteAnimation() override;  // removes the instance from the renderer

  void Serialize(Serializer& serializer) override;    // "fps", "animname", "canvas"
  void Deserialize(Serializer& serializer) override;  // the same, by position
  // Takes a new instance id from the run-wide counter and sets up the instance.
  void Initialize() override;
  void Inspect() override;
  void EditorUpdate() override;  // the editor keeps sprites playing
  uint32_t GetSize() const override { return uint32_t(sizeof(SpriteAnimation)); }

  int32_t SpriteInstanceId() const override { return id; }
  bool DrawsOnCanvas() const override { return canvas; }
  const Transform* TrackedTransform() const override { return ownerTransform; }

  // The renderer's instance of this component; null before Initialize or without a renderer.
  SpriteInstance* Instance() const;
  // The id the next Initialize takes (ids are never reused within a run).
  static int32_t NextInstanceId();

  static constexpr int32_t kNoInstance = -1;

  int32_t id = kNoInstance;
  int32_t fps = 1;
  std::string animname;
  Transform* ownerTransform = nullptr;
  bool canvas = false;

 private:
  void ReleaseInstance();
};

}  // namespace Framework
