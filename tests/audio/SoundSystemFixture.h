#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioFixtures.h"
#include "audio/SoundSystem.h"
#include "core/CoreEngine.h"
#include "core/ResourceIndex.h"
#include "platform/AudioSystem.h"
#include "platform/Clock.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

namespace OrxTest {

inline constexpr const char* kTonePath = "Resources/Sounds/Tone.wav";
inline constexpr const char* kBlipPath = "Resources/Sounds/Blip.wav";

// A working folder with Resources/Sounds/ (a long tone, a short blip and "Master Bank.bank"
// with a button event and a looping hum), an engine for the paused flag, a captured log, and a
// started sound system mixing through the loopback output into `mixed`.
class SoundSystemTest : public ::testing::Test {
 protected:
  SoundSystemTest() : working(root.Path()) {
    std::filesystem::create_directories("Resources/Sounds");
    std::filesystem::create_directories("Resources/SavedData");
    EXPECT_TRUE(WriteTone(kTonePath, 3.0f));
    EXPECT_TRUE(WriteTone(kBlipPath, 0.1f));
    WriteWholeFile("Resources/Sounds/Master Bank.bank",
                   "<Bank>\n"
                   "  <Event path=\"event:/Music/Hum\" sound=\"Tone.wav\" loop=\"true\" fadeout=\"0.5\">\n"
                   "    <Parameter name=\"Intensity\" min=\"0\" max=\"1\" default=\"0\"/>\n"
                   "  </Event>\n"
                   "  <Event path=\"event:/UI/Button\" sound=\"Tone.wav\" loop=\"true\"/>\n"
                   "</Bank>\n");
    Framework::gCoreEngine = &engine;
  }
  ~SoundSystemTest() override {
    sound.reset();
    Framework::gCoreEngine = nullptr;
  }

  // Builds and starts the system (tests may write the settings file first).
  void Start() {
    sound.reset();
    Framework::ScanResources();
    Platform::AudioSettings settings;
    settings.output = Platform::AudioSettings::Output::Loopback;
    sound = std::make_unique<Framework::SoundSystem>(settings);
    sound->Initialize();
    sound->LateInitialize();
    ASSERT_NE(sound->Audio(), nullptr);
    sound->Audio()->Output().SetCapture(&mixed);
  }

  // Runs frames of the sound system and returns the levels mixed in them.
  Levels Frames(int count) {
    const size_t mark = mixed.size() / 2;
    for (int frame = 0; frame < count; ++frame) sound->Update(1.0f / 60.0f);
    return LevelsSince(mixed, mark);
  }

  float ChannelVolume(Framework::ChannelId id) {
    float volume = -1.0f;
    sound->Audio()->GetVolume(sound->Backend()->channels.at(id), volume);
    return volume;
  }
  float EventVolume(const std::string& path) {
    float volume = -1.0f;
    sound->Audio()->GetVolume(sound->Backend()->events.at(path), volume);
    return volume;
  }

  ScratchFolder root;
  ScopedWorkingFolder working;
  CapturedLog log;
  Platform::ManualClock clock;
  Framework::CoreEngine engine{clock};
  std::vector<float> mixed;
  std::unique_ptr<Framework::SoundSystem> sound;
};

}  // namespace OrxTest
