#pragma once
#include <string>
#include <vector>

// A sound bank is an XML manifest: its events, each naming a sound file in the bank's folder,
// with loop, volume, fade-out time and named parameters.
//
//   <Bank>
//     <Event path="event:/UI/Button" sound="Button.ogg" loop="false" volume="1" fadeout="0">
//       <Parameter name="Intensity" min="0" max="1" default="0"/>
//     </Event>
//   </Bank>
namespace Platform {

struct BankParameter {
  std::string name;
  float minimum = 0.0f;
  float maximum = 1.0f;
  float initial = 0.0f;  // clamped to minimum..maximum
};

struct BankEvent {
  std::string path;   // the name callers play it by
  std::string sound;  // file name relative to the bank's folder
  bool loop = false;
  float volume = 1.0f;   // 0..kMaxBankVolume
  float fadeOut = 0.0f;  // seconds an allow-fade-out stop takes; 0 stops at once
  std::vector<BankParameter> parameters;
};

struct BankManifest {
  std::vector<BankEvent> events;
};

inline constexpr size_t kMaxBankEvents = 1024;
inline constexpr size_t kMaxEventPathLength = 127;  // event paths are read into 128-byte buffers
inline constexpr float kMaxBankVolume = 16.0f;

// Reads manifest text. False with the reason when it is not a bank at all (not XML, or the
// root is not <Bank>). Events and parameters that cannot be used (no path, a path met before
// or too long, a sound name that leaves the bank's folder, ranges that are not numbers) are
// left out with one problem line each; the rest load.
bool ParseBankManifest(const std::string& text, BankManifest& manifest, std::vector<std::string>& problems,
                       std::string& reason);

// The manifest as XML text that ParseBankManifest reads back to the same values.
std::string WriteBankManifest(const BankManifest& manifest);

// A sound name a bank may use: relative, not empty, and never climbing out with "..".
bool IsBankSoundNameSafe(const std::string& name);

}  // namespace Platform
