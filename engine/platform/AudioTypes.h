#pragma once
#include <cstdint>

// Plain values shared by the sound layer and its callers: result codes, sound mode bits,
// handles and event states. The numbers are the ones the engine's sound code was written
// against, so log lines keep their meaning.
namespace Platform {

enum AudioResult : int {
  kAudioOk = 0,
  kAudioChannelAlloc = 6,       // every channel is in use
  kAudioFileBad = 13,           // a file that opened but could not be read whole
  kAudioFileNotFound = 18,      // no such (regular) file
  kAudioFormat = 19,            // not a sound or bank format this layer reads
  kAudioInvalidHandle = 30,     // unknown, released or ended handle
  kAudioInvalidParam = 31,      // an argument outside what the call accepts
  kAudioOutputInit = 60,        // no output (device or loopback) could be opened
  kAudioInternal = 28,          // the mixer refused a request (out of sources or buffers)
  kAudioEventNotFound = 74,     // no event or parameter of that name
  kAudioNotLoaded = 75,         // the call needs something loaded first (a bank, the system)
};

// Sound mode bits (they combine like flags).
enum SoundModeBits : uint32_t {
  kSoundLoopOff = 0x01,
  kSoundLoopNormal = 0x02,
  kSound2D = 0x08,
  kSound3D = 0x10,
  kSoundCreateCompressedSample = 0x200,  // accepted; every sound is decoded whole at load anyway
};

// Event playback states.
enum PlaybackState : int {
  kPlaybackPlaying = 0,
  kPlaybackSustaining = 1,
  kPlaybackStopped = 2,
  kPlaybackStarting = 3,
  kPlaybackStopping = 4,
};

enum StopMode : int {
  kStopAllowFadeout = 0,
  kStopImmediate = 1,
};

// 3D values in the world frame the renderer draws (right-handed): a listener looking along
// forward with up hears forward x up on its right, as a camera shows it.
struct AudioVector {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Handles are small values. A channel handle carries a generation, so a handle kept after its
// channel ended (and the slot was reused) is told apart and refused instead of reaching another
// sound. Sounds, banks, event descriptions and instances live until the layer is released.
struct SoundHandle {
  int32_t index = -1;
  bool Valid() const { return index >= 0; }
};
struct ChannelHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: no channel
  bool Valid() const { return generation != 0; }
};
struct BankHandle {
  int32_t index = -1;
  bool Valid() const { return index >= 0; }
};
struct EventDescriptionHandle {
  int32_t index = -1;
  bool Valid() const { return index >= 0; }
};
struct EventInstanceHandle {
  int32_t index = -1;
  bool Valid() const { return index >= 0; }
};

}  // namespace Platform
