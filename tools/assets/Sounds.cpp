/*
 * Two commands of the asset tool: one synthesises a mono sound and writes it to a file, the other
 * turns event descriptions from the command line into a bank manifest. SoundCommand picks a
 * generator by kind and hands the finished samples to Write, which chooses the encoding from the
 * file name. BankCommand runs its arguments through ParseEvent and writes the manifest once all of
 * them are accepted. Both rely on ParseNumber to bound the numbers before use.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/AudioBankManifest.h"
#include "platform/SoundFile.h"

namespace Assets {

namespace {

using Args = std::vector<std::string>;

constexpr int kSampleRate = 44100;
constexpr float kAmplitude = 0.5f;
constexpr float kEdgeSeconds = 0.01f;  // fade in and out, so the ends do not click
constexpr float kMaxSeconds = 60.0f;

int Fail(const std::string& message) {
  std::fprintf(stderr, "orx-assets: %s\n", message.c_str());
  return 1;
}

// The whole text must be a number: `end` has to reach the terminator, so "3s" fails, and an empty
// string is refused separately because strtof stops at its terminator too. The negated range test
// also turns away NaN, for which both comparisons are false.
bool ParseNumber(const std::string& text, float low, float high, float& value) {
  char* end = nullptr;
  const float parsed = std::strtof(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(parsed >= low && parsed <= high)) return false;
  value = parsed;
  return true;
}

// Takes the smallest of full level, the ramp up from the start and the ramp down to the end. The
// edge is 441 samples, so index 0 gives 0 and the last sample 1/441.
float Envelope(size_t index, size_t count) {
  const float edge = kEdgeSeconds * kSampleRate;
  return std::min({1.0f, float(index) / edge, float(count - index) / edge});
}

// frequency(t) sweeps linearly from `from` to `to`; the phase is its integral.
std::vector<float> Sweep(float seconds, float from, float to) {
  std::vector<float> samples(size_t(seconds * kSampleRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    const float t = float(i) / kSampleRate;
    // The halved t * t term comes from the integration; multiplying the momentary frequency by t
    // would end a chirp at 2 * to - from instead of `to`. With equal ends the term vanishes, which
    // is how a tone is made.
    const float phase = 2.0f * float(M_PI) * (from * t + 0.5f * (to - from) * t * t / seconds);
    samples[i] = kAmplitude * Envelope(i, samples.size()) * std::sin(phase);
  }
  return samples;
}

std::vector<float> Noise(float seconds) {
  std::vector<float> samples(size_t(seconds * kSampleRate));
  uint32_t state = 12345u;  // a fixed seed: the same file every time
  for (size_t i = 0; i < samples.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits of the state, which a float holds exactly, are scaled to [0, 1) and then
    // stretched to [-1, 1).
    const float white = float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
    samples[i] = kAmplitude * Envelope(i, samples.size()) * white;
  }
  return samples;
}

int Write(const std::string& path, const std::vector<float>& samples) {
  const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  const bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
  if (!ogg && !wav) return Fail("a sound file name ends in .ogg or .wav");
  std::string reason;
  const auto kind = ogg ? Platform::SoundFileKind::OggVorbis : Platform::SoundFileKind::Wav16;
  if (!Platform::WriteSoundFile(path, kind, 1, kSampleRate, samples, reason)) return Fail(reason);
  std::printf("%s: %zu frames at %d Hz\n", path.c_str(), samples.size(), kSampleRate);
  return 0;
}

// One event argument: PATH=FILE, then comma-separated options.
bool ParseEvent(const std::string& text, Platform::BankEvent& event) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  event.path = text.substr(0, equals);
  std::stringstream rest(text.substr(equals + 1));
  if (!std::getline(rest, event.sound, ',') || event.sound.empty()) return false;
  std::string option;
  // Options come in any order; a repeated param adds another parameter, while a repeated volume
  // replaces the first. An empty option, as in "a.ogg,,loop", rejects the event.
  while (std::getline(rest, option, ',')) {
    if (option == "loop") {
      event.loop = true;
    } else if (option.rfind("volume=", 0) == 0) {
      if (!ParseNumber(option.substr(7), 0.0f, Platform::kMaxBankVolume, event.volume)) return false;
    } else if (option.rfind("fadeout=", 0) == 0) {
      if (!ParseNumber(option.substr(8), 0.0f, 3600.0f, event.fadeOut)) return false;
    } else if (option.rfind("param=", 0) == 0) {
      std::stringstream fields(option.substr(6));
      std::string name, low, high, initial;
      Platform::BankParameter parameter;
      // The numbers are parsed in order because each bounds the next: speed:0:10:5 passes, but
      // speed:0:10:12 fails, 12 being above the maximum just read.
      if (!std::getline(fields, name, ':') || !std::getline(fields, low, ':') || !std::getline(fields, high, ':') ||
          !std::getline(fields, initial) || name.empty() || !ParseNumber(low, -1e6f, 1e6f, parameter.minimum) ||
          !ParseNumber(high, parameter.minimum, 1e6f, parameter.maximum) ||
          !ParseNumber(initial, parameter.minimum, parameter.maximum, parameter.initial))
        return false;
      parameter.name = name;
      event.parameters.push_back(parameter);
    } else {
      return false;
    }
  }
  return Platform::IsBankSoundNameSafe(event.sound);
}

}  // namespace

int SoundCommand(const Args& args) {
  float seconds = 0.0f, from = 0.0f, to = 0.0f;
  const std::string kind = args.size() >= 2 ? args[1] : "";
  if (args.size() < 4 || !ParseNumber(args[2], 0.05f, kMaxSeconds, seconds))
    return Fail("sound takes tone|chirp|noise SECONDS ... OUT (0.05 to 60 seconds)");
  if (kind == "tone" && args.size() == 5 && ParseNumber(args[3], 20.0f, 20000.0f, from))
    return Write(args[4], Sweep(seconds, from, from));
  if (kind == "chirp" && args.size() == 6 && ParseNumber(args[3], 20.0f, 20000.0f, from) &&
      ParseNumber(args[4], 20.0f, 20000.0f, to))
    return Write(args[5], Sweep(seconds, from, to));
  if (kind == "noise" && args.size() == 4) return Write(args[3], Noise(seconds));
  return Fail("sound tone SECONDS FREQ OUT, chirp SECONDS FROM TO OUT or noise SECONDS OUT (20 to 20000 Hz)");
}

int BankCommand(const Args& args) {
  if (args.size() < 3) return Fail("bank takes OUT.bank and at least one PATH=FILE event");
  Platform::BankManifest manifest;
  // Parsing everything before writing means one bad event leaves an existing bank file as it was.
  for (size_t i = 2; i < args.size(); ++i) {
    Platform::BankEvent event;
    if (!ParseEvent(args[i], event)) return Fail("cannot read the event \"" + args[i] + "\"");
    manifest.events.push_back(event);
  }
  std::string reason;
  if (!Platform::ReplaceFileContents(args[1], Platform::WriteBankManifest(manifest), reason)) return Fail(reason);
  std::printf("%s: %zu events\n", args[1].c_str(), manifest.events.size());
  return 0;
}

}  // namespace Assets
