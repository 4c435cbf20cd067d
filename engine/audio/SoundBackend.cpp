/*
 * Turns sound-layer result codes into a success flag, logging each failure.
 */
#include "audio/SoundBackend.h"

#include "core/Logger.h"

namespace Framework {

bool CheckFmodResult(int result) {
  if (result == Platform::kAudioOk) return true;
  LogLinef("FMOD ERROR %d", result);
  return false;
}

}  // namespace Framework
