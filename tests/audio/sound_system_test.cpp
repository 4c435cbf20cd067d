/*
 * Tests the sound system itself: loading, channels, events, listeners and the stored master
 * volume. Each test calls Start on its own, so it can first remove the bank or write a settings
 * file, and a second Start replaces the system with a new one. Destroying `sound` is what saves
 * the volume, which is why tests reset it by hand before they read the settings file. Results are
 * read from the mixed levels, the backend's channel and event maps, and the captured log.
 */
#include "audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/SoundListener.h"
#include "audio/SoundSystemFixture.h"

using namespace Framework;
using OrxTest::kBlipPath;
using OrxTest::kTonePath;
using OrxTest::Levels;
using OrxTest::ReadWholeFile;
using OrxTest::WriteWholeFile;

namespace {

using namespace std::string_literals;
using SoundSystemStart = OrxTest::SoundSystemTest;

TEST_F(SoundSystemStart, LoadsEverySoundAndTheMasterBankEvents) {
  Start();
  EXPECT_EQ(sound->mLoadedSoundCount, 2);
  // The names are separated by zero characters, the form an ImGui combo takes. The s suffix keeps
  // those zeros in the expected string; as a plain literal it would end at the first one.
  EXPECT_EQ(sound->SoundComboList, "Resources/Sounds/Blip.wav\0Resources/Sounds/Tone.wav\0EMPTY\0"s);
  EXPECT_EQ(sound->EventComboList, "event:/Music/Hum\0event:/UI/Button\0EMPTY\0"s);
  uint32_t mode = 0;
  sound->Audio()->GetSoundMode(sound->Backend()->sounds.at(kTonePath), mode);
  EXPECT_TRUE(mode & Platform::kSound3D) << "files found at start are 3D";
  EXPECT_EQ(log.CountLinesWith("Loaded event:/UI/Button"), 1);
  EXPECT_EQ(log.CountLinesWith("FMOD ERROR"), 0);
}

TEST_F(SoundSystemStart, AMissingMasterBankLeavesTheEventListEmpty) {
  std::filesystem::remove("Resources/Sounds/Master Bank.bank");
  Start();
  EXPECT_EQ(sound->EventComboList, "EMPTY\0"s);
  // Counted before the play below, so the one error comes from starting without the bank.
  EXPECT_EQ(log.CountLinesWith("FMOD ERROR"), 1);
  sound->PlayEvent("event:/UI/Button", 1.0f);  // nothing to play, nothing breaks
  EXPECT_FALSE(sound->IsEventPlaying("event:/UI/Button"));
}

TEST_F(SoundSystemStart, FailedPlaysUseUpIdsAndLeaveNoChannel) {
  Start();
  // An id comes back even though the file cannot be played, so the id alone does not tell a caller
  // that anything started.
  const ChannelId first = sound->PlaySound("Resources/Sounds/Nothing.wav", {}, 1.0f);
  const ChannelId second = sound->PlaySound("Resources/Sounds/Nothing.wav", {}, 1.0f);
  EXPECT_NE(first, second);
  EXPECT_TRUE(sound->Backend()->channels.empty());
  EXPECT_EQ(log.CountLinesWith("FMOD ERROR 18"), 2);
}

TEST_F(SoundSystemStart, PauseSilencesAllButButtonEvents) {
  Start();
  const ChannelId tone = sound->PlaySound(kTonePath, {}, 1.0f);
  sound->PlayEvent("event:/Music/Hum", 1.0f);
  const Levels playing = Frames(10);
  EXPECT_GT(playing.left, 0.01);
  EXPECT_EQ(ChannelVolume(tone), 2.0f);
  EXPECT_EQ(EventVolume("event:/Music/Hum"), 2.0f);

  engine.mPaused = true;
  Frames(2);  // the frame that sees the flag still mixes at the old volume
  const Levels paused = Frames(10);
  EXPECT_EQ(paused.left + paused.right, 0.0);
  sound->PlayEvent("event:/UI/Button", 0.75f);
  const Levels button = Frames(10);
  EXPECT_GT(button.left, 0.01) << "button events stay audible while paused";
  // While paused the button event keeps the volume given to PlayEvent, 0.75; the hum above was
  // raised to 2 x 1.0 = 2.0 by running frames.
  EXPECT_EQ(EventVolume("event:/UI/Button"), 0.75f);
  EXPECT_EQ(ChannelVolume(tone), 0.0f);

  engine.mPaused = false;
  // Stopped so that the button's sound does not count towards the resumed level.
  sound->StopEvent("event:/UI/Button", 1);
  Frames(2);
  EXPECT_EQ(ChannelVolume(tone), 2.0f);
  EXPECT_EQ(EventVolume("event:/Music/Hum"), 2.0f);
  const Levels resumed = Frames(10);
  EXPECT_GT(resumed.left, 0.5 * playing.left);
}

TEST_F(SoundSystemStart, EndedOneShotsArePrunedAndPausedOnesKept) {
  Start();
  const ChannelId ended = sound->PlaySound(kBlipPath, {}, 1.0f);
  const ChannelId paused = sound->PlaySound(kBlipPath, {}, 1.0f);
  sound->SetChannelPaused(paused, true);
  // 30 frames are 0.5 s, well past the end of the 0.1 s blip. The paused copy does not advance, so
  // it has not ended and keeps its entry.
  Frames(30);
  EXPECT_FALSE(sound->IsChannelPlaying(ended));
  EXPECT_EQ(sound->Backend()->channels.count(ended), 0u);
  EXPECT_TRUE(sound->IsChannelPlaying(paused));
  EXPECT_EQ(sound->Backend()->channels.count(paused), 1u);
  sound->StopChannel(paused);
  // A stopped channel's entry is gone once the next Update has run.
  Frames(1);
  EXPECT_TRUE(sound->Backend()->channels.empty());
  EXPECT_EQ(log.CountLinesWith("FMOD ERROR"), 0);
}

TEST_F(SoundSystemStart, EventsFadeOutAndKeepParametersInRange) {
  Start();
  sound->PlayEvent("event:/Music/Hum", 1.0f);
  EXPECT_TRUE(sound->IsEventPlaying("event:/Music/Hum"));
  // The bank gives Intensity a range of 0 to 1, so 3 is stored as 1.
  sound->SetEventParameter("event:/Music/Hum", "Intensity", 3.0f);
  EXPECT_EQ(sound->GetEventParameter("event:/Music/Hum", "Intensity"), 1.0f);
  EXPECT_EQ(sound->GetEventParameter("event:/Unknown", "Intensity"), 0.0f);

  sound->StopEvent("event:/Music/Hum", 0);
  EXPECT_FALSE(sound->IsEventPlaying("event:/Music/Hum")) << "a fading event no longer counts as playing";
  // The bank sets a fadeout of 0.5. After 6 frames, 0.1 s, the fade is still heard; after 30 more,
  // 0.6 s in all, it is over. The event loops, so the silence is not just the end of its sound.
  EXPECT_GT(Frames(6).left, 0.01);
  Frames(30);
  EXPECT_EQ(Frames(5).left, 0.0);
}

TEST_F(SoundSystemStart, TheFirstListenerStaysUntilItIsDestroyed) {
  Start();
  auto first = std::make_unique<SoundListener>();
  auto second = std::make_unique<SoundListener>();
  first->Initialize();
  second->Initialize();
  EXPECT_EQ(sound->mListener, first.get());
  EXPECT_EQ(log.CountLinesWith("Multiple Listeners Detected. Only supports one Listener."), 1);

  const ChannelId tone = sound->PlaySound(kTonePath, {}, 1.0f);
  second.reset();
  EXPECT_TRUE(sound->IsChannelPlaying(tone)) << "an unregistered listener going changes nothing";
  // The registered listener going clears mListener and also stops the playing channel.
  first.reset();
  EXPECT_EQ(sound->mListener, nullptr);
  EXPECT_FALSE(sound->IsChannelPlaying(tone));
}

struct VolumeFile {
  const char* name;
  const char* text;  // null: no file
  float read;
};

TEST_F(SoundSystemStart, ReadsTheMasterVolumeFromTheSettingsFile) {
  // Only a leading number counts, and without one the volume is 1. Reading does not clamp, so 3
  // stays 3, while SetMasterVolume keeps its values within 0 to 1.
  const VolumeFile cases[] = {{"no file", nullptr, 1.0f},
                              {"no number", "loud\n", 1.0f},
                              {"empty", "", 1.0f},
                              {"text after the number", "0.5\n3456\n", 0.5f},
                              {"out of range is kept", "3\n", 3.0f}};
  for (const VolumeFile& file : cases) {
    SCOPED_TRACE(file.name);
    // This has to come before the file is prepared: Start would otherwise destroy the old system
    // after the new text was written, and its saved volume would replace that text.
    sound.reset();  // it writes its volume back
    std::filesystem::remove(kSettingsDataPath);
    if (file.text) WriteWholeFile(kSettingsDataPath, file.text);
    Start();
    EXPECT_EQ(sound->GetMasterVolume(), file.read);
  }
}

// A settings file that did not read is kept at exit unless the volume was set; then the new
// volume goes beside it.
TEST_F(SoundSystemStart, ASettingsFileThatDidNotReadIsKept) {
  WriteWholeFile(kSettingsDataPath, "loud\n");
  Start();
  EXPECT_EQ(log.CountLinesWith("SettingsData.txt was not read whole"), 1);
  sound.reset();
  EXPECT_EQ(ReadWholeFile(kSettingsDataPath), "loud\n");
  Start();
  sound->SetMasterVolume(0.5f);
  sound.reset();
  EXPECT_EQ(ReadWholeFile(kSettingsDataPath), "loud\n");
  EXPECT_EQ(ReadWholeFile(std::string(kSettingsDataPath) + ".new"), "0.5\n");
}

TEST_F(SoundSystemStart, TheMasterVolumeIsClampedAppliedAndSavedAtExit) {
  Start();
  const ChannelId tone = sound->PlaySound(kTonePath, {}, 1.0f);
  sound->PlayEvent("event:/UI/Button", 1.0f);
  // NaN compares false with everything, so a clamp made of plain comparisons can let it through;
  // here it must end as 0.
  const struct {
    float asked, kept;
  } cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 0.0f}, {0.25f, 0.25f}};
  for (const auto& set : cases) {
    // Takes effect on playing channels and events without a frame: asking for 1.5 keeps 1.0 and
    // gives 2 x 1.0 = 2.0, and 0.25 gives 0.5.
    sound->SetMasterVolume(set.asked);
    EXPECT_EQ(sound->GetMasterVolume(), set.kept) << set.asked;
    EXPECT_EQ(ChannelVolume(tone), 2.0f * set.kept);
    EXPECT_EQ(EventVolume("event:/UI/Button"), 2.0f * set.kept);
  }
  Frames(1);
  EXPECT_EQ(ChannelVolume(tone), 0.5f) << "the frame's volume is 2 x master";

  // The file is changed behind the running system's back; at exit the volume held in memory, 0.25,
  // replaces it.
  WriteWholeFile(kSettingsDataPath, "0.123456\n");
  sound.reset();
  EXPECT_EQ(ReadWholeFile(kSettingsDataPath), "0.25\n");
  Start();
  EXPECT_EQ(sound->GetMasterVolume(), 0.25f);
}

TEST_F(SoundSystemStart, AMissingSettingsFolderIsMadeAndAnUnwritableFileReported) {
  Start();
  sound->SetMasterVolume(0.5f);
  std::filesystem::remove_all("Resources/SavedData");
  sound.reset();
  EXPECT_EQ(ReadWholeFile(kSettingsDataPath), "0.5\n");
  Start();
  std::filesystem::remove(kSettingsDataPath);
  // A folder that is not empty, standing where the file should be, makes the write fail whatever
  // rights the test runs with.
  std::filesystem::create_directories(std::string(kSettingsDataPath) + "/inside");
  sound.reset();
  EXPECT_EQ(log.CountLinesWith("[ERROR] The master volume was not saved"), 1);
}

}  // namespace
