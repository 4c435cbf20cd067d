#include "platform/GamePad.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "platform/GamePadButtons.h"

namespace Platform {

namespace {

struct ButtonMask {
  SDL_GameControllerButton button;
  uint16_t mask;
};

// The guide button, paddles, touchpad and the rest have no place in the button word.
constexpr ButtonMask kButtonMasks[] = {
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
};

constexpr int kButtonCount = std::min<int>(SDL_CONTROLLER_BUTTON_MAX, int(std::size(ControllerReadings{}.buttons)));
constexpr int kAxisCount = std::min<int>(SDL_CONTROLLER_AXIS_MAX, int(std::size(ControllerReadings{}.axes)));

// XInput motors run until told otherwise; SDL's rumble needs a duration, so each call asks for
// the longest one SDL allows and the next call (0, 0 included) replaces it.
constexpr uint32_t kRumbleDurationMs = 0xFFFF;

// SDL's Y axes point down. -(-32768) does not fit, so it becomes 32767.
int16_t PointUp(int16_t axis) { return int16_t(std::min(-int(axis), 32767)); }

// 0..32767 to 0..255 in equal steps of 128, so only a trigger within the last step reads 255,
// the one value the input system counts as pressed.
uint8_t TriggerByte(int16_t axis) { return uint8_t(std::clamp(int(axis), 0, 32767) >> 7); }

bool SameInputs(const PadState& a, const PadState& b) {
  return a.buttons == b.buttons && a.leftTrigger == b.leftTrigger && a.rightTrigger == b.rightTrigger &&
         a.thumbLX == b.thumbLX && a.thumbLY == b.thumbLY && a.thumbRX == b.thumbRX && a.thumbRY == b.thumbRY;
}

bool ControllerSystemRunning() { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }

SDL_GameController* AsController(void* controller) { return static_cast<SDL_GameController*>(controller); }

}  // namespace

PadState PadStateFromController(const ControllerReadings& readings, uint32_t packetNumber) {
  PadState state;
  state.packetNumber = packetNumber;
  for (const ButtonMask& entry : kButtonMasks)
    if (readings.buttons[entry.button]) state.buttons = uint16_t(state.buttons | entry.mask);
  state.thumbLX = readings.axes[SDL_CONTROLLER_AXIS_LEFTX];
  state.thumbLY = PointUp(readings.axes[SDL_CONTROLLER_AXIS_LEFTY]);
  state.thumbRX = readings.axes[SDL_CONTROLLER_AXIS_RIGHTX];
  state.thumbRY = PointUp(readings.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
  state.leftTrigger = TriggerByte(readings.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
  state.rightTrigger = TriggerByte(readings.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
  return state;
}

SdlPadDevice::SdlPadDevice() = default;

SdlPadDevice::~SdlPadDevice() {
  // After SDL_Quit the controller was closed (and freed) by SDL itself.
  if (controller_ && ControllerSystemRunning()) SDL_GameControllerClose(AsController(controller_));
}

void* SdlPadDevice::OpenController() {
  if (!ControllerSystemRunning()) {
    controller_ = nullptr;  // SDL closed every controller when the subsystem stopped
    return nullptr;
  }
  if (controller_ && !SDL_GameControllerGetAttached(AsController(controller_))) {
    SDL_GameControllerClose(AsController(controller_));
    controller_ = nullptr;
    SDL_Log("Gamepad disconnected.");
  }
  if (controller_) return controller_;
  const int joystickCount = SDL_NumJoysticks();
  for (int index = 0; index < joystickCount && !controller_; ++index) {
    if (!SDL_IsGameController(index)) continue;
    controller_ = SDL_GameControllerOpen(index);
    if (controller_) SDL_Log("Gamepad connected: %s", SDL_GameControllerName(AsController(controller_)));
  }
  return controller_;
}

bool SdlPadDevice::ReadState(PadState& state) {
  SDL_GameController* controller = AsController(OpenController());
  if (!controller) return false;
  ControllerReadings readings;
  for (int button = 0; button < kButtonCount; ++button)
    readings.buttons[button] = SDL_GameControllerGetButton(controller, SDL_GameControllerButton(button)) != 0;
  for (int axis = 0; axis < kAxisCount; ++axis)
    readings.axes[axis] = SDL_GameControllerGetAxis(controller, SDL_GameControllerAxis(axis));
  PadState next = PadStateFromController(readings, packetNumber_);
  if (!SameInputs(next, lastState_)) next.packetNumber = ++packetNumber_;
  lastState_ = next;
  state = next;
  return true;
}

void SdlPadDevice::SetMotors(uint16_t leftSpeed, uint16_t rightSpeed) {
  SDL_GameController* controller = AsController(OpenController());
  if (!controller) return;
  // Pads without motors answer -1; like XInput, the call then simply has no effect.
  SDL_GameControllerRumble(controller, leftSpeed, rightSpeed, kRumbleDurationMs);
}

}  // namespace Platform
