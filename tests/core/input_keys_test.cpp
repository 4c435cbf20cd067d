/*
 * Feeds window messages to an InputSystem by hand and checks the key, mouse and wheel state it
 * reports. Key messages are gathered until Update, which turns them into the frame's triggered,
 * held or released answer and also samples the cursor; window size, window position, click points
 * and wheel values change as soon as their message arrives. Key tests therefore deliver a frame's
 * messages first, call Update, and only then query. Deliver sends a message twice unless told
 * otherwise, so handling one again must leave the same state. No real window or engine takes part,
 * and a callback stands in for the displayed camera.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/InputSystem.h"
#include "core/Message.h"
#include "platform/MessageCodes.h"
#include "platform/VirtualKeys.h"

namespace {

using Framework::InputSystem;
using gmath::vec3;
namespace P = Platform;

constexpr float kFrameTime = 0.016667f;

struct Msg {
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
};

// Delivers each message the way the window procedure does: to the input system ahead of the
// others, then again in index order.
void Deliver(InputSystem& input, const Msg& msg, int times = 2) {
  // A new message object is built for each delivery, so nothing the first one leaves in it can
  // reach the second.
  for (int i = 0; i < times; ++i) {
    Framework::WindowMessage windowMessage(nullptr, msg.message, msg.wParam, msg.lParam);
    input.SendMessage(&windowMessage);
  }
}

void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- key states over frames -------------------------------------------------------------

struct KeyState {
  bool triggered;
  bool held;
  bool released;
};
// At most one flag is set in each of these states. A key that went down this frame is triggered
// but not yet held, and a release shows for one frame before the key is plainly up.
constexpr KeyState kUp{false, false, false};
constexpr KeyState kTriggered{true, false, false};
constexpr KeyState kHeld{false, true, false};
constexpr KeyState kReleased{false, false, true};

void ExpectKeyState(const InputSystem& input, int key, const KeyState& expected) {
  EXPECT_EQ(input.mInput.IsTriggered(key), expected.triggered);
  EXPECT_EQ(input.mInput.IsHeld(key), expected.held);
  EXPECT_EQ(input.mInput.IsReleased(key), expected.released);
}

struct KeyFrame {
  std::vector<Msg> pumped;  // messages of this frame's pump, before the input update
  KeyState afterUpdate;
};

struct KeyCase {
  const char* name;
  std::vector<KeyFrame> frames;
};

constexpr int kKey = 'A';
const Msg kDown{P::WM_KEYDOWN, kKey, 0};
// The flag in lParam says the key was already down, which tells an auto-repeat from a new press.
const Msg kRepeat{P::WM_KEYDOWN, kKey, P::KEY_PREVIOUSLY_DOWN};
const Msg kUpMsg{P::WM_KEYUP, kKey, 0};

// A key pressed and released between two updates must not be lost: down and up in one frame give
// triggered, the next frame gives released, and the one after gives up. Two taps in one frame
// still count as a single press.
std::vector<KeyCase> KeyCases() {
  // Taps in successive frames are each triggered, although the key was reported as pressed the
  // frame before, and the release shows only in the first frame without a tap. An up followed by a
  // down while the key is held is different: the key ends the frame down, so it stays held.
  return {
      {"PressHoldRelease",
       {{{kDown}, kTriggered}, {{}, kHeld}, {{}, kHeld}, {{kUpMsg}, kReleased}, {{}, kUp}}},
      {"PressAndReleaseInOneFrameIsTriggeredOnce", {{{kDown, kUpMsg}, kTriggered}, {{}, kReleased}, {{}, kUp}}},
      {"TwoTapsInOneFrameAreOnePress", {{{kDown, kUpMsg, kDown, kUpMsg}, kTriggered}, {{}, kReleased}}},
      {"TapsInFramesInARowAreEachTriggered",
       {{{kDown, kUpMsg}, kTriggered}, {{kDown, kUpMsg}, kTriggered}, {{kDown, kUpMsg}, kTriggered}, {{}, kReleased}}},
      {"AutoRepeatChangesNothing", {{{kDown}, kTriggered}, {{kRepeat}, kHeld}, {{kRepeat, kRepeat}, kHeld}}},
      {"ReleaseAndPressInOneFrameStaysHeld", {{{kDown}, kTriggered}, {{kUpMsg, kDown}, kHeld}}},
      {"UpWithoutDownIsNothing", {{{kUpMsg}, kUp}, {{}, kUp}}},
      {"SystemKeysAreIgnored", {{{{P::WM_SYSKEYDOWN, kKey, 0}}, kUp}, {{}, kUp}}},
  };
}

class KeyStateTable : public ::testing::TestWithParam<int> {};  // parameter: deliveries a message

TEST_P(KeyStateTable, FollowsTheMessagesFrameByFrame) {
  for (const KeyCase& keyCase : KeyCases()) {
    SCOPED_TRACE(keyCase.name);
    // Each case gets its own system, so no key state carries over from the case before.
    InputSystem input;
    input.Initialize();
    for (size_t frame = 0; frame < keyCase.frames.size(); ++frame) {
      SCOPED_TRACE(frame);
      for (const Msg& msg : keyCase.frames[frame].pumped) Deliver(input, msg, GetParam());
      // Runs even when the frame has no messages, since Update is what moves a key from triggered
      // to held or from released to up.
      input.Update(kFrameTime);
      ExpectKeyState(input, kKey, keyCase.frames[frame].afterUpdate);
    }
  }
}

// The same tables must hold for one delivery and for two, so a repeated message may not count as
// another tap.
INSTANTIATE_TEST_SUITE_P(DeliveredOnceOrTwice, KeyStateTable, ::testing::Values(1, 2));

// A modifier and a key whose messages all arrive between two updates: what a shortcut check
// (modifier held, key triggered) sees in each frame.
struct ChordFrame {
  std::vector<Msg> pumped;
  KeyState modifier;
  KeyState key;
};

struct ChordCase {
  const char* name;
  int modifier;
  std::vector<ChordFrame> frames;
};

// A modifier that was down at the moment the key went down is reported as held in that frame, even
// if it was itself pressed or released within it. Ctrl down, A down, A up, Ctrl up in one pump
// gives Ctrl held and A triggered; with Ctrl merely triggered, a shortcut check would miss the
// chord. The release is not lost but shows in the next frame.
std::vector<ChordCase> ChordCases() {
  const Msg ctrlDown{P::WM_KEYDOWN, P::VK_CONTROL, 0};
  const Msg ctrlUp{P::WM_KEYUP, P::VK_CONTROL, 0};
  const Msg shiftDown{P::WM_KEYDOWN, P::VK_SHIFT, 0};
  const Msg shiftUp{P::WM_KEYUP, P::VK_SHIFT, 0};
  // The order within the pump decides. With Ctrl down, Ctrl up, A down, Ctrl was already up when A
  // went down, so it is only triggered. A repeat of A is not a new press either: Ctrl pressed
  // before a repeat is triggered, and Ctrl released after one is released in that same frame.
  return {
      {"CtrlTappedAroundTheKeyInOneFrame",
       P::VK_CONTROL,
       {{{ctrlDown, kDown, kUpMsg, ctrlUp}, kHeld, kTriggered}, {{}, kReleased, kReleased}, {{}, kUp, kUp}}},
      {"ShiftTappedAroundTheKeyInOneFrame",
       P::VK_SHIFT,
       {{{shiftDown, kDown, kUpMsg, shiftUp}, kHeld, kTriggered}, {{}, kReleased, kReleased}}},
      {"CtrlReleasedInTheKeysFrame",
       P::VK_CONTROL,
       {{{ctrlDown}, kTriggered, kUp}, {{kDown, kUpMsg, ctrlUp}, kHeld, kTriggered}, {{}, kReleased, kReleased}}},
      {"CtrlAndKeyDownInOneFrame",
       P::VK_CONTROL,
       {{{ctrlDown, kDown}, kHeld, kTriggered}, {{kUpMsg}, kHeld, kReleased}, {{ctrlUp}, kReleased, kUp}}},
      {"CtrlTappedBeforeTheKeyIsNotAroundIt",
       P::VK_CONTROL,
       {{{ctrlDown, ctrlUp, kDown}, kTriggered, kTriggered}, {{kUpMsg}, kReleased, kReleased}}},
      {"CtrlTappedAloneIsTriggeredOnce", P::VK_CONTROL, {{{ctrlDown, ctrlUp}, kTriggered, kUp}, {{}, kReleased, kUp}}},
      {"KeyRepeatUnderCtrlChangesNothing",
       P::VK_CONTROL,
       {{{kDown}, kUp, kTriggered}, {{ctrlDown, kRepeat}, kTriggered, kHeld}, {{kRepeat, ctrlUp}, kReleased, kHeld}}},
  };
}

TEST_P(KeyStateTable, ModifierDownWhenTheKeyWentDownIsHeldInThatFrame) {
  for (const ChordCase& chord : ChordCases()) {
    SCOPED_TRACE(chord.name);
    InputSystem input;
    input.Initialize();
    for (size_t frame = 0; frame < chord.frames.size(); ++frame) {
      SCOPED_TRACE(frame);
      for (const Msg& msg : chord.frames[frame].pumped) Deliver(input, msg, GetParam());
      input.Update(kFrameTime);
      // The modifier and the key are read after the same Update, as a shortcut check would see
      // them.
      ExpectKeyState(input, chord.modifier, chord.frames[frame].modifier);
      ExpectKeyState(input, kKey, chord.frames[frame].key);
    }
  }
}

TEST(InputKeys, CodesOutsideTheQueryRangeAnswerFalse) {
  InputSystem input;
  input.Initialize();
  // Both codes fit in the stored key set, but the queries below refuse them.
  for (uint64_t code : {252u, 255u}) Deliver(input, {P::WM_KEYDOWN, code, 0});
  input.Update(kFrameTime);
  EXPECT_TRUE(input.mInput.mCurrentKeys[255]);  // stored, but never reported
  // The negative and very large codes must be turned away before they are used as an index,
  // because indexing a bitset out of range is undefined.
  for (int code : {252, 255, 256, 300, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(input.mInput.IsTriggered(code));
    EXPECT_FALSE(input.mInput.IsHeld(code));
    EXPECT_FALSE(input.mInput.IsReleased(code));
  }
  // Nothing pressed 251, so false here is the ordinary answer for a key that is up.
  EXPECT_FALSE(input.mInput.IsTriggered(251));
}

TEST(InputKeys, HugeKeyCodesAreIgnored) {
  InputSystem input;
  input.Initialize();
  // 256 is the first code past the stored keys. The other two would look harmless if cut down
  // before the check: 1 << 40 becomes 0 in 32 bits, and the largest value becomes -1. The range
  // test has to see the whole 64-bit value.
  for (uint64_t code : {uint64_t(256), uint64_t(1) << 40, std::numeric_limits<uint64_t>::max()}) {
    Deliver(input, {P::WM_KEYDOWN, code, 0});
    Deliver(input, {P::WM_KEYUP, code, 0});
  }
  input.Update(kFrameTime);
  // Both sets are checked: mNextKeys, which gathers messages, and mCurrentKeys, which the update
  // fills for the queries.
  EXPECT_TRUE(input.mInput.mNextKeys.none());
  EXPECT_TRUE(input.mInput.mCurrentKeys.none());
  EXPECT_TRUE(input.mGamePad.IsInUse());  // not a key press, so the pad keeps the focus
}

TEST(InputKeys, KeyDownTakesThePadOutOfUse) {
  InputSystem input;
  input.Initialize();
  EXPECT_TRUE(input.mGamePad.IsInUse());
  // The pad counts as in use after Initialize, and a key going up does not change that; only the
  // key down below does. No update is needed in between.
  Deliver(input, {P::WM_KEYUP, kKey, 0});
  EXPECT_TRUE(input.mGamePad.IsInUse());
  Deliver(input, kDown);
  EXPECT_FALSE(input.mGamePad.IsInUse());
}

// ---- mouse ----------------------------------------------------------------------------

class InputMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    input.Initialize();
    // The size travels in lParam with the width in the low half and the height in the high half.
    Deliver(input, {P::WM_SIZE, P::SIZE_RESTORED, P::PackLowHigh(200, 100)});
    windowPosition.x = 100;
    windowPosition.y = 50;
    // lParam carries the address of the record, not the position itself. The record is a member,
    // so it stays valid for the whole test.
    Deliver(input, {P::WM_WINDOWPOSCHANGED, 0, int64_t(reinterpret_cast<intptr_t>(&windowPosition))});
    // An identity matrix and a near distance of 1 keep the expected world points easy to work out;
    // returning true says that there is a camera.
    input.mDisplayedCamera = [](gmath::mat4& projectionTimesView, float& nearDistance) {
      projectionTimesView = gmath::mat4();
      nearDistance = 1.0f;
      return true;
    };
  }
  void MoveTo(int clientX, int clientY) { Deliver(input, {P::WM_MOUSEMOVE, 0, P::PackLowHigh(clientX, clientY)}); }
  void Press(uint32_t buttonDown, int clientX, int clientY) {
    Deliver(input, {buttonDown, 0, P::PackLowHigh(clientX, clientY)});
  }

  InputSystem input;
  P::WindowPosition windowPosition;
};

TEST_F(InputMouse, SizeAndWindowPositionComeFromMessages) {
  // No update has run: size and position apply as soon as their messages are handled.
  EXPECT_EQ(input.mInput.mWindowWidth, 200.0f);
  EXPECT_EQ(input.mInput.mWindowHeight, 100.0f);
  EXPECT_EQ(input.mInput.mWindowX, 100.0f);
  EXPECT_EQ(input.mInput.mWindowY, 50.0f);
}

TEST_F(InputMouse, ButtonsUseTheirKeyBits) {
  struct ButtonCase {
    uint32_t down, up;
    int key;
  };
  for (const ButtonCase& button : {ButtonCase{P::WM_LBUTTONDOWN, P::WM_LBUTTONUP, P::VK_LBUTTON},
                                   ButtonCase{P::WM_RBUTTONDOWN, P::WM_RBUTTONUP, P::VK_RBUTTON},
                                   ButtonCase{P::WM_MBUTTONDOWN, P::WM_MBUTTONUP, P::VK_MBUTTON}}) {
    SCOPED_TRACE(button.key);
    Deliver(input, {button.down, 0, 0});
    input.Update(kFrameTime);
    EXPECT_TRUE(input.mInput.IsTriggered(button.key));
    // The buttons share the key set with the keyboard, and a count of 1 shows that no other bit
    // was set along with this one.
    EXPECT_EQ(input.mInput.mCurrentKeys.count(), 1u);
    input.Update(kFrameTime);
    EXPECT_TRUE(input.mInput.IsHeld(button.key));
    Deliver(input, {button.up, 0, 0});
    input.Update(kFrameTime);
    EXPECT_TRUE(input.mInput.IsReleased(button.key));
    // Takes the button from released to up, so the next one starts with nothing pressed or
    // pending.
    input.Update(kFrameTime);
  }
}

TEST_F(InputMouse, CursorIsSampledOncePerFrameInScreenPixels) {
  MoveTo(30, 40);
  EXPECT_EQ(input.mInput.mCursor.x, 0.0f);  // not until the update
  input.Update(kFrameTime);
  // The cursor is the client point plus the window's position: 30 + 100 = 130 and 40 + 50 = 90.
  ExpectNear(input.mInput.mCursor, vec3(130, 90, 0));
  MoveTo(31, 45);
  input.Update(kFrameTime);
  // The second update moves the old cursor here before it takes the new point, so the two give the
  // movement of one frame.
  ExpectNear(input.mInput.mPreviousCursor, vec3(130, 90, 0));
  ExpectNear(input.mInput.mCursor, vec3(131, 95, 0));
}

TEST_F(InputMouse, ClickPointsRecordWhereEachButtonWentDown) {
  MoveTo(5, 5);
  Press(P::WM_LBUTTONDOWN, 30, 40);  // the button's own point wins over the last move
  Press(P::WM_RBUTTONDOWN, 150, 20);
  Press(P::WM_MBUTTONDOWN, 100, 50);

  // The points are recorded when the button message arrives, without an update, and each button
  // has its own, so the later presses leave this one alone.
  ExpectNear(input.mInput.mLeftClickClient, vec3(30, 40, 1));
  ExpectNear(input.mInput.mRightClickClient, vec3(150, 20, 1));
  ExpectNear(input.mInput.mMiddleClickClient, vec3(100, 50, 1));
  const gmath::mat4 identity;
  ExpectNear(input.mInput.mLeftClickWorld, Framework::ScreenToWorldThrough(identity, 1.0f, 30, 40, 200, 100));
  ExpectNear(input.mInput.mRightClickWorld, Framework::ScreenToWorldThrough(identity, 1.0f, 150, 20, 200, 100));
  ExpectNear(input.mInput.mMiddleClickWorld, vec3(0, 0, 1));  // the window's centre

  // A release moves the pointer but leaves the click points alone.
  Deliver(input, {P::WM_LBUTTONUP, 0, P::PackLowHigh(60, 70)});
  ExpectNear(input.mInput.mLeftClickClient, vec3(30, 40, 1));
  input.Update(kFrameTime);
  // The pointer did follow the release: 60 + 100 = 160 and 70 + 50 = 120.
  ExpectNear(input.mInput.mCursor, vec3(160, 120, 0));
}

TEST_F(InputMouse, ClientPointClampsAtTheWindowCorner) {
  struct ClampCase {
    int clientX, clientY;
    vec3 expected;
  };
  // Each axis is clamped to 0 separately, so (-5, 12) becomes (0, 12). The packed halves must be
  // read as signed 16-bit values: -5 is stored as 0xFFFB, which read as unsigned would be 65531
  // and land far to the right.
  for (const ClampCase& clampCase : {ClampCase{0, 0, vec3(0, 0, 1)}, ClampCase{-5, -7, vec3(0, 0, 1)},
                                     ClampCase{-5, 12, vec3(0, 12, 1)}, ClampCase{12, -1, vec3(12, 0, 1)}}) {
    Press(P::WM_LBUTTONDOWN, clampCase.clientX, clampCase.clientY);
    ExpectNear(input.mInput.mLeftClickClient, clampCase.expected);
  }
}

TEST_F(InputMouse, ScreenToWorldGoesThroughTheDisplayedCamera) {
  ExpectNear(input.ScreenToWorld(0, 0), Framework::ScreenToWorldThrough(gmath::mat4(), 1.0f, 0, 0, 200, 100));
  // The interface ignores the point's z.
  const Framework::IInput& readers = input.mInput;
  ExpectNear(readers.ScreenToWorld(vec3(0, 0, 77)), input.ScreenToWorld(0, 0));

  // A callback that reports no camera and a callback that is not set both give the origin.
  input.mDisplayedCamera = [](gmath::mat4&, float&) { return false; };
  ExpectNear(input.ScreenToWorld(0, 0), vec3(0, 0, 0));
  input.mDisplayedCamera = nullptr;
  ExpectNear(input.ScreenToWorld(0, 0), vec3(0, 0, 0));
  // A click with no callback set must still be handled, so the callback has to be tested before it
  // is called.
  Press(P::WM_LBUTTONDOWN, 10, 10);
  ExpectNear(input.mInput.mLeftClickWorld, vec3(0, 0, 0));
}

TEST_F(InputMouse, MissingWindowPositionRecordIsIgnored) {
  // An lParam of 0 is a null record: it must not be read through, and the earlier position stays.
  Deliver(input, {P::WM_WINDOWPOSCHANGED, 0, 0});
  EXPECT_EQ(input.mInput.mWindowX, 100.0f);
  EXPECT_EQ(input.mInput.mWindowY, 50.0f);
}

// ---- wheel --------------------------------------------------------------------------------

class InputWheel : public ::testing::Test {
 protected:
  void SetUp() override { input.Initialize(); }
  // The turn is carried in the high half of wParam, which leaves the low half at 0 here.
  void Turn(int delta) { Deliver(input, {P::WM_MOUSEWHEEL, uint64_t(P::PackLowHigh(0, delta)), 0}); }
  InputSystem input;
};

TEST_F(InputWheel, NotchGivesDirectionAndRawDelta) {
  Turn(120);
  EXPECT_EQ(input.mInput.mWheelDirection, 1);
  EXPECT_EQ(input.mInput.mWheelDelta, 120);
  Turn(-120);
  EXPECT_EQ(input.mInput.mWheelDirection, 2);
  // The delta is kept as the raw 16 bits, so -120 reads as 65536 - 120 = 65416, or 0xFF88. A
  // reader who needs the sign has to convert it to int16_t; the direction, 1 or 2, already tells
  // the two ways apart.
  EXPECT_EQ(input.mInput.mWheelDelta, 0xFF88);
  EXPECT_EQ(int16_t(input.mInput.mWheelDelta), -120);
  // A turn of 0 clears both values at once, without waiting for the time to run out.
  Turn(0);
  EXPECT_EQ(input.mInput.mWheelDirection, 0);
  EXPECT_EQ(input.mInput.mWheelDelta, 0);
}

TEST_F(InputWheel, StaysVisibleForATenthOfASecondOfFrameTime) {
  Turn(120);
  for (int frame = 0; frame < 3; ++frame) {  // 0.03, 0.06, 0.09 s
    // The time is the sum of what Update is given, not time on a clock, so the test needs no
    // waiting.
    input.Update(0.03f);
    EXPECT_EQ(input.mInput.mWheelDirection, 1) << frame;
    EXPECT_EQ(input.mInput.mWheelDelta, 120) << frame;
  }
  input.Update(0.03f);  // 0.12 s
  EXPECT_EQ(input.mInput.mWheelDirection, 0);
  EXPECT_EQ(input.mInput.mWheelDelta, 0);
}

TEST_F(InputWheel, SecondNotchRestartsTheTime) {
  Turn(120);
  input.Update(0.03f);
  input.Update(0.03f);
  // By now 0.06 s have passed. If the time did not start again, the new notch would already be
  // gone at the second update below, 0.12 s after the first one.
  Turn(-120);
  for (int frame = 0; frame < 3; ++frame) {
    input.Update(0.03f);
    EXPECT_EQ(input.mInput.mWheelDirection, 2) << frame;
  }
  input.Update(0.03f);
  EXPECT_EQ(input.mInput.mWheelDirection, 0);
}

// ---- the system around it ----------------------------------------------------------------

TEST(InputSystemBasics, NameAndInitialState) {
  InputSystem input;
  EXPECT_EQ(input.GetName(), "Input System");
  EXPECT_FALSE(input.mGamePadEnabled);
  // Set beforehand to show that Initialize resets it.
  input.mInput.mFullScreen = true;
  input.Initialize();  // no engine: the size stays as it was
  EXPECT_TRUE(input.mGamePadEnabled);
  EXPECT_FALSE(input.mInput.mFullScreen);
  EXPECT_EQ(input.mInput.mWindowWidth, 0.0f);
}

TEST(InputSystemBasics, OnlyWindowMessagesAreHandled) {
  InputSystem input;
  input.Initialize();
  // This message carries a size too, but it is not a window message, so the width must stay 0. The
  // null pointer after it must be ignored as well.
  Framework::WindowResizeMessage resize(640, 480);
  input.SendMessage(&resize);
  input.SendMessage(nullptr);
  EXPECT_EQ(input.mInput.mWindowWidth, 0.0f);
}

// ---- screen to world ---------------------------------------------------------------------

TEST(ScreenToWorldThrough, MapsThroughTheInverseOfTheCameraMatrix) {
  // How far a window edge lies from the centre before the camera is undone. The pixel range is
  // mapped to -1 to 1 and divided by the divisor, so the edges land at -s and s.
  const float s = 1.0f / Framework::kScreenToWorldDivisor;
  gmath::mat4 scaledAndMoved;  // scale 2, translation (1, 2, 3)
  // Elements 0, 5 and 10 hold the scale and 12 to 14 the translation.
  scaledAndMoved[0] = scaledAndMoved[5] = scaledAndMoved[10] = 2.0f;
  scaledAndMoved[12] = 1.0f;
  scaledAndMoved[13] = 2.0f;
  scaledAndMoved[14] = 3.0f;
  struct Case {
    gmath::mat4 matrix;
    float nearDistance, x, y, width, height;
    vec3 expected;
  };
  // Pixel y grows downwards and world y upwards, so the top left corner gives (-s, s). In the last
  // case the bottom left corner at near distance 5 is (-s, -s, 5); undoing the camera subtracts
  // (1, 2, 3) and then halves, which makes z (5 - 3) / 2 = 1.
  const Case cases[] = {
      {gmath::mat4(), 0.5f, 100, 50, 200, 100, vec3(0, 0, 0.5f)},
      {gmath::mat4(), 1.0f, 0, 0, 200, 100, vec3(-s, s, 1)},
      {gmath::mat4(), 1.0f, 200, 100, 200, 100, vec3(s, -s, 1)},
      {scaledAndMoved, 5.0f, 0, 100, 200, 100, vec3(0.5f * (-s - 1), 0.5f * (-s - 2), 0.5f * (5 - 3))},
  };
  for (const Case& c : cases) {
    ExpectNear(Framework::ScreenToWorldThrough(c.matrix, c.nearDistance, c.x, c.y, c.width, c.height), c.expected);
  }
}

TEST(ScreenToWorldThrough, ZeroWindowSizeOrSingularCameraGivesTheOrigin) {
  gmath::mat4 flat;
  flat[10] = 0.0f;  // no depth axis: the upper-left part cannot be inverted
  // A width or height of 0 would be divided by when the pixel is mapped, so either one gives the
  // origin instead.
  ExpectNear(Framework::ScreenToWorldThrough(gmath::mat4(), 1, 10, 10, 0, 100), vec3(0, 0, 0));
  ExpectNear(Framework::ScreenToWorldThrough(gmath::mat4(), 1, 10, 10, 200, 0), vec3(0, 0, 0));
  ExpectNear(Framework::ScreenToWorldThrough(flat, 1, 10, 10, 200, 100), vec3(0, 0, 0));
}

}  // namespace
