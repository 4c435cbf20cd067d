// Sound bank manifests: whatever the bytes, reading never fails unsafely, and what was read
// writes out and reads back to the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/AudioBankManifest.h"

namespace {

// Compares events and their parameters by position, so the same events in another order count as
// different. Numbers are compared exactly, with no tolerance, so writing a manifest must not round
// them.
bool SameEvents(const Platform::BankManifest& a, const Platform::BankManifest& b) {
  // Equal sizes are settled first because the loop indexes b with a's positions.
  if (a.events.size() != b.events.size()) return false;
  for (size_t i = 0; i < a.events.size(); ++i) {
    const Platform::BankEvent& x = a.events[i];
    const Platform::BankEvent& y = b.events[i];
    if (x.path != y.path || x.sound != y.sound || x.loop != y.loop || x.volume != y.volume ||
        x.fadeOut != y.fadeOut || x.parameters.size() != y.parameters.size())
      return false;
    for (size_t p = 0; p < x.parameters.size(); ++p) {
      const Platform::BankParameter& m = x.parameters[p];
      const Platform::BankParameter& n = y.parameters[p];
      if (m.name != n.name || m.minimum != n.minimum || m.maximum != n.maximum || m.initial != n.initial) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Platform::BankManifest manifest;
  std::vector<std::string> problems;
  std::string reason;
  // The problems of this first reading are not checked: arbitrary text may be accepted with some
  // reported.
  if (!Platform::ParseBankManifest(text, manifest, problems, reason)) return 0;
  for (const Platform::BankEvent& event : manifest.events)
    if (!Platform::IsBankSoundNameSafe(event.sound) || event.path.empty()) std::abort();

  Platform::BankManifest again;
  std::vector<std::string> moreProblems;
  if (!Platform::ParseBankManifest(Platform::WriteBankManifest(manifest), again, moreProblems, reason)) std::abort();
  // The second text was written from events already accepted, so reading it must report no problem
  // at all.
  if (!moreProblems.empty() || !SameEvents(manifest, again)) std::abort();
  return 0;
}
