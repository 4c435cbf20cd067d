#pragma once
// The sound layer's inner records and the small OpenAL helpers both of its source files use.
#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/AudioSystem.h"

namespace Platform {

struct AudioSystem::Sound {
  ALuint buffer = 0;
  uint32_t mode = kSound2D | kSoundLoopOff;
};

struct AudioSystem::Channel {
  ALuint source = 0;
  uint32_t generation = 1;  // the handle of the channel that holds the slot now
  bool live = false;
  bool stopped = false;  // stopped by a call; released (its handle stale) at the next Update
  bool paused = false;
  bool muted = false;
  bool is3D = false;
  float volume = 1.0f;
  float directOcclusion = 0.0f;
  float reverbOcclusion = 0.0f;
  float level3D = 1.0f;
  AudioVector position;
};

struct AudioSystem::EventDescription {
  BankEvent event;
  int sound = -1;
  int bank = -1;
};

struct AudioSystem::EventInstance {
  int description = -1;
  ALuint source = 0;
  PlaybackState state = kPlaybackStopped;
  bool paused = false;
  float volume = 1.0f;
  float fadeGain = 1.0f;
  std::vector<float> parameters;  // values, in the description's order
};

struct AudioSystem::Bank {
  std::string path;
  std::vector<int> events;
};

namespace audio_detail {

inline float ClampGain(float gain) {
  if (!(gain >= 0.0f)) return 0.0f;  // negative or NaN
  return std::min(gain, AudioSystem::kMaxGain);
}

inline float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

inline void SetVector(ALuint source, ALenum what, AudioVector v) {
  alSource3f(source, what, Finite(v.x), Finite(v.y), Finite(v.z));
}

inline ALenum SourceState(ALuint source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

inline void PrepareSource(ALuint source, ALuint buffer, bool loop, bool is3D) {
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, ALint(buffer));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcei(source, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_MAX_GAIN, AudioSystem::kMaxGain);
}

}  // namespace audio_detail

}  // namespace Platform
