/*
 * Turns the calls made on one emitter into calls on the global sound system, either for a bank
 * event, addressed by its name, or for a sound file, addressed by the channel number kept from the
 * last play. The mIsEvent flag picks the branch in nearly every call. Initialize must run first,
 * since it finds the transform and joins the emitter list through which the sound system follows
 * position and active state. Without a sound system the calls change the emitter's own fields at
 * most.
 */
#include "audio/SoundEmitter.h"

#include <algorithm>

#include "audio/SoundSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"

namespace Framework {

namespace {

constexpr const char* kEmpty = "EMPTY";

// Both arguments must have the same type T; the old value is moved out before the new one is moved
// in, so strings are not copied.
template <typename T>
T Replace(T& field, T value) {
  T replaced = std::move(field);
  field = std::move(value);
  return replaced;
}

}  // namespace

// mTransform and mChannel are left out on purpose: with a copied channel number, stopping the copy
// would stop the source's sound.
SoundEmitter::SoundEmitter(const SoundEmitter& source)
    : ISoundEmmitter(source),
      mIsEvent(source.mIsEvent),
      mPause(source.mPause),
      mMute(source.mMute),
      mLoop(source.mLoop),
      mIs3D(source.mIs3D),
      mPlayOnAwake(source.mPlayOnAwake),
      mWasActive(source.mWasActive),
      mVolume(source.mVolume),
      mEventName(source.mEventName),
      mSoundPath(source.mSoundPath) {}

SoundEmitter::~SoundEmitter() {
  // A copy that was never initialized is not in the list and must leave here. StopSound works by
  // event name, so it could otherwise stop an event that another emitter started.
  if (!gSoundSystem || !gSoundSystem->HasEmitter(this)) return;
  StopSound();
  gSoundSystem->RemoveEmitter(this);
}

void SoundEmitter::Serialize(Serializer& serializer) {
  serializer.WriteBool("mIsEvent", &mIsEvent);
  serializer.WriteBool("mPause", &mPause);
  serializer.WriteBool("mMute", &mMute);
  serializer.WriteBool("mLoop", &mLoop);
  serializer.WriteBool("mIs3D", &mIs3D);
  serializer.WriteBool("mPlayOnAwake", &mPlayOnAwake);
  serializer.WriteFloat("mVolume", mVolume);
  serializer.WriteString("mEventName", mEventName);
  serializer.WriteString("mSoundPath", mSoundPath);
}

// Values are read by position, so this order must match Serialize exactly; a new field has to be
// added at the same place in both.
void SoundEmitter::Deserialize(Serializer& serializer) {
  serializer.ReadBool(mIsEvent);
  serializer.ReadBool(mPause);
  serializer.ReadBool(mMute);
  serializer.ReadBool(mLoop);
  serializer.ReadBool(mIs3D);
  serializer.ReadBool(mPlayOnAwake);
  serializer.ReadFloat(mVolume);
  serializer.ReadString(mEventName);
  serializer.ReadString(mSoundPath);
}

void SoundEmitter::Initialize() {
  const Composition* owner = gFactory ? gFactory->FindObject(mOwner) : nullptr;
  mTransform = owner ? owner->GetTransform() : nullptr;
  if (gSoundSystem) gSoundSystem->AddEmitter(this);
  mWasActive = mActive;
  // Comes last because Play needs the transform for the start position.
  if (mPlayOnAwake) Play();
}

gmath::vec3 SoundEmitter::Position() const {
  return mTransform ? mTransform->GetWorldPosition() : gmath::vec3(0.0f, 0.0f, 0.0f);
}

void SoundEmitter::Play() {
  if (!mActive || !gSoundSystem) return;
  if (mIsEvent) {
    if (mEventName != kEmpty) gSoundSystem->PlayEvent(mEventName, mVolume);
    return;
  }
  // A sound file is not started again while this emitter is playing; an event, handled above, is
  // started on each call.
  if (mSoundPath == kEmpty || IsPlaying()) return;
  // The loop flag belongs to the loaded sound, which emitters with the same path share. It is set
  // before PlaySound, which would itself load a missing sound without looping.
  if (gSoundSystem->IsSoundLoaded(mSoundPath)) gSoundSystem->SetSoundLoop(mSoundPath, mLoop);
  else gSoundSystem->LoadSound(mSoundPath, false, mLoop);
  mChannel = gSoundSystem->PlaySound(mSoundPath, Position(), mVolume);
}

void SoundEmitter::PlayPath(const std::string& path) {
  if (!mActive || !gSoundSystem) return;
  if (mIsEvent) {
    mEventName = path;
    gSoundSystem->PlayEvent(path, mVolume);
  } else {
    mSoundPath = path;
    mChannel = gSoundSystem->PlaySound(path, Position(), mVolume);
  }
}

void SoundEmitter::Pause() {
  if (gSoundSystem) {
    if (mIsEvent) gSoundSystem->SetEventPaused(mEventName, true);
    else gSoundSystem->SetChannelPaused(mChannel, true);
  }
  // The flag is set even without a sound system; UpdateEmitters reads it to decide whether a
  // reactivated emitter is resumed.
  mPause = true;
}

void SoundEmitter::Resume() {
  if (gSoundSystem) {
    if (mIsEvent) gSoundSystem->SetEventPaused(mEventName, false);
    else gSoundSystem->SetChannelPaused(mChannel, false);
  }
  mPause = false;
}

void SoundEmitter::StopSound() {
  if (!gSoundSystem || !IsPlaying()) return;
  // Either one may be what is playing, so both are stopped; an unknown event or an ended channel
  // is passed over.
  gSoundSystem->StopEvent(mEventName, 0);
  gSoundSystem->StopChannel(mChannel);
  mChannel = kNoChannel;
}

void SoundEmitter::Stop() {
  if (mActive) StopSound();
}

// The path and stop mode count for events only; a sound file is stopped by its channel number.
void SoundEmitter::StopPath(const std::string& path, int stopMode) {
  if (!mActive || !gSoundSystem) return;
  if (mIsEvent) {
    if (gSoundSystem->IsEventPlaying(path)) gSoundSystem->StopEvent(path, stopMode);
  } else if (gSoundSystem->IsChannelPlaying(mChannel)) {
    gSoundSystem->StopChannel(mChannel);
    mChannel = kNoChannel;
  }
}

void SoundEmitter::Mute() {
  if (!mActive || !gSoundSystem) return;
  // A channel keeps running silently, but an event is stopped, and Unmute has to start it again.
  if (!mIsEvent) gSoundSystem->SetChannelMute(mChannel, true);
  else if (gSoundSystem->IsEventPlaying(mEventName)) gSoundSystem->StopEvent(mEventName, 0);
}

// An event starts at volume 0; the sound system's next frame gives it the emitter's volume.
void SoundEmitter::Unmute() {
  if (!mActive || !gSoundSystem) return;
  if (!mIsEvent) {
    gSoundSystem->SetChannelMute(mChannel, false);
  } else if (!gSoundSystem->IsEventPlaying(mEventName)) {
    gSoundSystem->PlayEvent(mEventName, 0.0f);
    // Must follow PlayEvent, which has just stored 0 as the event's own volume.
    gSoundSystem->SetEventFrameVolume(mEventName, mVolume);
  }
}

bool SoundEmitter::IsPathPlaying(const std::string& path) {
  if (!gSoundSystem) return false;
  return mIsEvent ? gSoundSystem->IsEventPlaying(path) : gSoundSystem->IsChannelPlaying(mChannel);
}

// Asks about both the event and the channel, whatever mIsEvent says, so a sound started before the
// flag was switched still counts.
bool SoundEmitter::IsPlaying() {
  if (!gSoundSystem) return false;
  return gSoundSystem->IsEventPlaying(mEventName) || gSoundSystem->IsChannelPlaying(mChannel);
}

// This setter and the next four change just the field; a sound already playing goes on as it was.
bool SoundEmitter::SetIsEvent(bool isEvent) { return Replace(mIsEvent, isEvent); }
std::string SoundEmitter::SetSoundPath(std::string path) { return Replace(mSoundPath, std::move(path)); }
std::string SoundEmitter::SetEventName(std::string name) { return Replace(mEventName, std::move(name)); }
bool SoundEmitter::SetLoop(bool loop) { return Replace(mLoop, loop); }
bool SoundEmitter::SetPlayOnAwake(bool playOnAwake) { return Replace(mPlayOnAwake, playOnAwake); }

float SoundEmitter::SetVolume(float volume) {
  const float replaced = Replace(mVolume, volume);
  if (!gSoundSystem) return replaced;
  // The field keeps the given value while the event gets the limited one: 60 is stored as 60 but
  // sent as 50.
  if (mIsEvent) gSoundSystem->SetEventVolume(mEventName, std::clamp(volume, 0.0f, kMaxVolume));
  else gSoundSystem->SetChannelVolume(mChannel, volume);
  return replaced;
}

bool SoundEmitter::Set3D(bool is3D) {
  const bool replaced = Replace(mIs3D, is3D);
  // The mode is set on the loaded sound, so it reaches other emitters that use the same path.
  if (gSoundSystem) gSoundSystem->SetSound3D(mSoundPath, is3D);
  return replaced;
}

float SoundEmitter::GetParameter(const std::string& name) {
  return gSoundSystem ? gSoundSystem->GetEventParameter(mEventName, name) : 0.0f;
}

void SoundEmitter::SetParameter(const std::string& name, float value) {
  if (gSoundSystem) gSoundSystem->SetEventParameter(mEventName, name, value);
}

}  // namespace Framework
