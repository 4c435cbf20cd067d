#pragma once
#include <functional>
#include <string>

#include "math/gmath.h"

namespace Framework {

// The services of other systems that the script helpers reach: sound, video, screen text and
// the canvas. The engine's assembly fills them in as those systems exist; a slot whose service
// is unset does nothing (or answers its neutral value) and says so once in the log.
struct ScriptServices {
  // Sound: stores the (already clamped) master volume and applies it to every playing sound.
  std::function<void(float volume)> setMasterVolume;
  std::function<float()> masterVolume;

  // Video.
  std::function<void(const std::string& name)> playVideo;
  std::function<void()> stopVideo;  // clears playing, paused and active, releases the frame
  std::function<void()> pauseVideo;
  std::function<void()> resumeVideo;
  std::function<void(double milliseconds)> setVideoPosition;
  std::function<double()> videoPosition;  // milliseconds
  std::function<bool()> isVideoPlaying;
  std::function<std::string()> videoName;

  // Screen text for this frame; x and y are fractions of the window size.
  std::function<void(const std::string& text, const std::string& font, float x, float y, float scale,
                     const gmath::vec3& colour)>
      queueText;
  // A 2D image on the canvas for this frame; rotation in degrees.
  std::function<void(const std::string& texture, const gmath::vec3& position, const gmath::vec2& scale,
                     float rotation, const gmath::vec4& colour)>
      addCanvasElement;
};

extern ScriptServices gScriptServices;

// True when the service is set; otherwise logs once per service name that it is not there.
bool ScriptServiceReady(bool isSet, const char* serviceName);

template <typename Function, typename... Arguments>
void CallScriptService(const std::function<Function>& service, const char* serviceName, Arguments&&... arguments) {
  if (ScriptServiceReady(bool(service), serviceName)) service(std::forward<Arguments>(arguments)...);
}

template <typename Result, typename Function>
Result AskScriptService(const std::function<Function>& service, const char* serviceName, Result neutral) {
  return ScriptServiceReady(bool(service), serviceName) ? service() : neutral;
}

}  // namespace Framework
