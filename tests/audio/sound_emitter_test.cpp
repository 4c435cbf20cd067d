/*
 * Drives SoundEmitter components through a running sound system and an object factory, then checks
 * what comes out as mixed levels, backend channel state and log lines. The fixture starts the
 * system and places a listener in its constructor, so a test only has to build emitters with
 * MakeEmitter. A test changes an emitter's fields or calls its methods, runs Frames so that the
 * system's Update carries the change on, and reads the result back. Play, Pause and SetVolume are
 * checked straight after the call, while a moved owner, a changed mActive and the scaled volume
 * are checked after frames have run.
 */
#include "audio/SoundEmitter.h"

#include <gtest/gtest.h>

#include "audio/SoundListener.h"
#include "audio/SoundSystemFixture.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"
#include "support/BareImGui.h"

using namespace Framework;
using OrxTest::kBlipPath;
using OrxTest::kTonePath;
using OrxTest::Levels;

namespace {

// The started sound system with a factory: a listener at the origin turned like the sample
// game's camera (looking along -Z, so +X is on its right), and emitters on objects of their own.
class SoundEmitterTest : public OrxTest::SoundSystemTest {
 protected:
  // The component types are registered before anything is created from them, by AddComponent here
  // or by CreateComponent in MakeEmitter.
  SoundEmitterTest() {
    factory.mRegistry.Register<SoundEmitter>(kSoundEmitter);
    factory.mRegistry.Register<SoundListener>(kSoundListener);
    Start();
    const ObjectId listenerObject = factory.mObjects.CreateEmpty("listener");
    factory.FindObject(listenerObject)->GetTransform()->SetRotation(gmath::vec3(0, 180, 0));
    factory.AddComponent(listenerObject, ComponentTypeNames[kSoundListener]);
  }
  // A derived destructor runs before the base one, so the components go while `sound` still
  // exists; the base destructor then resets it.
  ~SoundEmitterTest() override { factory.mObjects.DestroyAll(); }

  // An emitter of the sound file at the position; Initialize runs after the settings are made.
  SoundEmitter* MakeEmitter(const gmath::vec3& position, const std::string& soundPath, bool playOnAwake = false) {
    Composition* object = factory.FindObject(factory.mObjects.CreateEmpty("emitter"));
    object->GetTransform()->Translation = position;
    auto* emitter = static_cast<SoundEmitter*>(factory.mRegistry.CreateComponent(*object, "SoundEmitter"));
    // The fields are set ahead of Initialize because it acts on them: with mPlayOnAwake the sound
    // is already playing when MakeEmitter returns, before any frame.
    emitter->mSoundPath = soundPath;
    emitter->mPlayOnAwake = playOnAwake;
    emitter->Initialize();
    return emitter;
  }
  Transform* TransformOf(const SoundEmitter* emitter) { return factory.FindObject(emitter->mOwner)->GetTransform(); }

  GameObjectFactory factory;
};

TEST_F(SoundEmitterTest, PlaysOnAwakeAtItsOwnerAndFollowsIt) {
  SoundEmitter* emitter = MakeEmitter({3, 0, 0}, kTonePath, true);
  ASSERT_TRUE(emitter->IsPlaying());
  // These levels are dropped so that the measured frames start with the position settled. The
  // test's 24 frames take 0.4 s in all, well inside the 3 s tone.
  Frames(2);
  const Levels right = Frames(10);
  // The ratio asks for a clear lean to one side, not for silence on the other.
  EXPECT_GT(right.right, 1.5 * right.left);

  TransformOf(emitter)->Translation = gmath::vec3(-3, 0, 0);
  Frames(2);
  const Levels left = Frames(10);
  EXPECT_GT(left.left, 1.5 * left.right);
}

TEST_F(SoundEmitterTest, PlayStartsOneChannelAndPlayPathAnother) {
  // With "EMPTY" as its path Play starts nothing and leaves mChannel at kNoChannel.
  SoundEmitter* emitter = MakeEmitter({}, "EMPTY");
  emitter->Play();
  EXPECT_EQ(emitter->mChannel, kNoChannel);
  emitter->mSoundPath = kTonePath;
  emitter->Play();
  // Kept in a local because PlayPath overwrites mChannel; after that the emitter itself can no
  // longer name this channel.
  const ChannelId first = emitter->mChannel;
  emitter->Play();
  EXPECT_EQ(emitter->mChannel, first) << "Play leaves a playing sound alone";
  emitter->PlayPath(kBlipPath);
  EXPECT_NE(emitter->mChannel, first);
  EXPECT_EQ(emitter->mSoundPath, kBlipPath);
  EXPECT_TRUE(sound->IsChannelPlaying(first)) << "the earlier channel plays on, forgotten";
}

TEST_F(SoundEmitterTest, AnInactiveEmitterIgnoresPlayAndStopButNotPause) {
  SoundEmitter* emitter = MakeEmitter({}, kTonePath);
  emitter->mActive = false;
  emitter->Play();
  EXPECT_FALSE(emitter->IsPlaying());

  emitter->mActive = true;
  emitter->Play();
  const ChannelId channel = emitter->mChannel;
  // No frame runs from here to the end of the test, so the paused states read below come from
  // Pause and Resume, not from the system's own handling of inactive emitters.
  emitter->mActive = false;
  emitter->Stop();
  EXPECT_TRUE(sound->IsChannelPlaying(channel));
  emitter->Pause();
  // Starts as the opposite of the expected answer, so a query that writes nothing fails the check.
  bool paused = false;
  sound->Audio()->GetPaused(sound->Backend()->channels.at(channel), paused);
  EXPECT_TRUE(paused);
  emitter->Resume();
  sound->Audio()->GetPaused(sound->Backend()->channels.at(channel), paused);
  EXPECT_FALSE(paused);
}

TEST_F(SoundEmitterTest, TheSystemPausesADeactivatedEmitterAndResumesIt) {
  SoundEmitter* emitter = MakeEmitter({}, kTonePath, true);
  emitter->mActive = false;
  Frames(1);
  // One frame is enough for the system to notice the change: it sets mPause and brings mWasActive
  // into line with mActive.
  EXPECT_TRUE(emitter->mPause);
  EXPECT_FALSE(emitter->mWasActive);
  // Sound mixed before the pause took hold would spoil the exact comparison with 0.0 below.
  Frames(2);
  EXPECT_EQ(Frames(5).left, 0.0);
  emitter->mActive = true;
  Frames(1);
  EXPECT_FALSE(emitter->mPause);
  EXPECT_GT(Frames(5).left, 0.01);
}

TEST_F(SoundEmitterTest, SettersChangeTheSoundTheyName) {
  SoundEmitter* emitter = MakeEmitter({}, kTonePath);
  // The 2D or 3D mode belongs to the loaded sound, not to a channel, so Set3D can be checked
  // before anything plays.
  const Platform::SoundHandle tone = sound->Backend()->sounds.at(kTonePath);
  uint32_t mode = 0;
  // Both Set3D calls return false although they ask for opposite modes, so the result is not the
  // mode just set.
  EXPECT_FALSE(emitter->Set3D(false));
  sound->Audio()->GetSoundMode(tone, mode);
  // The mode may carry other flags; masking with both bits shows that exactly one of the two is
  // set.
  EXPECT_EQ(mode & (Platform::kSound2D | Platform::kSound3D), Platform::kSound2D);
  EXPECT_FALSE(emitter->Set3D(true));
  sound->Audio()->GetSoundMode(tone, mode);
  EXPECT_EQ(mode & (Platform::kSound2D | Platform::kSound3D), Platform::kSound3D);

  emitter->Play();
  // SetVolume returns the volume it replaces: 0.5 from a new emitter here, 4.0 in the later call.
  // The new value reaches the channel at once and unscaled; the factor of 2 and the master come
  // with a frame.
  EXPECT_EQ(emitter->SetVolume(4.0f), 0.5f);
  float volume = 0.0f;
  sound->Audio()->GetVolume(sound->Backend()->channels.at(emitter->mChannel), volume);
  EXPECT_EQ(volume, 4.0f);

  emitter->mIsEvent = true;
  emitter->mEventName = "event:/Nowhere";
  // The bank has no such event. The volume is still stored, the parameter reads as 0 and no error
  // is logged.
  EXPECT_EQ(emitter->SetVolume(2.0f), 4.0f);
  EXPECT_EQ(emitter->mVolume, 2.0f);
  EXPECT_EQ(emitter->GetParameter("Intensity"), 0.0f);
  EXPECT_EQ(log.CountLinesWith("FMOD ERROR"), 0);
}

TEST_F(SoundEmitterTest, UnmuteStartsASilentEventThatTheNextFrameRaises) {
  SoundEmitter* emitter = MakeEmitter({}, "EMPTY");
  emitter->mIsEvent = true;
  emitter->mEventName = "event:/Music/Hum";
  emitter->mVolume = 0.25f;
  emitter->Unmute();
  EXPECT_TRUE(sound->IsEventPlaying("event:/Music/Hum"));
  // The event starts at 0 and gets its level from the next Update: 2 x 0.25 x a master of 1 = 0.5.
  EXPECT_EQ(EventVolume("event:/Music/Hum"), 0.0f);
  Frames(1);
  EXPECT_EQ(EventVolume("event:/Music/Hum"), 0.5f) << "2 x the emitter's volume";
  // Mute does more than lower the volume: the event stops counting as playing.
  emitter->Mute();
  EXPECT_FALSE(sound->IsEventPlaying("event:/Music/Hum"));
}

// Every frame gives a channel 2 x its own volume x master: the emitter's volume holds, and a
// later SetVolume or master change is what the following frames play.
TEST_F(SoundEmitterTest, TheEmittersVolumeHoldsFromFrameToFrame) {
  // The case with gain 2 must come first, since its measured level is the scale for the rest. For
  // 0.25 at master 0.5 the gain is 2 x 0.25 x 0.5 = 0.25, an eighth of that level.
  const struct {
    float volume, master, gain;
  } cases[] = {{1.0f, 1.0f, 2.0f}, {0.5f, 1.0f, 1.0f}, {0.25f, 0.5f, 0.25f}, {0.0f, 1.0f, 0.0f}};
  double fullLevel = 0.0;
  for (const auto& c : cases) {
    sound->SetMasterVolume(c.master);
    SoundEmitter* emitter = MakeEmitter({}, kTonePath);
    emitter->mVolume = c.volume;
    emitter->Play();
    Frames(2);
    const Levels levels = Frames(10);
    // Exact comparison works because these volumes and masters are zero or powers of two, which
    // floats hold without rounding.
    EXPECT_EQ(ChannelVolume(emitter->mChannel), c.gain) << c.volume << " at master " << c.master;
    if (c.gain == 2.0f) fullLevel = levels.left;
    EXPECT_NEAR(levels.left, fullLevel * c.gain / 2.0f, 0.02 * fullLevel) << c.volume << " at master " << c.master;
    // Stopped so that this tone does not add to the level measured for the next case.
    emitter->Stop();
  }

  sound->SetMasterVolume(1.0f);
  SoundEmitter* emitter = MakeEmitter({}, kTonePath);
  emitter->Play();
  emitter->SetVolume(0.125f);
  Frames(2);
  EXPECT_EQ(ChannelVolume(emitter->mChannel), 0.25f);
  sound->SetMasterVolume(0.5f);
  Frames(2);
  EXPECT_EQ(ChannelVolume(emitter->mChannel), 0.125f);
}

TEST_F(SoundEmitterTest, DestroyingAnEmitterStopsItsSound) {
  SoundEmitter* emitter = MakeEmitter({}, kTonePath, true);
  const ChannelId channel = emitter->mChannel;
  // Stop is ignored on an inactive emitter, so this shows that destruction ends the sound
  // regardless.
  emitter->mActive = false;
  factory.mObjects.DestroyAll();
  EXPECT_FALSE(sound->IsChannelPlaying(channel));
  EXPECT_TRUE(sound->mEmitters.empty());
}

TEST_F(SoundEmitterTest, SavesReadsAndCopiesItsSettings) {
  SoundEmitter* emitter = MakeEmitter({}, kTonePath, true);
  emitter->mIsEvent = true;
  emitter->mLoop = true;
  emitter->mMute = true;
  emitter->mVolume = 0.3f;
  emitter->mEventName = "event:/UI/Button";

  Serializer writer;
  writer.BeginRoot("SoundEmitter");
  emitter->Serialize(writer);
  const std::string text = writer.SaveText();
  const char* order[] = {"mIsEvent", "mPause", "mMute", "mLoop", "mIs3D", "mPlayOnAwake",
                         "mVolume", "mEventName", "mSoundPath"};
  // Each search starts where the last name was found, so a setting written out of order fails just
  // like a missing one.
  size_t at = 0;
  for (const char* name : order) {
    const size_t found = text.find(std::string("<") + name + " Value=", at);
    ASSERT_NE(found, std::string::npos) << name;
    at = found;
  }

  Serializer reader;
  ASSERT_TRUE(reader.LoadText(text));
  reader.EnterFirstChild();
  SoundEmitter read;
  read.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_TRUE(read.mIsEvent && read.mLoop && read.mMute && read.mPlayOnAwake);
  // 0.3 has no exact binary form, so the text must carry enough digits to give back the same
  // float.
  EXPECT_EQ(read.mVolume, 0.3f);
  EXPECT_EQ(read.mEventName, "event:/UI/Button");
  EXPECT_EQ(read.mSoundPath, kTonePath);

  // A copy takes the settings but not the channel, the transform or the registration. If it shared
  // the channel, destroying the copy could stop the original's sound.
  const SoundEmitter copy(*emitter);
  EXPECT_EQ(copy.mChannel, kNoChannel);
  EXPECT_EQ(copy.mTransform, nullptr);
  EXPECT_EQ(copy.mVolume, 0.3f);
  EXPECT_EQ(copy.mEventName, emitter->mEventName);
  EXPECT_FALSE(sound->HasEmitter(&copy));
}

// Frames of the inspector that nobody touches record nothing, in either mode, and a sound path
// outside the list (a file that failed to load) stays as it is.
TEST_F(SoundEmitterTest, AnUntouchedInspectorRecordsNothing) {
  SoundEmitter* emitter = MakeEmitter({}, "Resources/Sounds/Gone.wav");
  emitter->mVolume = 60.0f;  // above the drag field's range, as a hand-edited level may hold
  UndoStack stack;
  SetActiveUndoStack(&stack);
  OrxTest::CreateBareImGuiContext();
  // The order passes through a switch of mode in both directions.
  for (bool isEvent : {false, true, false}) {
    emitter->mIsEvent = isEvent;
    ImGui::NewFrame();
    ImGui::Begin("Inspector");
    emitter->Inspect();
    ImGui::End();
    ImGui::EndFrame();
  }
  ImGui::DestroyContext();
  // The active stack is a pointer to a local, so it is cleared before `stack` goes out of scope.
  SetActiveUndoStack(nullptr);
  EXPECT_EQ(stack.Size(), 0u);
  EXPECT_EQ(emitter->mSoundPath, "Resources/Sounds/Gone.wav");
  EXPECT_EQ(emitter->mVolume, 60.0f);
}

}  // namespace
