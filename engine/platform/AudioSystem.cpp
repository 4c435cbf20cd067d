/*
 * Plays decoded sounds on a fixed pool of channels, each owning one OpenAL source, and drives the
 * output and the events on each update. CreateSound decodes a file into a buffer, PlaySound ties
 * that buffer to a free channel, and the channel methods then act on the handle it returns. A
 * handle pairs a slot with a generation, so it stops working once its channel is released for
 * another sound. Update must be called regularly: it moves the loopback mixer on, advances event
 * fades and frees channels whose sound has ended. Bank events store their audio in the same list
 * of sounds.
 */
#include "platform/AudioSystem.h"

#include <AL/al.h>

#include "platform/AudioSystemState.h"
#include "platform/SoundFile.h"

namespace Platform {

using namespace audio_detail;

// --- Lifetime

AudioResult AudioSystem::Create(const AudioSettings& settings, std::unique_ptr<AudioSystem>& system) {
  system.reset(new AudioSystem());
  if (const AudioResult result = AudioOutput::Open(settings, system->mOutput); result != kAudioOk) {
    // Resetting runs the destructor, which also cleans up a half-built system: it returns at once
    // when there is no output, and otherwise deletes the sources made so far.
    system.reset();
    return result;
  }
  system->mChannels.resize(kMaxChannels);
  for (Channel& channel : system->mChannels) {
    alGenSources(1, &channel.source);
    if (alGetError() != AL_NO_ERROR) {
      system.reset();
      return kAudioInternal;
    }
  }
  alListenerf(AL_GAIN, 1.0f);
  return kAudioOk;
}

AudioSystem::~AudioSystem() {
  if (!mOutput) return;
  mOutput->MakeCurrent();
  // Event instances and channels let go of their buffers before the buffers are deleted, since
  // OpenAL does not delete a buffer in use. The output goes last because all these calls need its
  // context.
  UnloadAllBanks();
  for (Channel& channel : mChannels) {
    if (channel.source) {
      alSourceStop(channel.source);
      alSourcei(channel.source, AL_BUFFER, 0);
      alDeleteSources(1, &channel.source);
    }
  }
  for (Sound& sound : mSounds)
    if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
  mOutput.reset();
}

AudioResult AudioSystem::Update(float seconds) {
  mOutput->MakeCurrent();
  // Mixing comes first, so a loopback sound that ends within this step is noticed by the two calls
  // below in the same update.
  mOutput->Advance(seconds);
  // A time that is negative, infinite or NaN counts as 0 here, so a fade can neither run backwards
  // nor be spoiled by a bad clock value.
  AdvanceEvents(std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f);
  ReleaseEndedChannels();
  return kAudioOk;
}

// --- Sounds

AudioResult AudioSystem::DecodeIntoSound(const std::string& path, uint32_t mode, int& index) {
  // Used for both plain sounds and bank events. The index is set only on success and is the
  // position of the new entry in mSounds. The mode is just stored; PlaySound applies it.
  DecodedSound decoded;
  if (const AudioResult result = DecodeSoundFile(path, decoded); result != kAudioOk) return result;
  mOutput->MakeCurrent();
  Sound sound;
  sound.mode = mode;
  alGenBuffers(1, &sound.buffer);
  const ALenum format = decoded.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  // OpenAL wants the size in bytes: 1000 samples of 16 bits are 2000 bytes. It copies the samples,
  // so the decoded data can go when this method returns.
  alBufferData(sound.buffer, format, decoded.samples.data(), ALsizei(decoded.samples.size() * sizeof(int16_t)),
               decoded.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    // The buffer is not in mSounds yet, so the destructor would not find it and it has to be
    // deleted here.
    alDeleteBuffers(1, &sound.buffer);
    return kAudioInternal;
  }
  index = int(mSounds.size());
  mSounds.push_back(sound);
  return kAudioOk;
}

AudioResult AudioSystem::CreateSound(const std::string& path, uint32_t mode, SoundHandle& sound) {
  // Reset first, so a failed load leaves no earlier sound in the handle.
  sound = SoundHandle{};
  int index = -1;
  if (const AudioResult result = DecodeIntoSound(path, mode, index); result != kAudioOk) return result;
  sound.index = index;
  return kAudioOk;
}

bool AudioSystem::SoundExists(SoundHandle sound) const {
  return sound.index >= 0 && size_t(sound.index) < mSounds.size();
}

AudioResult AudioSystem::GetSoundMode(SoundHandle sound, uint32_t& mode) const {
  if (!SoundExists(sound)) return kAudioInvalidHandle;
  mode = mSounds[size_t(sound.index)].mode;
  return kAudioOk;
}

AudioResult AudioSystem::SetSoundMode(SoundHandle sound, uint32_t mode) {
  if (!SoundExists(sound)) return kAudioInvalidHandle;
  // Takes effect at the next PlaySound; channels already playing keep the loop and 3D settings
  // they started with.
  mSounds[size_t(sound.index)].mode = mode;
  return kAudioOk;
}

// Claims the first free channel and never cuts off a sound that is still playing: when all are
// busy it fails with kAudioChannelAlloc.
AudioResult AudioSystem::PlaySound(SoundHandle sound, bool paused, ChannelHandle& handle) {
  handle = ChannelHandle{};
  if (!SoundExists(sound)) return kAudioInvalidHandle;
  mOutput->MakeCurrent();
  auto free = std::find_if(mChannels.begin(), mChannels.end(), [](const Channel& c) { return !c.live; });
  if (free == mChannels.end()) {
    // Ended sounds hold their channels until the next update, so they are released now and the
    // search is tried once more.
    ReleaseEndedChannels();
    free = std::find_if(mChannels.begin(), mChannels.end(), [](const Channel& c) { return !c.live; });
    if (free == mChannels.end()) return kAudioChannelAlloc;
  }
  const Sound& played = mSounds[size_t(sound.index)];
  Channel& channel = *free;
  // Every setting is put back to its default, or the new sound would inherit the volume, mute or
  // occlusion of the channel's last user.
  channel.live = true;
  channel.stopped = false;
  channel.paused = paused;
  channel.muted = false;
  channel.is3D = (played.mode & kSound3D) != 0;
  channel.volume = 1.0f;
  channel.directOcclusion = channel.reverbOcclusion = 0.0f;
  channel.level3D = 1.0f;
  channel.position = AudioVector{};
  PrepareSource(channel.source, played.buffer, (played.mode & kSoundLoopNormal) != 0, channel.is3D);
  // Must follow the resets above, as it works out the gain from them.
  ApplyGain(channel);
  // A sound started paused is fully prepared but not played; SetPaused(false) begins it.
  if (!paused) alSourcePlay(channel.source);
  // The slot is the distance from the start of the pool. If slot 3 is at generation 7, its release
  // makes that 8 and this handle no longer resolves.
  handle = ChannelHandle{uint32_t(free - mChannels.begin()), channel.generation};
  return kAudioOk;
}

// --- Channels

AudioSystem::Channel* AudioSystem::Resolve(ChannelHandle handle) {
  // Turns away channels that Stop has ended but that are not yet released. Most channel methods
  // use this one; IsPlaying needs ResolveLive to tell a stopped channel from a stale handle.
  Channel* channel = ResolveLive(handle);
  return channel && !channel->stopped ? channel : nullptr;
}

AudioSystem::Channel* AudioSystem::ResolveLive(ChannelHandle handle) {
  if (!handle.Valid() || handle.slot >= mChannels.size()) return nullptr;
  Channel& channel = mChannels[handle.slot];
  // The slot alone is not enough, since it may hold another sound by now; the generation must
  // match too.
  if (!channel.live || channel.generation != handle.generation) return nullptr;
  mOutput->MakeCurrent();
  return &channel;
}

const AudioSystem::Channel* AudioSystem::Resolve(ChannelHandle handle) const {
  return const_cast<AudioSystem*>(this)->Resolve(handle);
}

// Mute overrides the result but leaves the stored volume alone, so unmuting brings it back. A
// volume of 0.8 with direct occlusion of 0.25 gives 0.8 x 0.75 = 0.6.
void AudioSystem::ApplyGain(const Channel& channel) const {
  const float gain = channel.muted ? 0.0f : channel.volume * (1.0f - std::clamp(channel.directOcclusion, 0.0f, 1.0f));
  alSourcef(channel.source, AL_GAIN, ClampGain(gain));
}

// The source is kept for the next sound and only its buffer is detached. Raising the generation
// makes all handles given out for this use stale; a counter that wraps to 0 moves on to 1.
void AudioSystem::Release(Channel& channel) {
  alSourceStop(channel.source);
  alSourcei(channel.source, AL_BUFFER, 0);
  channel.live = false;
  if (++channel.generation == 0) channel.generation = 1;
}

// Paused channels are kept however long they wait, while those ended by Stop are released whatever
// their source reports.
void AudioSystem::ReleaseEndedChannels() {
  for (Channel& channel : mChannels)
    if (channel.live && (channel.stopped || (!channel.paused && SourceState(channel.source) == AL_STOPPED)))
      Release(channel);
}

AudioResult AudioSystem::IsPlaying(ChannelHandle handle, bool& playing) {
  playing = false;
  const Channel* channel = ResolveLive(handle);
  if (!channel) return kAudioInvalidHandle;
  // A paused sound counts as playing. After Stop the answer is false with kAudioOk until the
  // channel is released, and from then on kAudioInvalidHandle.
  playing = !channel->stopped && (channel->paused || SourceState(channel->source) != AL_STOPPED);
  return kAudioOk;
}

AudioResult AudioSystem::SetPaused(ChannelHandle handle, bool paused) {
  Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  // Unpausing twice must do nothing the second time, because playing a source that is already
  // playing restarts it.
  if (paused == channel->paused) return kAudioOk;
  channel->paused = paused;
  if (paused) alSourcePause(channel->source);
  else alSourcePlay(channel->source);
  return kAudioOk;
}

AudioResult AudioSystem::GetPaused(ChannelHandle handle, bool& paused) {
  const Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  paused = channel->paused;
  return kAudioOk;
}

AudioResult AudioSystem::SetMute(ChannelHandle handle, bool mute) {
  Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  channel->muted = mute;
  ApplyGain(*channel);
  return kAudioOk;
}

AudioResult AudioSystem::GetMute(ChannelHandle handle, bool& mute) {
  const Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  mute = channel->muted;
  return kAudioOk;
}

AudioResult AudioSystem::SetVolume(ChannelHandle handle, float volume) {
  Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  // The clamped value is stored, so GetVolume returns what is in use and not always what was
  // passed in. A muted channel stays silent and takes up the new volume when unmuted.
  channel->volume = ClampGain(volume);
  ApplyGain(*channel);
  return kAudioOk;
}

AudioResult AudioSystem::GetVolume(ChannelHandle handle, float& volume) {
  const Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  volume = channel->volume;
  return kAudioOk;
}

AudioResult AudioSystem::Stop(ChannelHandle handle) {
  Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  alSourceStop(channel->source);
  // Only marks the channel; ReleaseEndedChannels frees it later. Until then the slot stays taken,
  // and a second Stop returns kAudioInvalidHandle.
  channel->stopped = true;
  channel->paused = false;
  return kAudioOk;
}

AudioResult AudioSystem::Set3DAttributes(ChannelHandle handle, AudioVector position, AudioVector velocity) {
  Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  // The position is remembered for 2D channels as well, so Get3DAttributes can return it, but only
  // 3D channels pass it on to their source.
  channel->position = AudioVector{Finite(position.x), Finite(position.y), Finite(position.z)};
  if (channel->is3D) {
    SetVector(channel->source, AL_POSITION, channel->position);
    SetVector(channel->source, AL_VELOCITY, velocity);
  }
  return kAudioOk;
}

AudioResult AudioSystem::Get3DAttributes(ChannelHandle handle, AudioVector& position) {
  const Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  position = channel->position;
  return kAudioOk;
}

AudioResult AudioSystem::Set3DOcclusion(ChannelHandle handle, float direct, float reverb) {
  Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  // 0 leaves the sound clear and 1 silences it. The stored value is already limited, so 1.5 is
  // kept as 1.
  channel->directOcclusion = std::clamp(Finite(direct), 0.0f, 1.0f);
  channel->reverbOcclusion = std::clamp(Finite(reverb), 0.0f, 1.0f);
  ApplyGain(*channel);
  return kAudioOk;
}

AudioResult AudioSystem::Set3DLevel(ChannelHandle handle, float level) {
  Channel* channel = Resolve(handle);
  if (!channel) return kAudioInvalidHandle;
  channel->level3D = std::clamp(Finite(level), 0.0f, 1.0f);
  return kAudioOk;
}

// --- Listener

AudioResult AudioSystem::Set3DListenerAttributes(int listener, AudioVector position, AudioVector velocity,
                                                 AudioVector forward, AudioVector up) {
  // OpenAL has a single listener per context, so 0 is the only index accepted.
  if (listener != 0) return kAudioInvalidParam;
  mOutput->MakeCurrent();
  alListener3f(AL_POSITION, Finite(position.x), Finite(position.y), Finite(position.z));
  alListener3f(AL_VELOCITY, Finite(velocity.x), Finite(velocity.y), Finite(velocity.z));
  // OpenAL reads the orientation as six numbers, the forward vector and then the up vector;
  // swapping them would turn the listener.
  const ALfloat orientation[6] = {Finite(forward.x), Finite(forward.y), Finite(forward.z),
                                  Finite(up.x),      Finite(up.y),      Finite(up.z)};
  alListenerfv(AL_ORIENTATION, orientation);
  return kAudioOk;
}

}  // namespace Platform
