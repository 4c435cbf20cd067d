/*
 * Checks how raw pad readings become stick, trigger and button answers, how vibration reaches the
 * motors, and when the input system polls. A fake device supplies the readings: a test sets its
 * state, polls through Update() or IsConnected(), then queries the pad. Stick positions and
 * trigger travel are current right after the poll, while button and full-trigger presses show one
 * Update() later. An in-use flag runs through the tests: pad activity sets it and a key press
 * clears it, so tests reset it by hand before checking what sets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/CoreEngine.h"
#include "core/GamePadInput.h"
#include "core/InputSystem.h"
#include "platform/Clock.h"
#include "platform/GamePad.h"
#include "platform/GamePadButtons.h"
#include "platform/MessageCodes.h"

namespace {

using Framework::GamePadInput;
namespace P = Platform;

// A pad whose readings and connection are set by the test, and which records polls and motor
// speeds for checking.
class FakePad final : public P::PadDevice {
 public:
  bool ReadState(P::PadState& out) override {
    // Counted even when the read fails, so the polling test sees attempts, not successes.
    ++reads;
    // Leaves `out` untouched, so clearing old values after a disconnect is up to the caller.
    if (!connected) return false;
    out = state;
    return true;
  }
  void SetMotors(uint16_t leftSpeed, uint16_t rightSpeed) override {
    left = leftSpeed;
    right = rightSpeed;
    ++motorCalls;
  }

  bool connected = true;
  P::PadState state;
  int reads = 0;
  // Starts at 1, a speed no test asks for, so a later 0 proves that the motors were really set.
  uint16_t left = 1;
  uint16_t right = 1;
  int motorCalls = 0;
};

class GamePadTest : public ::testing::Test {
 protected:
  // The pad reads through this pointer on each poll, so a change to `device` counts from the next
  // poll on.
  void SetUp() override { pad.SetDevice(&device); }
  GamePadInput pad;
  FakePad device;
};

// ---- sticks ---------------------------------------------------------------------------------

struct AxisCase {
  int16_t value;
  bool moved;  // reported (value / 32768) rather than 0
};

// The getters' thresholds are their own, not the dead zone's: 7900 is outside the dead zone yet
// reads 0, and -7849 is inside it yet is reported.
TEST_F(GamePadTest, LeftStickAxesReportOutsideTheirThresholds) {
  // Values count from 7950 upwards and from -7750 downwards, so the two sides differ by 200. The
  // pairs 7949/7950 and -7749/-7750 pin both edges.
  const AxisCase cases[] = {{0, false},     {7900, false},  {7949, false},  {7950, true},
                            {-7749, false}, {-7750, true},  {-7800, true},  {32767, true},
                            {-32768, true}, {-7849, true},  {7849, false}};
  for (const AxisCase& axis : cases) {
    SCOPED_TRACE(axis.value);
    // Dividing by 32768 makes the lowest value exactly -1, while 32767 stays just under 1.
    const float expected = axis.moved ? float(axis.value) / 32768.0f : 0.0f;
    device.state = {};
    device.state.thumbLX = axis.value;
    device.state.thumbLY = axis.value;
    // IsConnected() also polls the device and stores its state, so it can stand in for Update()
    // here.
    ASSERT_TRUE(pad.IsConnected());
    // Cleared after the poll, so the check below shows what the getter itself does to the flag.
    pad.mInUse = false;
    EXPECT_FLOAT_EQ(pad.GetLeftStickX(), expected);
    EXPECT_EQ(pad.IsInUse(), axis.moved);
    EXPECT_FLOAT_EQ(pad.GetLeftStickY(), expected);
  }
}

TEST_F(GamePadTest, RightStickAxesReportOutsideTheirThresholds) {
  // The right stick has wider limits: from 8790 upwards and from -8590 downwards.
  const AxisCase cases[] = {{8789, false}, {8790, true}, {-8589, false}, {-8590, true}, {8000, false}, {-9000, true}};
  for (const AxisCase& axis : cases) {
    SCOPED_TRACE(axis.value);
    const float expected = axis.moved ? float(axis.value) / 32768.0f : 0.0f;
    device.state = {};
    device.state.thumbRX = axis.value;
    device.state.thumbRY = axis.value;
    pad.Update();
    pad.mInUse = false;
    EXPECT_FLOAT_EQ(pad.GetRightStickX(), expected);
    EXPECT_EQ(pad.IsInUse(), axis.moved);
    EXPECT_FLOAT_EQ(pad.GetRightStickY(), expected);
  }
}

TEST_F(GamePadTest, DeadZonesIncludeTheirBounds) {
  struct DeadZoneCase {
    int16_t x, y;
    bool leftInside, rightInside;
  };
  // Bounds are 7849 for the left stick and 8689 for the right, both inclusive, and both axes must
  // lie within them: (0, -7850) is already outside on the left. -32768 is covered because its
  // absolute value does not fit in 16 bits.
  const DeadZoneCase cases[] = {
      {0, 0, true, true},         {7849, -7849, true, true},  {7850, 0, false, true},
      {0, -7850, false, true},    {8689, -8689, false, true}, {8690, 0, false, false},
      {-8690, 0, false, false},   {0, 8690, false, false},    {-32768, 32767, false, false},
  };
  for (const DeadZoneCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    device.state = {};
    device.state.thumbLX = device.state.thumbRX = c.x;
    device.state.thumbLY = device.state.thumbRY = c.y;
    // Called for its poll; the dead zone queries work on the stored state.
    pad.IsConnected();
    EXPECT_EQ(pad.IsLeftStickInDeadZone(), c.leftInside);
    EXPECT_EQ(pad.IsRightStickInDeadZone(), c.rightInside);
  }
}

// ---- triggers -------------------------------------------------------------------------------

TEST_F(GamePadTest, TriggerTravelIgnoresALightTouch) {
  struct TriggerCase {
    uint8_t value;
    float travel;
  };
  // Up to 30 reads as 0. Above that the travel is value / 255 without rescaling, so it jumps from
  // 0 to about 0.12 at 31.
  const TriggerCase cases[] = {{0, 0.0f}, {30, 0.0f}, {31, 31.0f / 255.0f}, {254, 254.0f / 255.0f}, {255, 1.0f}};
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(int(c.value));
    device.state = {};
    device.state.leftTrigger = c.value;
    device.state.rightTrigger = c.value;
    pad.Update();
    EXPECT_FLOAT_EQ(pad.GetLeftTrigger(), c.travel);
    EXPECT_FLOAT_EQ(pad.GetRightTrigger(), c.travel);
  }
}

TEST_F(GamePadTest, TriggerCountsAsPressedOnlyWhenFullyDown) {
  device.state.leftTrigger = 254;
  device.state.rightTrigger = 254;
  // More than one frame, because a press shows late and a single poll could hide a wrong one.
  for (int frame = 0; frame < 3; ++frame) {
    pad.Update();
    EXPECT_FALSE(pad.IsLeftTriggerTriggered());
    EXPECT_FALSE(pad.IsRightTriggerTriggered());
  }
  device.state.leftTrigger = 255;
  pad.Update();  // this poll sees it; it shows on the next frame
  EXPECT_FALSE(pad.IsLeftTriggerTriggered());
  pad.Update();
  // Cleared after the poll, so it is the query that sets the flag again.
  pad.mInUse = false;
  EXPECT_TRUE(pad.IsLeftTriggerTriggered());
  EXPECT_TRUE(pad.IsInUse());
  EXPECT_FALSE(pad.IsRightTriggerTriggered());
  pad.Update();
  EXPECT_FALSE(pad.IsLeftTriggerTriggered());  // once only, though still pulled
}

// ---- buttons --------------------------------------------------------------------------------

TEST(GamePadButtons, MasksIndicesAndNames) {
  struct ButtonCase {
    int mask;
    int index;
    const char* name;
  };
  // Index order follows this table, and the three lookups must agree on it.
  const ButtonCase cases[] = {
      {P::GAMEPAD_DPAD_UP, 0, "GAMEPAD_DPAD_UP"},
      {P::GAMEPAD_DPAD_DOWN, 1, "GAMEPAD_DPAD_DOWN"},
      {P::GAMEPAD_DPAD_LEFT, 2, "GAMEPAD_DPAD_LEFT"},
      {P::GAMEPAD_DPAD_RIGHT, 3, "GAMEPAD_DPAD_RIGHT"},
      {P::GAMEPAD_START, 4, "GAMEPAD_START"},
      {P::GAMEPAD_BACK, 5, "GAMEPAD_BACK"},
      {P::GAMEPAD_LEFT_THUMB, 6, "GAMEPAD_LEFT_THUMB"},
      {P::GAMEPAD_RIGHT_THUMB, 7, "GAMEPAD_RIGHT_THUMB"},
      {P::GAMEPAD_LEFT_SHOULDER, 8, "GAMEPAD_LEFT_SHOULDER"},
      {P::GAMEPAD_RIGHT_SHOULDER, 9, "GAMEPAD_RIGHT_SHOULDER"},
      {P::GAMEPAD_A, 10, "GAMEPAD_A"},
      {P::GAMEPAD_B, 11, "GAMEPAD_B"},
      {P::GAMEPAD_X, 12, "GAMEPAD_X"},
      {P::GAMEPAD_Y, 13, "GAMEPAD_Y"},
  };
  GamePadInput pad;
  EXPECT_EQ(pad.mButtonNames.size(), 14u);
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GamePadInput::ButtonMaskToIndex(c.mask), c.index);
    EXPECT_EQ(GamePadInput::ButtonIndexToMask(c.index), c.mask);
    EXPECT_EQ(pad.mButtonNames.at(c.mask), c.name);
  }
  // 14, one past the last index, means unknown. A mask has to match one button exactly: 0x0003 has
  // two bits set and is refused too.
  for (int unknownMask : {0, 0x0400, 0x0800, 0x0003, 0x10000, -1}) {
    EXPECT_EQ(GamePadInput::ButtonMaskToIndex(unknownMask), 14) << unknownMask;
  }
  // Indices outside 0 to 13 all give the same fallback mask instead of failing.
  for (int unknownIndex : {-1, 14, 15, 1000}) {
    EXPECT_EQ(GamePadInput::ButtonIndexToMask(unknownIndex), 0x8000) << unknownIndex;
  }
}

TEST_F(GamePadTest, ButtonShowsOneFrameAfterThePollThatSawIt) {
  device.state.buttons = P::GAMEPAD_A;
  // The first poll stores the press, the second reports it as triggered, and the third as held.
  // Triggered and held exclude each other.
  pad.Update();
  EXPECT_FALSE(pad.IsTriggered(P::GAMEPAD_A));
  pad.Update();
  EXPECT_TRUE(pad.IsTriggered(P::GAMEPAD_A));
  EXPECT_FALSE(pad.IsHeld(P::GAMEPAD_A));
  EXPECT_FALSE(pad.IsTriggered(P::GAMEPAD_B));
  pad.Update();
  EXPECT_TRUE(pad.IsHeld(P::GAMEPAD_A));
  // Letting go lags in the same way: the next poll still says held, the one after says released,
  // and that lasts one frame.
  device.state.buttons = 0;
  pad.Update();
  EXPECT_TRUE(pad.IsHeld(P::GAMEPAD_A));
  pad.Update();
  EXPECT_TRUE(pad.IsReleased(P::GAMEPAD_A));
  pad.Update();
  EXPECT_FALSE(pad.IsReleased(P::GAMEPAD_A));
}

TEST_F(GamePadTest, UnknownMasksAnswerFalseEvenWithEveryButtonDown) {
  device.state.buttons = 0xFFFF;
  // Polled twice because presses show one frame late.
  pad.Update();
  pad.Update();
  // Shows that presses are visible by now, so the false answers below come from the masks and not
  // from an idle pad.
  EXPECT_TRUE(pad.IsTriggered(P::GAMEPAD_Y));
  for (int mask : {0, 0x0400, 0x0800, 0xFFFF, -1}) {
    EXPECT_FALSE(pad.IsTriggered(mask)) << mask;
    EXPECT_FALSE(pad.IsHeld(mask)) << mask;
    EXPECT_FALSE(pad.IsReleased(mask)) << mask;
  }
}

TEST_F(GamePadTest, PadActivitySetsInUse) {
  pad.mInUse = false;
  // An idle pad leaves the flag alone. Real activity sets it in the poll itself, with no query and
  // no frame of delay.
  pad.Update();
  EXPECT_FALSE(pad.IsInUse());
  device.state.buttons = 0x0400;  // not one of the fourteen buttons
  pad.Update();
  EXPECT_FALSE(pad.IsInUse());
  device.state.buttons = P::GAMEPAD_START;
  pad.Update();
  EXPECT_TRUE(pad.IsInUse());
  // Flag and buttons are both cleared, so the trigger alone has to set it this time.
  pad.mInUse = false;
  device.state = {};
  device.state.rightTrigger = 255;
  pad.Update();
  EXPECT_TRUE(pad.IsInUse());
}

// ---- vibration ------------------------------------------------------------------------------

TEST_F(GamePadTest, VibrationStrengthIsClampedToTheUnitRange) {
  struct VibrationCase {
    float strength;
    uint16_t speed;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Strength is clamped to 0..1, multiplied by 65535 and cut off, not rounded: 0.5 gives 32767.5
  // and so 32767. NaN counts as 0. Clamping has to come first, since converting NaN or an
  // out-of-range float to an integer is undefined in C++.
  const VibrationCase cases[] = {{-1.0f, 0},     {0.0f, 0},         {0.5f, 32767},
                                 {1.0f, 65535},  {2.0f, 65535},     {std::nanf(""), 0},
                                 {inf, 65535},   {-inf, 0},         {0.25f, 16383}};
  for (const VibrationCase& c : cases) {
    SCOPED_TRACE(c.strength);
    pad.Vibrate(c.strength, c.strength);
    EXPECT_EQ(device.left, c.speed);
    EXPECT_EQ(device.right, c.speed);
  }
  // Unequal strengths show that the two motors are not swapped.
  pad.Vibrate(1.0f, 0.0f);
  EXPECT_EQ(device.left, 65535);
  EXPECT_EQ(device.right, 0);
  pad.StopVibration();
  EXPECT_EQ(device.left, 0);
  EXPECT_EQ(device.right, 0);
}

TEST(GamePadInputSystem, LevelClearStopsTheVibration) {
  FakePad device;
  Framework::InputSystem input(&device);
  // Runs the motors at full speed first, so the zeros below can come from LevelClear alone.
  input.mGamePad.Vibrate(1.0f, 1.0f);
  input.LevelClear();
  EXPECT_EQ(device.left, 0);
  EXPECT_EQ(device.right, 0);
}

// ---- no pad ---------------------------------------------------------------------------------

TEST(GamePadWithoutDevice, EveryQueryAnswersNothing) {
  // Built without a device, so the queries have no reading behind them and must give their resting
  // values.
  Framework::InputSystem input;
  input.Initialize();
  GamePadInput& pad = input.mGamePad;
  // Several frames, so that a late button or trigger report would have time to appear.
  for (int frame = 0; frame < 3; ++frame) {
    pad.Update();
    input.Update(0.016667f);
  }
  EXPECT_FALSE(pad.IsConnected());
  for (int index = 0; index < 14; ++index) {
    const int mask = GamePadInput::ButtonIndexToMask(index);
    EXPECT_FALSE(pad.IsTriggered(mask) || pad.IsHeld(mask) || pad.IsReleased(mask)) << mask;
  }
  EXPECT_TRUE(pad.IsLeftStickInDeadZone());
  EXPECT_TRUE(pad.IsRightStickInDeadZone());
  EXPECT_FALSE(pad.IsLeftTriggerTriggered());
  EXPECT_FALSE(pad.IsRightTriggerTriggered());
  EXPECT_EQ(pad.GetLeftStickX(), 0.0f);
  EXPECT_EQ(pad.GetLeftStickY(), 0.0f);
  EXPECT_EQ(pad.GetRightStickX(), 0.0f);
  EXPECT_EQ(pad.GetRightStickY(), 0.0f);
  EXPECT_EQ(pad.GetLeftTrigger(), 0.0f);
  EXPECT_EQ(pad.GetRightTrigger(), 0.0f);
  // With no motors to drive, these calls must simply return.
  pad.Vibrate(1.0f, 1.0f);
  pad.StopVibration();
  input.LevelClear();

  // True although no pad exists: the flag is set from the start and stays so until keyboard input
  // clears it.
  EXPECT_TRUE(pad.IsInUse());
  input.HandleWindowMessage(P::WM_KEYDOWN, 'W', 0);
  EXPECT_FALSE(pad.IsInUse());
}

TEST_F(GamePadTest, DisconnectedPadClearsTheStoredState) {
  device.state.thumbLX = 20000;
  device.state.leftTrigger = 200;
  // This poll stores the readings that the failed one below has to wipe.
  ASSERT_TRUE(pad.IsConnected());
  EXPECT_NE(pad.GetLeftStickX(), 0.0f);
  device.connected = false;
  // The failed poll resets the stored state. Otherwise the stick would stay at 20000 / 32768,
  // about 0.61, and keep steering.
  EXPECT_FALSE(pad.IsConnected());
  EXPECT_EQ(pad.GetLeftStickX(), 0.0f);
  EXPECT_EQ(pad.GetLeftTrigger(), 0.0f);
  EXPECT_EQ(pad.mPadState.thumbLX, 0);
}

// ---- polling through the input system --------------------------------------------------------

TEST(GamePadInputSystem, PolledOnlyWhileFocusedAndEnabled) {
  Platform::ManualClock clock;
  Framework::CoreEngine engine(clock);
  // Kept so the global can be put back; the engine above is a local and must not stay reachable
  // after the test.
  Framework::CoreEngine* const savedEngine = Framework::gCoreEngine;
  Framework::gCoreEngine = &engine;

  FakePad device;
  Framework::InputSystem input(&device);
  input.Update(0.016667f);
  EXPECT_EQ(device.reads, 0);  // not enabled before Initialize

  input.Initialize();
  input.Update(0.016667f);
  // Initialize() enables polling, and the engine counts as focused by default, so one update makes
  // one read.
  EXPECT_EQ(device.reads, 1);

  engine.mFocused = false;
  input.Update(0.016667f);
  EXPECT_EQ(device.reads, 1);

  engine.mFocused = true;
  input.Update(0.016667f);
  EXPECT_EQ(device.reads, 2);

  // With no engine to ask about focus, the update skips the poll instead of following a null
  // pointer.
  Framework::gCoreEngine = nullptr;
  input.Update(0.016667f);
  EXPECT_EQ(device.reads, 2);

  // The checks above are EXPECTs, which do not leave the test, so this line is reached even when
  // one of them fails.
  Framework::gCoreEngine = savedEngine;
}

}  // namespace
