/*
 * Loads sound files, banks and events by path, plays them, and keeps gains, listener and emitters
 * current. Initialize makes the backend, LateInitialize fills it, and Update then advances the
 * layer before it touches channels, volumes, listener and emitters, in that order. Callers hold
 * channel numbers or event paths, which FindChannel and FindEvent turn into handles; when no
 * output could be opened these give null and the calls fall through. The own volume stored per
 * channel and event is the base from which the frame gain is worked out again.
 */
#include "audio/SoundSystem.h"

#include <algorithm>

#include "audio/SoundEmitter.h"
#include "audio/SoundListener.h"
#include "core/Console.h"
#include "core/CoreEngine.h"
#include "core/Logger.h"
#include "core/ResourceIndex.h"
#include "objects/Transform.h"

namespace Framework {

SoundSystem* gSoundSystem = nullptr;

namespace {

using Platform::AudioSystem;

constexpr const char* kSoundsFolder = "Resources/Sounds/";
constexpr const char* kMasterBankPath = "Resources/Sounds/Master Bank.bank";
constexpr const char* kEmptyItem = "EMPTY";

// Builds the creation flags: one of 2D or 3D, one of loop on or off, and the compressed-sample
// flag in every case.
uint32_t SoundMode(bool is3D, bool loop) {
  return (is3D ? Platform::kSound3D : Platform::kSound2D) |
         (loop ? Platform::kSoundLoopNormal : Platform::kSoundLoopOff) | Platform::kSoundCreateCompressedSample;
}

Platform::AudioVector ToAudio(const gmath::vec3& v) { return {v.x, v.y, v.z}; }

bool EnginePaused() { return gCoreEngine && gCoreEngine->mPaused; }

}  // namespace

// Items are packed as ImGui's combo expects them, each ended by a zero byte; the string's own
// terminator then supplies the second zero that closes the list. "EMPTY" adds six characters.
void AppendComboItem(std::string& list, const std::string& item) {
  list += item;
  list.push_back('\0');
}

SoundSystem::SoundSystem() : SoundSystem(Platform::AudioSettingsFromEnvironment()) {}

SoundSystem::SoundSystem(Platform::AudioSettings settings, std::string settingsPath)
    : mSettings(std::move(settings)), mSettingsPath(std::move(settingsPath)) {
  // The global is set on construction, before any backend exists, so the methods have to cope with
  // a null mBackend.
  gSoundSystem = this;
}

SoundSystem::~SoundSystem() {
  // Order matters: the volume to be saved lives in the backend, and the sounds and banks need the
  // audio layer, so all of this runs before the reset.
  if (mBackend) {
    StopAll();
    SaveSettings();
    if (AudioSystem* audio = Audio()) CheckFmodResult(audio->UnloadAllBanks());
    mBackend.reset();
  }
  // Another sound system may have taken over the global since; then it is left alone.
  if (gSoundSystem == this) gSoundSystem = nullptr;
}

// --- Start-up

void SoundSystem::CreateBackend() {
  mBackend = std::make_unique<SoundBackend>();
  // On failure the backend stays, with a null layer: the master volume can still be loaded,
  // changed and saved, but nothing plays.
  if (!CheckFmodResult(AudioSystem::Create(mSettings, mBackend->audio))) return;
  Platform::AudioOutput& output = mBackend->audio->Output();
  LogLinef("Sound output: %s at %d Hz", output.Description().c_str(), output.SampleRate());
  if (!output.WavProblem().empty()) LogLinef("[ERROR] Sound is not written to a file: %s", output.WavProblem().c_str());
}

void SoundSystem::Initialize() {
  CreateBackend();
  mPauseFactor = 1.0f;
  mListener = nullptr;
  // Must follow CreateBackend, which starts a new backend at volume 1. mSettingsFile remembers how
  // the file was read, for SaveSettings.
  mBackend->masterVolume = LoadMasterVolume(mSettingsPath, mSettingsFile);
}

void SoundSystem::LateInitialize() {
  // A name containing ".bank" is loaded as a bank; anything else is loaded as a 3D sound that does
  // not loop.
  for (const std::string& entry : ResourceList("Sounds")) {
    const std::string path = kSoundsFolder + entry;
    if (path.find(".bank") != std::string::npos) LoadBank(path);
    else LoadSound(path, true, false);
  }
  // Runs after the loop, because the events are looked up in the master bank loaded there.
  LoadMasterBankEvents();
  AppendComboItem(SoundComboList, kEmptyItem);
  AppendComboItem(EventComboList, kEmptyItem);
}

void SoundSystem::LoadMasterBankEvents() {
  AudioSystem* audio = Audio();
  if (!audio) return;
  const auto bank = mBackend->banks.find(kMasterBankPath);
  std::vector<Platform::EventDescriptionHandle> events;
  // If the master bank is not in the map, a default handle is passed, and a failing result ends
  // the method here.
  if (!CheckFmodResult(audio->GetEventList(bank != mBackend->banks.end() ? bank->second : Platform::BankHandle{},
                                           kMaxMasterBankEvents, events)))
    return;
  for (Platform::EventDescriptionHandle event : events) {
    std::string path;
    CheckFmodResult(audio->GetEventPath(event, path));
    LoadEvent(path);
    ConsoleLinef("Loaded %s", path.c_str());
  }
}

// --- Loading

void SoundSystem::LoadSound(const std::string& path, bool is3D, bool loop) {
  AudioSystem* audio = Audio();
  // The first load of a path decides its mode; a later call with other flags changes nothing.
  // SetSoundLoop and SetSound3D are the way to change a loaded sound.
  if (!audio || mBackend->sounds.count(path)) return;
  Platform::SoundHandle sound;
  if (!CheckFmodResult(audio->CreateSound(path, SoundMode(is3D, loop), sound))) return;
  mBackend->sounds[path] = sound;
  AppendComboItem(SoundComboList, path);
  ++mLoadedSoundCount;
  ConsoleLinef("Loaded %s", path.c_str());
}

// Makes one instance per event path and keeps it for reuse. A failed step stores nothing, so a
// later call tries again.
void SoundSystem::LoadEvent(const std::string& eventPath) {
  AudioSystem* audio = Audio();
  if (!audio || mBackend->events.count(eventPath)) return;
  Platform::EventDescriptionHandle description;
  if (!CheckFmodResult(audio->GetEvent(eventPath, description))) return;
  Platform::EventInstanceHandle instance;
  if (!CheckFmodResult(audio->CreateInstance(description, instance))) return;
  mBackend->events[eventPath] = instance;
  AppendComboItem(EventComboList, eventPath);
}

void SoundSystem::LoadBank(const std::string& path) {
  AudioSystem* audio = Audio();
  if (!audio || mBackend->banks.count(path)) return;
  Platform::BankHandle bank;
  std::vector<std::string> problems;
  const Platform::AudioResult result = audio->LoadBankFile(path, bank, problems);
  // Problems are logged whether or not the load succeeds; the bank is recorded only on success.
  for (const std::string& problem : problems) LogLinef("Sound bank %s: %s", path.c_str(), problem.c_str());
  if (CheckFmodResult(result)) mBackend->banks[path] = bank;
}

// --- Sound files on channels

ChannelId SoundSystem::PlaySound(const std::string& path, gmath::vec3 position, float volume) {
  if (!mBackend) return kNoChannel;
  // The number is used up even if the play fails below. The caller then holds an id that is not in
  // the channel map, for which IsChannelPlaying answers false and the setters do nothing.
  const ChannelId id = mBackend->nextChannelId++;
  AudioSystem* audio = Audio();
  if (!audio) return id;
  if (!mBackend->sounds.count(path)) LoadSound(path, false, false);
  const auto sound = mBackend->sounds.find(path);
  if (sound == mBackend->sounds.end()) return id;
  Platform::ChannelHandle channel;
  // Started paused, so that position and volume are in place before anything is heard; the pause
  // is lifted further down.
  if (!CheckFmodResult(audio->PlaySound(sound->second, true, channel))) return id;
  // The sound's present mode is asked for, as SetSound3D may have changed it since loading. If the
  // query leaves mode at 0, the sound is treated as 2D.
  uint32_t mode = 0;
  audio->GetSoundMode(sound->second, mode);
  if (mode & Platform::kSound3D) {
    CheckFmodResult(audio->Set3DAttributes(channel, ToAudio(position), {}));
    CheckFmodResult(audio->Set3DOcclusion(channel, 0.0f, 0.0f));
    CheckFmodResult(audio->Set3DLevel(channel, 0.5f));
  }
  // This start gain lacks the factor 2 of the frame gain: with own volume 0.5 and master 0.8 it is
  // 0.4, and the next unpaused Update sets 0.8.
  CheckFmodResult(audio->SetVolume(channel, volume * mBackend->masterVolume));
  CheckFmodResult(audio->SetPaused(channel, false));
  mBackend->channels[id] = channel;
  // The volume is stored without the master volume, so that later master changes can be applied
  // afresh.
  mBackend->channelVolumes[id] = volume;
  return id;
}

// A non-null result also means that the audio layer exists, so callers use Audio() without a test.
// The pointer leads into the map and is good until that entry is erased.
const Platform::ChannelHandle* SoundSystem::FindChannel(ChannelId id) const {
  if (!mBackend || !mBackend->audio) return nullptr;
  const auto found = mBackend->channels.find(id);
  return found != mBackend->channels.end() ? &found->second : nullptr;
}

void SoundSystem::SetChannelMute(ChannelId id, bool mute) {
  if (const Platform::ChannelHandle* channel = FindChannel(id)) CheckFmodResult(Audio()->SetMute(*channel, mute));
}

void SoundSystem::SetChannelPaused(ChannelId id, bool paused) {
  if (const Platform::ChannelHandle* channel = FindChannel(id)) CheckFmodResult(Audio()->SetPaused(*channel, paused));
}

void SoundSystem::StopChannel(ChannelId id) {
  // A playing channel is by definition one that FindChannel knows, so the dereference needs no
  // test. The map entry stays until PruneChannels drops it.
  if (IsChannelPlaying(id)) CheckFmodResult(Audio()->Stop(*FindChannel(id)));
}

bool SoundSystem::IsChannelPlaying(ChannelId id) {
  const Platform::ChannelHandle* channel = FindChannel(id);
  // Stays false for an unknown number, and when the layer's query fails without setting it.
  bool playing = false;
  if (channel) CheckFmodResult(Audio()->IsPlaying(*channel, playing));
  return playing;
}

bool SoundSystem::SetChannelVolume(ChannelId id, float volume) {
  const Platform::ChannelHandle* channel = FindChannel(id);
  if (!channel) return false;
  // Stored as well as sent, since ApplyFrameVolumes sets the gain anew from this value.
  mBackend->channelVolumes[id] = volume;
  CheckFmodResult(Audio()->SetVolume(*channel, volume * mBackend->masterVolume));
  return true;
}

// --- Events

const Platform::EventInstanceHandle* SoundSystem::FindEvent(const std::string& eventPath) const {
  if (!mBackend || !mBackend->audio) return nullptr;
  const auto found = mBackend->events.find(eventPath);
  return found != mBackend->events.end() ? &found->second : nullptr;
}

bool SoundSystem::HasEventInstance(const std::string& eventPath) const { return FindEvent(eventPath) != nullptr; }

// There is one instance per path, so callers that play the same event share its playback and its
// volume. An event not yet known is loaded first; if that fails, nothing happens.
void SoundSystem::PlayEvent(const std::string& eventPath, float volume) {
  if (!FindEvent(eventPath)) LoadEvent(eventPath);
  const Platform::EventInstanceHandle* instance = FindEvent(eventPath);
  if (!instance) return;
  mBackend->eventVolumes[eventPath] = volume;
  CheckFmodResult(Audio()->SetVolume(*instance, volume * mBackend->masterVolume));
  CheckFmodResult(Audio()->Start(*instance));
}

void SoundSystem::SetEventPaused(const std::string& eventPath, bool paused) {
  if (const Platform::EventInstanceHandle* instance = FindEvent(eventPath))
    CheckFmodResult(Audio()->SetPaused(*instance, paused));
}

// Any mode other than the immediate one is taken as a stop with fade-out.
void SoundSystem::StopEvent(const std::string& eventPath, int stopMode) {
  if (const Platform::EventInstanceHandle* instance = FindEvent(eventPath))
    CheckFmodResult(Audio()->Stop(*instance, stopMode == Platform::kStopImmediate ? Platform::kStopImmediate
                                                                                   : Platform::kStopAllowFadeout));
}

bool SoundSystem::IsEventPlaying(const std::string& eventPath) {
  const Platform::EventInstanceHandle* instance = FindEvent(eventPath);
  if (!instance) return false;
  Platform::PlaybackState state = Platform::kPlaybackStopped;
  CheckFmodResult(Audio()->GetPlaybackState(*instance, state));
  // Only the playing state counts; an event in another state is reported as not playing.
  return state == Platform::kPlaybackPlaying;
}

bool SoundSystem::SetEventVolume(const std::string& eventPath, float volume) {
  const Platform::EventInstanceHandle* instance = FindEvent(eventPath);
  if (!instance) return false;
  mBackend->eventVolumes[eventPath] = volume;
  CheckFmodResult(Audio()->SetVolume(*instance, volume * mBackend->masterVolume));
  return true;
}

// Records the volume without sending it, so the change is first heard when ApplyFrameVolumes next
// runs. Paths containing "Button" are skipped there.
void SoundSystem::SetEventFrameVolume(const std::string& eventPath, float volume) {
  if (FindEvent(eventPath)) mBackend->eventVolumes[eventPath] = volume;
}

float SoundSystem::GetEventParameter(const std::string& eventPath, const std::string& name) {
  const Platform::EventInstanceHandle* instance = FindEvent(eventPath);
  float value = 0.0f;
  // A failed query gives 0, whatever the layer may have written to value.
  if (instance && !CheckFmodResult(Audio()->GetParameterValue(*instance, name, value))) value = 0.0f;
  return value;
}

void SoundSystem::SetEventParameter(const std::string& eventPath, const std::string& name, float value) {
  if (const Platform::EventInstanceHandle* instance = FindEvent(eventPath))
    CheckFmodResult(Audio()->SetParameterValue(*instance, name, value));
}

// --- Loaded sounds' modes

bool SoundSystem::IsSoundLoaded(const std::string& path) const { return mBackend && mBackend->sounds.count(path); }

void SoundSystem::SetSoundLoop(const std::string& path, bool loop) {
  // Passing this test also proves that the audio layer exists, because sounds enter the map only
  // in LoadSound, which needs the layer.
  if (!IsSoundLoaded(path)) return;
  const Platform::SoundHandle sound = mBackend->sounds.at(path);
  uint32_t mode = 0;
  CheckFmodResult(Audio()->GetSoundMode(sound, mode));
  // Both loop bits are cleared before one is set, so the two opposites cannot be on together; the
  // other mode bits are kept.
  mode &= ~uint32_t(Platform::kSoundLoopOff | Platform::kSoundLoopNormal);
  CheckFmodResult(Audio()->SetSoundMode(sound, mode | (loop ? Platform::kSoundLoopNormal : Platform::kSoundLoopOff)));
}

void SoundSystem::SetSound3D(const std::string& path, bool is3D) {
  if (!IsSoundLoaded(path)) return;
  const Platform::SoundHandle sound = mBackend->sounds.at(path);
  uint32_t mode = 0;
  CheckFmodResult(Audio()->GetSoundMode(sound, mode));
  // The same exchange for the 2D and 3D bits, leaving the loop bits as they are.
  mode &= ~uint32_t(Platform::kSound2D | Platform::kSound3D);
  CheckFmodResult(Audio()->SetSoundMode(sound, mode | (is3D ? Platform::kSound3D : Platform::kSound2D)));
}

// --- Everything at once

void SoundSystem::StopAll() {
  if (!mBackend || !mBackend->audio) return;
  std::vector<ChannelId> ids;
  for (const auto& [id, channel] : mBackend->channels) ids.push_back(id);
  for (ChannelId id : ids) StopChannel(id);
  for (const auto& [path, instance] : mBackend->events)
    CheckFmodResult(Audio()->Stop(instance, Platform::kStopImmediate));
}

void SoundSystem::SetListener(SoundListener* listener) {
  // The listener registered first wins, and even registering it twice is refused. To change it,
  // pass null first, which also stops every sound.
  if (mListener && listener) {
    LogLine("Multiple Listeners Detected. Only supports one Listener.");
    return;
  }
  mListener = listener;
  if (!listener) StopAll();
}

float SoundSystem::GetMasterVolume() const { return mBackend ? mBackend->masterVolume : 1.0f; }

void SoundSystem::SetMasterVolume(float volume) {
  if (!mBackend) return;
  // Written so that a NaN lands on 0 like any value below the range.
  mBackend->masterVolume = volume >= 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
  if (!mBackend->audio) return;
  // The new gains are sent at once, without the pause factor; Update applies that in its next
  // pass. Button events get their new gain here, as the frame pass leaves them out.
  for (const auto& [path, instance] : mBackend->events) Audio()->SetVolume(instance, FrameGain(EventVolume(path)));
  for (const auto& [id, channel] : mBackend->channels) Audio()->SetVolume(channel, FrameGain(ChannelVolume(id)));
}

// The fallback of 1 covers a channel with no stored volume. Here and in the next two methods
// mBackend is used untested, so callers make sure that it exists.
float SoundSystem::ChannelVolume(ChannelId id) const {
  const auto found = mBackend->channelVolumes.find(id);
  return found != mBackend->channelVolumes.end() ? found->second : 1.0f;
}

float SoundSystem::EventVolume(const std::string& eventPath) const {
  const auto found = mBackend->eventVolumes.find(eventPath);
  return found != mBackend->eventVolumes.end() ? found->second : 1.0f;
}

// For example, own volume 0.5 at master volume 0.5 gives 2 x 0.5 x 0.5 = 0.5.
float SoundSystem::FrameGain(float ownVolume) const {
  return kChannelVolumeScale * ownVolume * mBackend->masterVolume;
}

// --- Emitters

void SoundSystem::AddEmitter(SoundEmitter* emitter) {
  // An emitter initialized twice is still listed once, so a frame handles it once.
  if (!HasEmitter(emitter)) mEmitters.push_back(emitter);
}

// The list holds plain pointers and does not own the emitters, so an emitter must be taken out
// before it goes away.
void SoundSystem::RemoveEmitter(SoundEmitter* emitter) {
  mEmitters.erase(std::remove(mEmitters.begin(), mEmitters.end(), emitter), mEmitters.end());
}

bool SoundSystem::HasEmitter(const SoundEmitter* emitter) const {
  return std::find(mEmitters.begin(), mEmitters.end(), emitter) != mEmitters.end();
}

// --- The frame

void SoundSystem::Update(float dt) {
  AudioSystem* audio = Audio();
  if (!audio) return;
  // Pruned after the layer's update, which is where ended channels are released, so no stale
  // handle stays in the map for the emitters' queries below.
  CheckFmodResult(audio->Update(dt));
  PruneChannels();
  // An engine pause turns the gain to 0 rather than pausing channels, so they run on silently. It
  // is set before ApplyFrameVolumes, which uses it.
  mPauseFactor = EnginePaused() ? 0.0f : 1.0f;
  ApplyFrameVolumes();
  UpdateListener();
  UpdateEmitters();
}

void SoundSystem::PruneChannels() {
  for (auto it = mBackend->channels.begin(); it != mBackend->channels.end();) {
    bool playing = false;
    // Compared directly instead of through CheckFmodResult, so the failure expected for an ended
    // channel is not logged.
    const bool answered = Audio()->IsPlaying(it->second, playing) == Platform::kAudioOk;
    if (answered && playing) {
      ++it;
    } else {
      // The volume goes first, while the iterator still gives the number; both maps must lose the
      // entry together.
      mBackend->channelVolumes.erase(it->first);
      it = mBackend->channels.erase(it);
    }
  }
}

// Button events keep the volume they were started with, so menus still click while paused.
void SoundSystem::ApplyFrameVolumes() {
  // Results are not checked in these two loops, so a gain that fails every frame does not fill the
  // log.
  for (const auto& [path, instance] : mBackend->events)
    if (path.find("Button") == std::string::npos)
      Audio()->SetVolume(instance, FrameGain(EventVolume(path)) * mPauseFactor);
  for (const auto& [id, channel] : mBackend->channels)
    Audio()->SetVolume(channel, FrameGain(ChannelVolume(id)) * mPauseFactor);
}

void SoundSystem::UpdateListener() {
  const Transform* transform = mListener ? mListener->mTransform : nullptr;
  if (!transform) return;
  const gmath::mat3 rotation = transform->GetWorldRotation();
  // Forward and up are taken from the rotation matrix; with no rotation they are (0, 0, 1) and (0,
  // 1, 0).
  const Platform::AudioVector forward{rotation.at(0, 2), rotation.at(1, 2), rotation.at(2, 2)};
  const Platform::AudioVector up{rotation.at(0, 1), rotation.at(1, 1), rotation.at(2, 1)};
  CheckFmodResult(Audio()->Set3DListenerAttributes(0, ToAudio(transform->GetWorldPosition()), {}, forward, up));
}

void SoundSystem::UpdateEmitters() {
  for (SoundEmitter* emitter : mEmitters) {
    if (!emitter->mActive) {
      // Going inactive while playing pauses the sound once; clearing mWasActive keeps the next
      // frames from pausing it again.
      if (emitter->mWasActive && emitter->IsPlaying()) {
        emitter->Pause();
        emitter->mWasActive = false;
      }
    } else if (!emitter->mWasActive && emitter->mPause) {
      // Once the emitter is active again, the pause made above is lifted and the flag is restored,
      // ready for the next change.
      emitter->Resume();
      emitter->mWasActive = true;
    }
    // A playing file's channel follows its owner each frame; events are left out, as they have no
    // channel to move.
    if (emitter->IsPlaying() && emitter->mTransform && !emitter->mIsEvent) {
      if (const Platform::ChannelHandle* channel = FindChannel(emitter->mChannel))
        CheckFmodResult(Audio()->Set3DAttributes(*channel, ToAudio(emitter->mTransform->GetWorldPosition()), {}));
    }
  }
}

void SoundSystem::LevelExit() {
  StopAll();
  // Cleared so that the next level's listener is not refused by SetListener as a second one.
  mListener = nullptr;
}

// Reads mBackend without a test, so it has to run while the backend exists; a failed save is
// logged and otherwise ignored.
void SoundSystem::SaveSettings() {
  std::string reason;
  if (!SaveMasterVolume(mSettingsPath, mBackend->masterVolume, mSettingsFile, reason))
    LogLinef("[ERROR] The master volume was not saved: %s", reason.c_str());
}

}  // namespace Framework
