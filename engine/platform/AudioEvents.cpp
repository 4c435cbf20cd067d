// The sound layer's banks, event descriptions and event instances.
#include <AL/al.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/AudioSystem.h"
#include "platform/AudioSystemState.h"
#include "platform/Paths.h"
#include "platform/SoundFile.h"

namespace Platform {

using namespace audio_detail;

namespace {

// Cap on the manifest size, 4 MiB (4194304 bytes). It is checked before reading, so an oversized
// file is never pulled into memory.
constexpr std::uintmax_t kMaxBankFileBytes = 4u << 20;

// Fills text with the whole file. A path that is not a regular file, such as a folder, counts as
// not found, while a size that cannot be read or is over the cap counts as bad. An empty file
// still succeeds here and is left to the parser to judge.
AudioResult ReadBankText(const std::string& path, std::string& text) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return kAudioFileNotFound;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxBankFileBytes) return kAudioFileBad;
  std::ifstream file(path, std::ios::binary);
  if (!file) return kAudioFileNotFound;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return file.bad() ? kAudioFileBad : kAudioOk;
}

// Gives the middle of a problem line, so the words must read on from a file name: "sound file
// <path> is missing; left out".
const char* DecodeProblem(AudioResult result) {
  switch (result) {
    case kAudioFileNotFound: return "is missing";
    case kAudioFormat: return "is not a sound file";
    default: return "cannot be read";
  }
}

}  // namespace

// --- Banks

AudioResult AudioSystem::LoadBankFile(const std::string& path, BankHandle& handle, std::vector<std::string>& problems) {
  // A failing load leaves the caller with a default handle and adds no bank. Past the parse step
  // the load always succeeds, even if every event is left out; what was dropped is told through
  // problems.
  handle = BankHandle{};
  const std::string normalized = NormalizeSeparators(path);
  std::string text;
  if (const AudioResult result = ReadBankText(normalized, text); result != kAudioOk) return result;
  BankManifest manifest;
  std::vector<std::string> manifestProblems;
  std::string reason;
  // When the text is not a bank, only the reason is reported and the lines gathered in
  // manifestProblems are dropped.
  if (!ParseBankManifest(text, manifest, manifestProblems, reason)) {
    problems.push_back(reason);
    return kAudioFormat;
  }
  for (const std::string& problem : manifestProblems) problems.push_back(problem);

  const std::string folder = FolderOf(normalized);
  Bank bank{normalized, {}};
  for (BankEvent& event : manifest.events) {
    // Event paths are one namespace across all banks, and the first bank to load a path keeps it.
    // Loading the same manifest twice therefore gives a second bank without the events the first
    // one already holds.
    if (mEventByPath.count(event.path)) {
      problems.push_back("event " + event.path + " is already loaded from another bank; left out");
      continue;
    }
    const std::string soundPath = folder + "/" + event.sound;
    // Events that name the same file share one decoded sound. Only successes are cached, so two
    // events naming a missing file each try it and each add a problem line.
    auto cached = mBankSoundByPath.find(soundPath);
    int sound = cached != mBankSoundByPath.end() ? cached->second : -1;
    if (sound < 0) {
      const AudioResult decoded = DecodeIntoSound(soundPath, kSound2D | kSoundLoopOff, sound);
      if (decoded != kAudioOk) {
        problems.push_back("event " + event.path + ": sound file " + soundPath + " " + DecodeProblem(decoded) +
                           "; left out");
        continue;
      }
      mBankSoundByPath[soundPath] = sound;
    }
    // The index is taken before the push, so it is the slot the event is about to fill: with 5
    // events loaded, the next is number 5.
    const int index = int(mEvents.size());
    mEventByPath[event.path] = index;
    bank.events.push_back(index);
    // The path must be copied into mEventByPath before this move empties the event. The bank is
    // pushed only after the loop, so mBanks.size() is already the index it will get.
    mEvents.push_back(EventDescription{std::move(event), sound, int(mBanks.size())});
  }
  handle.index = int(mBanks.size());
  mBanks.push_back(std::move(bank));
  return kAudioOk;
}

// Drops the banks, events and instances together, because instances refer to events by index. The
// decoded sounds stay in mSounds and mBankSoundByPath, so a bank loaded again reuses their
// buffers.
AudioResult AudioSystem::UnloadAllBanks() {
  mOutput->MakeCurrent();
  for (EventInstance& instance : mInstances) {
    if (!instance.source) continue;
    alSourceStop(instance.source);
    // Detaching the buffer ends the source's hold on it; OpenAL refuses to delete a buffer that a
    // source still uses.
    alSourcei(instance.source, AL_BUFFER, 0);
    alDeleteSources(1, &instance.source);
  }
  mInstances.clear();
  mEvents.clear();
  mEventByPath.clear();
  mBanks.clear();
  return kAudioOk;
}

// Lists events in manifest order, cut off at capacity: a bank of 5 with capacity 2 gives the first
// two. A capacity of 0 gives an empty list and still succeeds.
AudioResult AudioSystem::GetEventList(BankHandle bank, int capacity, std::vector<EventDescriptionHandle>& events) const {
  events.clear();
  if (bank.index < 0 || size_t(bank.index) >= mBanks.size()) return kAudioInvalidHandle;
  if (capacity < 0) return kAudioInvalidParam;
  for (int index : mBanks[size_t(bank.index)].events) {
    if (int(events.size()) == capacity) break;
    events.push_back(EventDescriptionHandle{index});
  }
  return kAudioOk;
}

AudioResult AudioSystem::GetEventPath(EventDescriptionHandle event, std::string& path) const {
  if (event.index < 0 || size_t(event.index) >= mEvents.size()) return kAudioInvalidHandle;
  path = mEvents[size_t(event.index)].event.path;
  return kAudioOk;
}

// The handle is reset first, so an unknown path never leaves an earlier event in it.
AudioResult AudioSystem::GetEvent(const std::string& path, EventDescriptionHandle& event) const {
  event = EventDescriptionHandle{};
  const auto found = mEventByPath.find(path);
  if (found == mEventByPath.end()) return kAudioEventNotFound;
  event.index = found->second;
  return kAudioOk;
}

// Each instance owns one OpenAL source, which it keeps until UnloadAllBanks. A new instance is
// silent until Start attaches the sound.
AudioResult AudioSystem::CreateInstance(EventDescriptionHandle event, EventInstanceHandle& handle) {
  handle = EventInstanceHandle{};
  if (event.index < 0 || size_t(event.index) >= mEvents.size()) return kAudioInvalidHandle;
  mOutput->MakeCurrent();
  EventInstance instance;
  instance.description = event.index;
  alGenSources(1, &instance.source);
  if (alGetError() != AL_NO_ERROR) return kAudioInternal;
  // The values are stored in the order of the event's parameters, so position i means the same
  // parameter in both lists. The get and set methods rely on this.
  for (const BankParameter& parameter : mEvents[size_t(event.index)].event.parameters)
    instance.parameters.push_back(parameter.initial);
  handle.index = int(mInstances.size());
  mInstances.push_back(std::move(instance));
  return kAudioOk;
}

// --- Event instances

AudioSystem::EventInstance* AudioSystem::Resolve(EventInstanceHandle handle) {
  // Besides checking the index, this makes the output's context current, so callers can go
  // straight on to OpenAL calls. They use the pointer at once and do not keep it.
  if (handle.index < 0 || size_t(handle.index) >= mInstances.size()) return nullptr;
  mOutput->MakeCurrent();
  return &mInstances[size_t(handle.index)];
}

const AudioSystem::EventInstance* AudioSystem::Resolve(EventInstanceHandle handle) const {
  // Shares the one check with the non-const version; the result is handed out as const again.
  return const_cast<AudioSystem*>(this)->Resolve(handle);
}

// Multiplies the three volumes: an instance at 0.5 of an event at 2 that is half faded out (0.5)
// plays at 0.5. Call it after any change to the instance's volume or fadeGain, as the source does
// not follow them by itself.
void AudioSystem::ApplyGain(const EventInstance& instance) const {
  const BankEvent& event = mEvents[size_t(instance.description)].event;
  alSourcef(instance.source, AL_GAIN, ClampGain(instance.volume * event.volume * instance.fadeGain));
}

// The fade gain goes back to full so that a finished fade does not quieten later volume changes.
// The paused flag is left as it was.
void AudioSystem::StopEventNow(EventInstance& instance) {
  alSourceStop(instance.source);
  instance.state = kPlaybackStopped;
  instance.fadeGain = 1.0f;
}

// Also restarts an instance that is playing or fading, which cancels the fade. The gain is applied
// after fadeGain is reset, or the sound would start at the faded level.
AudioResult AudioSystem::Start(EventInstanceHandle handle) {
  EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  const EventDescription& description = mEvents[size_t(instance->description)];
  PrepareSource(instance->source, mSounds[size_t(description.sound)].buffer, description.event.loop, false);
  instance->state = kPlaybackPlaying;
  instance->fadeGain = 1.0f;
  ApplyGain(*instance);
  // The pause flag outlives a start: a paused instance counts as playing but makes no sound until
  // SetPaused(false) plays its source.
  if (!instance->paused) alSourcePlay(instance->source);
  return kAudioOk;
}

AudioResult AudioSystem::Stop(EventInstanceHandle handle, StopMode mode) {
  EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  if (instance->state == kPlaybackStopped) return kAudioOk;
  const float fadeOut = mEvents[size_t(instance->description)].event.fadeOut;
  // A fade is only marked here; AdvanceEvents lowers the gain and does the real stop. A stop
  // without fade-out during a fade ends the sound at once.
  if (mode == kStopAllowFadeout && fadeOut > 0.0f) instance->state = kPlaybackStopping;
  else StopEventNow(*instance);
  return kAudioOk;
}

AudioResult AudioSystem::SetPaused(EventInstanceHandle handle, bool paused) {
  EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  // An unchanged flag must return early, since alSourcePlay on a source already playing starts it
  // again from the beginning.
  if (paused == instance->paused) return kAudioOk;
  instance->paused = paused;
  // A stopped instance only remembers the flag for the next Start; unpausing it must not play the
  // source.
  if (instance->state == kPlaybackStopped) return kAudioOk;
  if (paused) alSourcePause(instance->source);
  else alSourcePlay(instance->source);
  return kAudioOk;
}

AudioResult AudioSystem::GetPaused(EventInstanceHandle handle, bool& paused) const {
  const EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  paused = instance->paused;
  return kAudioOk;
}

AudioResult AudioSystem::GetPlaybackState(EventInstanceHandle handle, PlaybackState& state) const {
  const EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  state = instance->state;
  return kAudioOk;
}

AudioResult AudioSystem::SetVolume(EventInstanceHandle handle, float volume) {
  EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  instance->volume = ClampGain(volume);
  ApplyGain(*instance);
  return kAudioOk;
}

AudioResult AudioSystem::GetVolume(EventInstanceHandle handle, float& volume) const {
  const EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  volume = instance->volume;
  return kAudioOk;
}

AudioResult AudioSystem::GetParameterValue(EventInstanceHandle handle, const std::string& name, float& value) const {
  const EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  const std::vector<BankParameter>& parameters = mEvents[size_t(instance->description)].event.parameters;
  // A linear search by name; the position found also picks the instance's own value. When no name
  // matches, value is left untouched.
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name != name) continue;
    value = instance->parameters[i];
    return kAudioOk;
  }
  return kAudioEventNotFound;
}

AudioResult AudioSystem::SetParameterValue(EventInstanceHandle handle, const std::string& name, float value) {
  EventInstance* instance = Resolve(handle);
  if (!instance) return kAudioInvalidHandle;
  // NaN is refused because its comparisons are all false, so std::clamp would pass it through.
  // Infinities are accepted and end at a bound: with a range of 0 to 1, infinity stores 1.
  if (std::isnan(value)) return kAudioInvalidParam;
  const std::vector<BankParameter>& parameters = mEvents[size_t(instance->description)].event.parameters;
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name != name) continue;
    instance->parameters[i] = std::clamp(value, parameters[i].minimum, parameters[i].maximum);
    return kAudioOk;
  }
  return kAudioEventNotFound;
}

// A fading instance loses its gain over the fade-out time; an instance whose sound ended stops.
void AudioSystem::AdvanceEvents(float seconds) {
  for (EventInstance& instance : mInstances) {
    // Paused instances are skipped, so a fade holds its level during a pause and goes on
    // afterwards.
    if (instance.state == kPlaybackStopped || instance.paused) continue;
    if (instance.state == kPlaybackStopping) {
      const float fadeOut = mEvents[size_t(instance.description)].event.fadeOut;
      // The state becomes stopping only in Stop, and only for a fade-out above zero, so this never
      // divides by zero. With a fade-out of 2 seconds, an update of 0.5 takes off 0.25, and the
      // fourth such update ends the sound.
      instance.fadeGain -= seconds / fadeOut;
      if (instance.fadeGain <= 0.0f) {
        StopEventNow(instance);
        continue;
      }
      ApplyGain(instance);
    }
    // Fading instances reach this check too: a sound shorter than its fade stops when its samples
    // run out.
    if (SourceState(instance.source) == AL_STOPPED) StopEventNow(instance);
  }
}

}  // namespace Platform
