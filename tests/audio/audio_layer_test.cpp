// The sound layer mixed through the loopback output: what was played is measured.
#include "platform/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "audio/AudioFixtures.h"
#include "platform/SoundFile.h"
#include "support/TestFolders.h"

using namespace Platform;
using OrxTest::Levels;
using OrxTest::LevelsSince;

namespace {

// Plays generated tones through the sound layer into a memory buffer and judges the result by its
// measured loudness as well as by result codes and handles. The fixture writes a long and a short
// tone, creates the audio system on the loopback output and attaches the buffer. A test then loads
// a sound, plays it and calls Listen, which advances the mixer and measures only what that call
// added. The bank tests build on the same fixture and drive sounds through events. Time moves only
// through Update, so a test decides exactly how much of a sound has passed.
class AudioLayerTest : public ::testing::Test {
 protected:
  // Fatal assertions can't be used in a constructor or in a function that returns a value, so the
  // set-up and the helpers use EXPECT and carry on after a failure.
  AudioLayerTest() {
    EXPECT_TRUE(OrxTest::WriteTone(folder / "tone.wav", 3.0f));
    EXPECT_TRUE(OrxTest::WriteTone(folder / "short.wav", 0.1f));
    AudioSettings settings;
    settings.output = AudioSettings::Output::Loopback;
    EXPECT_EQ(AudioSystem::Create(settings, audio), kAudioOk);
    audio->Output().SetCapture(&mixed);
  }

  SoundHandle Load(const std::string& name, uint32_t mode) {
    SoundHandle sound;
    EXPECT_EQ(audio->CreateSound(folder / name, mode, sound), kAudioOk);
    return sound;
  }
  ChannelHandle Play(SoundHandle sound, float volume = 1.0f) {
    ChannelHandle channel;
    EXPECT_EQ(audio->PlaySound(sound, false, channel), kAudioOk);
    EXPECT_EQ(audio->SetVolume(channel, volume), kAudioOk);
    return channel;
  }
  // Mixes a stretch and returns its levels.
  Levels Listen(float seconds = 0.2f) {
    // The buffer holds interleaved left and right samples, so half its size is the frame count. It
    // keeps growing through a test, and the mark separates this stretch from earlier ones.
    // LevelsSince drops the first 256 frames, so a stretch shorter than that would measure as
    // silence.
    const size_t mark = mixed.size() / 2;
    audio->Update(seconds);
    return LevelsSince(mixed, mark);
  }

  // Members are destroyed in reverse order, so the audio system goes first, while the buffer it
  // writes into and the folder with its files still exist.
  OrxTest::ScratchFolder folder;
  std::vector<float> mixed;
  std::unique_ptr<AudioSystem> audio;
};

struct Placement {
  const char* name;
  uint32_t mode;
  AudioVector source;
  AudioVector listenerForward;
  int louder;  // -1 left, 0 equal, 1 right
};

// Right is forward cross up. With forward (0,0,-1) and up (0,1,0) that gives (1,0,0), so a source
// at X=3 is on the right. Turning forward to (0,0,1) gives (-1,0,0), and the same source is now on
// the left.
TEST_F(AudioLayerTest, SoundsArePlacedAgainstTheListener) {
  const Placement cases[] = {
      {"2D plays equally on both sides", kSound2D, {5, 0, 0}, {0, 0, -1}, 0},
      {"3D on the listener's right", kSound3D, {3, 0, 0}, {0, 0, -1}, 1},
      {"3D on the listener's left", kSound3D, {-3, 0, 0}, {0, 0, -1}, -1},
      {"3D at +X with the listener turned around", kSound3D, {3, 0, 0}, {0, 0, 1}, -1},
  };
  for (const Placement& placement : cases) {
    SCOPED_TRACE(placement.name);
    ASSERT_EQ(audio->Set3DListenerAttributes(0, {}, {}, placement.listenerForward, {0, 1, 0}), kAudioOk);
    const ChannelHandle channel = Play(Load("tone.wav", placement.mode | kSoundLoopOff));
    // The position is set after the channel starts but before Listen mixes anything to be
    // measured.
    ASSERT_EQ(audio->Set3DAttributes(channel, placement.source, {}), kAudioOk);
    const Levels levels = Listen();
    // Without this floor, a silent channel would pass the equal-sides case, since 0 is near 0 even
    // with a tolerance of 0.
    ASSERT_GT(levels.left + levels.right, 0.01);
    if (placement.louder == 0) {
      EXPECT_NEAR(levels.left, levels.right, 0.01 * levels.left);
    } else if (placement.louder > 0) {
      EXPECT_GT(levels.right, 1.5 * levels.left);
    } else {
      EXPECT_GT(levels.left, 1.5 * levels.right);
    }
    // The tone lasts 3 s and each case listens for 0.2 s, so a channel left running would be heard
    // in the next case.
    EXPECT_EQ(audio->Stop(channel), kAudioOk);
  }
}

// The test tone has amplitude 0.5, so a gain of 2 brings its peak to 1.0, just full scale. A
// louder tone could be limited there and spoil the ratio.
TEST_F(AudioLayerTest, GainTwoDoublesTheAmplitude) {
  const SoundHandle tone = Load("tone.wav", kSound2D);
  ChannelHandle channel = Play(tone, 1.0f);
  const Levels unit = Listen();
  // The first channel must be silent before the second starts. If both sounded together in step,
  // the ratio would come out near 3 and not 2.
  audio->Stop(channel);
  channel = Play(tone, 2.0f);
  const Levels doubled = Listen();
  EXPECT_NEAR(doubled.left / unit.left, 2.0, 0.05);
  EXPECT_NEAR(doubled.right / unit.right, 2.0, 0.05);
}

TEST_F(AudioLayerTest, GainsAreClampedBeforeTheMixer) {
  const ChannelHandle channel = Play(Load("tone.wav", kSound2D));
  const struct {
    float asked, kept;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f}, {-1.0f, 0.0f}, {100.0f, AudioSystem::kMaxGain}};
  // NaN and negative gains become 0 and too large ones become the maximum, yet each call still
  // reports success. The kept value is therefore read back, from a start of -1 that matches no
  // expected result.
  for (const auto& gain : cases) {
    float kept = -1.0f;
    ASSERT_EQ(audio->SetVolume(channel, gain.asked), kAudioOk);
    ASSERT_EQ(audio->GetVolume(channel, kept), kAudioOk);
    EXPECT_EQ(kept, gain.kept) << gain.asked;
  }
  // The loop leaves the gain at its maximum, so this is a drop to nothing. The ramp falls within
  // the frames LevelsSince skips, which is why exact zero can be expected.
  audio->SetVolume(channel, -1.0f);
  const Levels silent = Listen();
  EXPECT_EQ(silent.left + silent.right, 0.0);
}

TEST_F(AudioLayerTest, EndedAndStoppedChannelsLeaveStaleHandles) {
  const SoundHandle blip = Load("short.wav", kSound2D);
  const ChannelHandle ended = Play(blip);
  ChannelHandle paused;
  ASSERT_EQ(audio->PlaySound(blip, true, paused), kAudioOk);
  // Half a second outlasts the 0.1 s blip, so the running channel ends. The paused one makes no
  // progress and keeps its handle.
  audio->Update(0.5f);

  bool playing = true;
  // A stale handle gives an error and also sets the flag to false, so a caller that reads only the
  // flag still gets a usable answer.
  EXPECT_EQ(audio->IsPlaying(ended, playing), kAudioInvalidHandle);
  EXPECT_FALSE(playing);
  EXPECT_EQ(audio->IsPlaying(paused, playing), kAudioOk);
  EXPECT_TRUE(playing) << "a paused channel still counts as playing";

  // The ended channel's slot goes to the next sound; the old handle cannot reach it.
  const ChannelHandle next = Play(Load("tone.wav", kSound2D));
  // Both handles name the same slot, yet the old one is refused below. The slot number alone does
  // not identify a channel.
  EXPECT_EQ(next.slot, ended.slot);
  EXPECT_EQ(audio->Stop(ended), kAudioInvalidHandle);
  EXPECT_EQ(audio->IsPlaying(next, playing), kAudioOk);
  EXPECT_TRUE(playing);
  EXPECT_EQ(audio->Stop(next), kAudioOk);
  // A stopped channel stays known, as not playing, until the next Update. Even an Update of zero
  // seconds retires it, after which the same query reports an invalid handle.
  EXPECT_EQ(audio->IsPlaying(next, playing), kAudioOk);
  EXPECT_FALSE(playing);
  EXPECT_EQ(audio->SetPaused(next, false), kAudioInvalidHandle) << "a stopped channel cannot be restarted";
  audio->Update(0.0f);
  EXPECT_EQ(audio->IsPlaying(next, playing), kAudioInvalidHandle);
}

TEST_F(AudioLayerTest, EveryWrittenKindDecodesToTheSameSound) {
  // At 48000 Hz these samples last 0.1 s. A step of 0.05 radians gives about 126 samples per
  // cycle, fine enough for some sample to fall close to the true peak.
  std::vector<float> tone(4800);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 0.05f);
  const struct {
    const char* name;
    SoundFileKind kind;
  } kinds[] = {{"tone.ogg", SoundFileKind::OggVorbis}, {"tone16.wav", SoundFileKind::Wav16},
               {"float.wav", SoundFileKind::WavFloat}};
  for (const auto& file : kinds) {
    std::string reason;
    ASSERT_TRUE(WriteSoundFile(folder / file.name, file.kind, 1, 48000, tone, reason)) << reason;
    DecodedSound decoded;
    ASSERT_EQ(DecodeSoundFile(folder / file.name, decoded), kAudioOk) << file.name;
    EXPECT_EQ(decoded.Frames(), tone.size()) << file.name;
    int peak = 0;
    for (int16_t sample : decoded.samples) peak = std::max(peak, std::abs(int(sample)));
    // Half of 16-bit full scale is 0.5 * 32768 = 16384. The margin of 600 leaves room for the
    // lossy Vorbis file, while the frame count above must match exactly for each kind.
    EXPECT_NEAR(peak, 16384, 600) << file.name;
  }
}

TEST_F(AudioLayerTest, FilesThatAreNotSoundsAreRefused) {
  OrxTest::WriteWholeFile(folder / "notes.ogg", "these are words, not sound");
  const std::string whole = OrxTest::ReadWholeFile(folder / "tone.wav");
  // A plain PCM WAV header takes 44 bytes, so this file starts like a sound but breaks off where
  // the samples should begin. It is reported as a bad file, while the text file is reported as a
  // wrong format.
  OrxTest::WriteWholeFile(folder / "header.wav", whole.substr(0, 44));
  // A folder with a sound's name is reported as not found, the same as a missing file.
  std::filesystem::create_directories(folder / "folder.wav");
  const struct {
    const char* name;
    AudioResult result;
  } cases[] = {{"missing.wav", kAudioFileNotFound},
               {"folder.wav", kAudioFileNotFound},
               {"notes.ogg", kAudioFormat},
               {"header.wav", kAudioFileBad}};
  for (const auto& file : cases) {
    SoundHandle sound;
    EXPECT_EQ(audio->CreateSound(folder / file.name, kSound2D, sound), file.result) << file.name;
    EXPECT_FALSE(sound.Valid());
  }
}

// A bank beside the tone files: a looping event with a fade-out and a parameter, and a one-shot.
class AudioBankTest : public AudioLayerTest {
 protected:
  AudioBankTest() {
    OrxTest::WriteWholeFile(folder / "Test.bank",
                            "<Bank>\n"
                            "  <Event path=\"event:/Hum\" sound=\"tone.wav\" loop=\"true\" fadeout=\"0.5\">\n"
                            "    <Parameter name=\"Intensity\" min=\"0\" max=\"1\" default=\"0.25\"/>\n"
                            "  </Event>\n"
                            "  <Event path=\"event:/Blip\" sound=\"short.wav\"/>\n"
                            "</Bank>\n");
    std::vector<std::string> problems;
    // The base constructor has already written the tone files. They have to exist by now, because
    // loading a bank reports each event whose sound it can't find.
    EXPECT_EQ(audio->LoadBankFile(folder / "Test.bank", bank, problems), kAudioOk);
    EXPECT_TRUE(problems.empty());
  }
  // Each call creates a new instance, which stays stopped until Start.
  EventInstanceHandle Instance(const std::string& path) {
    EventDescriptionHandle description;
    EventInstanceHandle instance;
    EXPECT_EQ(audio->GetEvent(path, description), kAudioOk);
    EXPECT_EQ(audio->CreateInstance(description, instance), kAudioOk);
    return instance;
  }
  PlaybackState State(EventInstanceHandle instance) {
    PlaybackState state = kPlaybackPlaying;
    EXPECT_EQ(audio->GetPlaybackState(instance, state), kAudioOk);
    return state;
  }
  BankHandle bank;
};

TEST_F(AudioBankTest, ListsItsEventsInOrder) {
  std::vector<EventDescriptionHandle> events;
  // The list follows the order of the events in the bank text, so Hum comes before Blip.
  ASSERT_EQ(audio->GetEventList(bank, 210, events), kAudioOk);
  ASSERT_EQ(events.size(), 2u);
  std::string path;
  audio->GetEventPath(events[0], path);
  EXPECT_EQ(path, "event:/Hum");
  audio->GetEventPath(events[1], path);
  EXPECT_EQ(path, "event:/Blip");
  EventDescriptionHandle unknown;
  EXPECT_EQ(audio->GetEvent("event:/Nothing", unknown), kAudioEventNotFound);
}

TEST_F(AudioBankTest, ParametersStayInTheirRange) {
  const EventInstanceHandle hum = Instance("event:/Hum");
  float value = -1.0f;
  ASSERT_EQ(audio->GetParameterValue(hum, "Intensity", value), kAudioOk);
  EXPECT_EQ(value, 0.25f);
  const struct {
    float asked, kept;
  } cases[] = {{0.5f, 0.5f}, {5.0f, 1.0f}, {-5.0f, 0.0f}};
  for (const auto& set : cases) {
    ASSERT_EQ(audio->SetParameterValue(hum, "Intensity", set.asked), kAudioOk);
    audio->GetParameterValue(hum, "Intensity", value);
    EXPECT_EQ(value, set.kept) << set.asked;
  }
  // NaN is refused here, unlike in SetVolume, where it becomes 0. Numbers beyond the range are
  // clamped: 5 is kept as 1 and -5 as 0.
  EXPECT_EQ(audio->SetParameterValue(hum, "Intensity", std::nanf("")), kAudioInvalidParam);
  // An unknown parameter name gives the same result code as an unknown event path.
  EXPECT_EQ(audio->SetParameterValue(hum, "Speed", 1.0f), kAudioEventNotFound);
}

TEST_F(AudioBankTest, AOneShotStopsWhenItsSoundEnds) {
  const EventInstanceHandle blip = Instance("event:/Blip");
  EXPECT_EQ(State(blip), kPlaybackStopped);
  ASSERT_EQ(audio->Start(blip), kAudioOk);
  EXPECT_EQ(State(blip), kPlaybackPlaying);
  // The event has no loop attribute, so an Update longer than its 0.1 s sound is enough to stop it
  // without a call to Stop.
  audio->Update(0.5f);
  EXPECT_EQ(State(blip), kPlaybackStopped);
}

TEST_F(AudioBankTest, AFadeOutLowersTheSoundAndThenStopsIt) {
  const EventInstanceHandle hum = Instance("event:/Hum");
  ASSERT_EQ(audio->Start(hum), kAudioOk);
  const Levels full = Listen(0.1f);
  ASSERT_GT(full.left, 0.01);
  ASSERT_EQ(audio->Stop(hum, kStopAllowFadeout), kAudioOk);
  EXPECT_EQ(State(hum), kPlaybackStopping);
  // Fifteen frames take 0.25 s of the 0.5 s fade. Listen then covers 0.25 to 0.30 s, where a
  // straight-line fade would stand between 0.5 and 0.4 of full level, well inside the limits of
  // 0.2 and 0.7.
  for (int frame = 0; frame < 15; ++frame) audio->Update(1.0f / 60.0f);  // half the fade
  const Levels fading = Listen(0.05f);
  EXPECT_EQ(State(hum), kPlaybackStopping);
  EXPECT_LT(fading.left, 0.7 * full.left);
  EXPECT_GT(fading.left, 0.2 * full.left);
  // Another 20 frames bring the total to about 0.63 s, past the end of the fade.
  for (int frame = 0; frame < 20; ++frame) audio->Update(1.0f / 60.0f);
  EXPECT_EQ(State(hum), kPlaybackStopped);
  const Levels after = Listen(0.1f);
  EXPECT_EQ(after.left, 0.0);

  // An instance that has faded out can be started again. An immediate stop skips the stopping
  // state and needs no Update to take effect.
  ASSERT_EQ(audio->Start(hum), kAudioOk);
  ASSERT_EQ(audio->Stop(hum, kStopImmediate), kAudioOk);
  EXPECT_EQ(State(hum), kPlaybackStopped);
}

TEST_F(AudioLayerTest, BanksLeaveOutEventsTheyCannotPlay) {
  OrxTest::WriteWholeFile(folder / "Broken.bank", "<Bank><Event path=");
  OrxTest::WriteWholeFile(folder / "Mixed.bank",
                          "<Bank>\n"
                          "  <Event path=\"event:/Good\" sound=\"tone.wav\"/>\n"
                          "  <Event path=\"event:/Missing\" sound=\"nothing.ogg\"/>\n"
                          "  <Event path=\"event:/Outside\" sound=\"../tone.wav\"/>\n"
                          "  <Event path=\"event:/Absolute\" sound=\"/etc/passwd\"/>\n"
                          "  <Event path=\"event:/Good\" sound=\"short.wav\"/>\n"
                          "</Bank>\n");
  BankHandle bank;
  std::vector<std::string> problems;
  // Text that isn't well-formed fails the whole bank, while an event with an unusable sound costs
  // only that event, as the mixed bank below shows.
  EXPECT_EQ(audio->LoadBankFile(folder / "Broken.bank", bank, problems), kAudioFormat);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(audio->LoadBankFile(folder / "Nowhere.bank", bank, problems), kAudioFileNotFound);

  problems.clear();
  ASSERT_EQ(audio->LoadBankFile(folder / "Mixed.bank", bank, problems), kAudioOk);
  // The four problems are the missing file, the path that climbs out of the folder, the absolute
  // path and the repeated event path. The list is cleared first so that earlier failures don't add
  // to the count.
  EXPECT_EQ(problems.size(), 4u);
  std::vector<EventDescriptionHandle> events;
  audio->GetEventList(bank, 210, events);
  ASSERT_EQ(events.size(), 1u);
  std::string path;
  audio->GetEventPath(events[0], path);
  EXPECT_EQ(path, "event:/Good");
}

}  // namespace
