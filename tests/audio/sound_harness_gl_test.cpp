// The sample game's splash level through the harness, with the sound rendered to a WAV file:
// its emitter's chirp is in the file, on the side of the screen it sits on, as loud as the
// emitter's volume asks and never beyond full scale.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioFixtures.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

const std::string kHarness = std::string(ORX_BINARY_DIR) + "/bin/orx-harness";
const std::string kGameFolder = std::string(ORX_SOURCE_DIR) + "/game";
constexpr const char* kSplashLevel = "/Resources/LevelData/SplashScreen.xml";
constexpr const char* kSampleVolume = "<mVolume Value=\"0.5\"/>";

// Runs our own fixed command line; its exit status.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The samples of a float WAV file as written (interleaved), unclipped; empty when the file has
// no data chunk.
std::vector<float> ReadFloatWav(const std::string& path) {
  const std::string bytes = OrxTest::ReadWholeFile(path);
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      std::vector<float> samples(std::min<size_t>(size, bytes.size() - at - 8) / sizeof(float));
      std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * sizeof(float));
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

struct Mix {
  OrxTest::Levels levels;
  float peak = 0.0f;
  size_t frames = 0;  // stereo frames in the file
};

// The splash level with its emitter at the volume, 40 frames through the harness into a WAV.
Mix RunSplashLevelAtVolume(const std::string& volume) {
  OrxTest::ScratchFolder scratch;
  fs::copy(kGameFolder, scratch / "game", fs::copy_options::recursive);
  fs::create_directories(scratch / "home");
  const std::string level = scratch / "game" + kSplashLevel;
  std::string text = OrxTest::ReadWholeFile(level);
  const size_t at = text.find(kSampleVolume);
  EXPECT_NE(at, std::string::npos) << "the sample's emitter is at volume 0.5";
  if (at != std::string::npos) text.replace(at, strlen(kSampleVolume), "<mVolume Value=\"" + volume + "\"/>");
  OrxTest::WriteWholeFile(level, text);

  const std::string wav = scratch / "sound.wav";
  EXPECT_EQ(RunCommand("HOME=" + (scratch / "home") + " XDG_DOCUMENTS_DIR= ORX_AUDIO_WAV=" + wav + " " + kHarness +
                       " --workdir " + (scratch / "game") + " --frames 40 --dt 0.016667 >/dev/null 2>&1"),
            0);
  EXPECT_NE(OrxTest::ReadWholeFile(scratch / "game/LatestLog.txt").find("Sound output: loopback to"),
            std::string::npos);
  Mix mix;
  const std::vector<float> stereo = ReadFloatWav(wav);
  mix.levels = OrxTest::LevelsSince(stereo, 0, 0);
  mix.frames = stereo.size() / 2;
  for (float sample : stereo) mix.peak = std::max(mix.peak, std::fabs(sample));
  return mix;
}

TEST(SoundHarness, TheSplashLevelsEmitterIsHeardAtItsVolume) {
  ASSERT_TRUE(fs::exists(kGameFolder + "/Resources/Sounds/Chirp.ogg")) << "the sample content is made by ./test";
  const Mix sample = RunSplashLevelAtVolume("0.5");
  EXPECT_GT(sample.levels.left + sample.levels.right, 0.01) << "the chirp is clearly above silence";
  EXPECT_GT(sample.levels.right, 1.5 * sample.levels.left) << "the emitter stands on the screen's right";

  const Mix quarter = RunSplashLevelAtVolume("0.25");
  EXPECT_NEAR(quarter.levels.right / sample.levels.right, 0.5, 0.05) << "half the volume, half the level";

  const Mix silent = RunSplashLevelAtVolume("0");
  EXPECT_EQ(silent.peak, 0.0f) << "an emitter at volume 0 is not heard";

  const Mix loud = RunSplashLevelAtVolume("40");
  EXPECT_GT(loud.peak, 0.5f);
  EXPECT_LE(loud.peak, 1.0f) << "the mix stays within full scale";
}

// The game's frame timer gives its first 120 frames the longest frame time (its first stamp
// follows the machine's uptime); a harness run with a fixed frame time is timed the same way.
// The mixer advances by each frame's time.
TEST(SoundHarness, AFixedFrameTimeTimesTheFirstFramesAsTheGameDoes) {
  ASSERT_TRUE(fs::exists(kGameFolder + "/Resources/Sounds/Chirp.ogg")) << "the sample content is made by ./test";
  const Mix mix = RunSplashLevelAtVolume("0.5");
  EXPECT_NEAR(double(mix.frames), 40 * 0.016667 * 48000, 2.0);
}

}  // namespace
