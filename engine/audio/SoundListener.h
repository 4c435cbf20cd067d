#pragma once
#include "objects/Component.h"

namespace Framework {

class Transform;

// Makes its owner the sound system's single 3D listener. It has no saved fields and no
// inspector; a copy is a default listener.
class SoundListener final : public Component {
 public:
  SoundListener() = default;
  SoundListener(const SoundListener& source) : Component(source) {}
  SoundListener& operator=(const SoundListener&) = delete;
  // When it is the registered listener, the sound system loses it and stops every sound.
  ~SoundListener() override;

  void Initialize() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(SoundListener)); }

  Transform* mTransform = nullptr;
};

}  // namespace Framework
