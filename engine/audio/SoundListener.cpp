/*
 * Registers the component with the sound system and keeps a pointer to its owner's Transform,
 * which SoundSystem::UpdateListener reads to place the listener.
 */
#include "audio/SoundListener.h"

#include "audio/SoundSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"

namespace Framework {

SoundListener::~SoundListener() {
  if (gSoundSystem && gSoundSystem->mListener == this) gSoundSystem->SetListener(nullptr);
}

void SoundListener::Initialize() {
  if (gSoundSystem) gSoundSystem->SetListener(this);
  const Composition* owner = gFactory ? gFactory->FindObject(mOwner) : nullptr;
  mTransform = owner ? owner->GetTransform() : nullptr;
}

}  // namespace Framework
