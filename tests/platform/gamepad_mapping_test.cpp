/*
 * Checks how raw SDL controller readings become a PadState, then how a pad device behaves with no
 * controller subsystem. Two helpers change one reading and convert it, so a case sees the effect
 * of that input alone. The remaining tests fill several readings at once to find values that are
 * swapped or mixed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/GamePad.h"
#include "platform/GamePadButtons.h"

using namespace Platform;

namespace {

// Everything but this button keeps its default, so comparing the whole button word also catches
// stray bits.
PadState StateWithButton(int button) {
  ControllerReadings readings;
  readings.buttons[button] = true;
  return PadStateFromController(readings, 0);
}

PadState StateWithAxis(SDL_GameControllerAxis axis, int16_t value) {
  ControllerReadings readings;
  readings.axes[axis] = value;
  return PadStateFromController(readings, 0);
}

}  // namespace

TEST(GamePadMapping, EachButtonSetsItsMask) {
  // A mask of 0 marks buttons that have no place in the word; pressing them must leave it empty.
  const struct {
    SDL_GameControllerButton button;
    uint16_t mask;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, GAMEPAD_A},
      {SDL_CONTROLLER_BUTTON_B, GAMEPAD_B},
      {SDL_CONTROLLER_BUTTON_X, GAMEPAD_X},
      {SDL_CONTROLLER_BUTTON_Y, GAMEPAD_Y},
      {SDL_CONTROLLER_BUTTON_BACK, GAMEPAD_BACK},
      {SDL_CONTROLLER_BUTTON_START, GAMEPAD_START},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, GAMEPAD_LEFT_THUMB},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GAMEPAD_RIGHT_THUMB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GAMEPAD_LEFT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GAMEPAD_RIGHT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, GAMEPAD_DPAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GAMEPAD_DPAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GAMEPAD_DPAD_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GAMEPAD_DPAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_GUIDE, 0},
      {SDL_CONTROLLER_BUTTON_MISC1, 0},
      {SDL_CONTROLLER_BUTTON_PADDLE1, 0},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, 0},
  };
  for (const auto& entry : cases) EXPECT_EQ(StateWithButton(entry.button).buttons, entry.mask) << entry.button;
}

TEST(GamePadMapping, AllButtonsTogetherFillTheButtonWord) {
  ControllerReadings readings;
  for (bool& pressed : readings.buttons) pressed = true;
  // The fourteen mapped buttons fill 0xF3FF. Bits 0x0400 and 0x0800 stay clear even with the
  // unmapped buttons pressed.
  EXPECT_EQ(PadStateFromController(readings, 0).buttons, 0xF3FF);
}

TEST(GamePadMapping, YAxesPointUpAndXAxesPassThrough) {
  const struct {
    // SDL's Y grows downwards, so the sign is turned. Negating -32768 would give 32768, which does
    // not fit in int16_t, so the result stops at 32767.
    int16_t sdlValue;
    int16_t upValue;
  } cases[] = {{0, 0}, {1000, -1000}, {-1000, 1000}, {-1, 1}, {32767, -32767}, {-32768, 32767}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.sdlValue);
    EXPECT_EQ(StateWithAxis(SDL_CONTROLLER_AXIS_LEFTY, entry.sdlValue).thumbLY, entry.upValue);
    EXPECT_EQ(StateWithAxis(SDL_CONTROLLER_AXIS_RIGHTY, entry.sdlValue).thumbRY, entry.upValue);
    EXPECT_EQ(StateWithAxis(SDL_CONTROLLER_AXIS_LEFTX, entry.sdlValue).thumbLX, entry.sdlValue);
    EXPECT_EQ(StateWithAxis(SDL_CONTROLLER_AXIS_RIGHTX, entry.sdlValue).thumbRX, entry.sdlValue);
  }
}

TEST(GamePadMapping, TriggersReach255OnlyInTheLastStepOfTheirTravel) {
  // The byte is the reading divided by 128 without rounding: 127 gives 0, 128 gives 1, 32639 gives
  // 254 and 32640 gives 255. A negative reading counts as a released trigger.
  const struct {
    int16_t sdlValue;
    uint8_t byte;
  } cases[] = {{0, 0}, {-100, 0}, {127, 0}, {128, 1}, {16384, 128}, {32639, 254}, {32640, 255}, {32767, 255}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.sdlValue);
    EXPECT_EQ(StateWithAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, entry.sdlValue).leftTrigger, entry.byte);
    EXPECT_EQ(StateWithAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, entry.sdlValue).rightTrigger, entry.byte);
  }
}

TEST(GamePadMapping, AxesLandInTheirOwnFieldsWithThePacketNumber) {
  ControllerReadings readings;
  // The four sticks get different values so that a swapped pair shows up, and one trigger is full
  // while the other is at rest.
  readings.axes[SDL_CONTROLLER_AXIS_LEFTX] = 100;
  readings.axes[SDL_CONTROLLER_AXIS_LEFTY] = 200;
  readings.axes[SDL_CONTROLLER_AXIS_RIGHTX] = 300;
  readings.axes[SDL_CONTROLLER_AXIS_RIGHTY] = 400;
  readings.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
  readings.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 0;
  const PadState state = PadStateFromController(readings, 42);
  EXPECT_EQ(state.packetNumber, 42u);
  EXPECT_EQ(state.buttons, 0);
  EXPECT_EQ(state.thumbLX, 100);
  EXPECT_EQ(state.thumbLY, -200);
  EXPECT_EQ(state.thumbRX, 300);
  EXPECT_EQ(state.thumbRY, -400);
  EXPECT_EQ(state.leftTrigger, 255);
  EXPECT_EQ(state.rightTrigger, 0);
}

TEST(SdlPadDevice, WithoutTheControllerSubsystemReadsNothingAndLeavesTheStateAlone) {
  // With the subsystem running, a connected pad could be read and the expected failure would not
  // be certain.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "another test left the subsystem running";
  SdlPadDevice device;
  PadState state;
  // Non-default values are set beforehand so that a failed read which cleared or rewrote the state
  // would be noticed.
  state.packetNumber = 7;
  state.buttons = GAMEPAD_A;
  EXPECT_FALSE(device.ReadState(state));
  EXPECT_EQ(state.packetNumber, 7u);
  EXPECT_EQ(state.buttons, GAMEPAD_A);
  device.SetMotors(65535, 65535);  // no pad: nothing happens
  device.SetMotors(0, 0);
}
