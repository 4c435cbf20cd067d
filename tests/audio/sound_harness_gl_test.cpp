// The sample game's splash level through the harness, with the sound rendered to a WAV file:
// its emitter's chirp is in the file, on the side of the screen it sits on.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/AudioFixtures.h"
#include "platform/SoundFile.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

const std::string kHarness = std::string(ORX_BINARY_DIR) + "/bin/orx-harness";
const std::string kGameFolder = std::string(ORX_SOURCE_DIR) + "/game";

// Runs our own fixed command line; its exit status.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundHarness, TheSplashLevelsEmitterIsRenderedToTheWavFile) {
  ASSERT_TRUE(fs::exists(kGameFolder + "/Resources/Sounds/Chirp.ogg")) << "the sample content is made by ./test";
  OrxTest::ScratchFolder scratch;
  fs::copy(kGameFolder, scratch / "game", fs::copy_options::recursive);
  fs::create_directories(scratch / "home");
  const std::string wav = scratch / "sound.wav";
  ASSERT_EQ(RunCommand("HOME=" + (scratch / "home") + " XDG_DOCUMENTS_DIR= ORX_AUDIO_WAV=" + wav + " " + kHarness +
                " --workdir " + (scratch / "game") + " --frames 40 --dt 0.016667 >/dev/null 2>&1"),
            0);

  Platform::DecodedSound sound;
  ASSERT_EQ(Platform::DecodeSoundFile(wav, sound), Platform::kAudioOk);
  ASSERT_EQ(sound.channels, 2);
  std::vector<float> stereo(sound.samples.begin(), sound.samples.end());
  for (float& sample : stereo) sample /= 32768.0f;
  const OrxTest::Levels levels = OrxTest::LevelsSince(stereo, 0, 0);
  EXPECT_GT(levels.left + levels.right, 0.01) << "the chirp is clearly above silence";
  EXPECT_GT(levels.right, 1.5 * levels.left) << "the emitter stands on the screen's right";
  EXPECT_NE(OrxTest::ReadWholeFile(scratch / "game/LatestLog.txt").find("Sound output: loopback to"),
            std::string::npos);
}

}  // namespace
