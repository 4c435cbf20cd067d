#pragma once
#include <cstdint>

// The gamepad as the input system reads it: one state record of the first pad, and its two
// motors. The button word uses the masks of GamePadButtons.h; stick Y axes point up.
namespace Platform {

struct PadState {
  uint32_t packetNumber = 0;
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0;   // 0..255
  uint8_t rightTrigger = 0;  // 0..255
  int16_t thumbLX = 0;
  int16_t thumbLY = 0;
  int16_t thumbRX = 0;
  int16_t thumbRY = 0;
};

// The device behind the input system's pad; tests put a fake one in.
class PadDevice {
 public:
  virtual ~PadDevice() = default;
  // False (and the state untouched) when no pad is connected.
  virtual bool ReadState(PadState& state) = 0;
  virtual void SetMotors(uint16_t leftSpeed, uint16_t rightSpeed) = 0;
};

// What SDL reports for a game controller, in SDL's own conventions (Y axes point down,
// triggers 0..32767), indexed by SDL_GameControllerButton and SDL_GameControllerAxis.
struct ControllerReadings {
  bool buttons[21] = {};
  int16_t axes[6] = {};
};

// The pad state of a controller reading: button masks, Y axes turned up, triggers in 0..255.
PadState PadStateFromController(const ControllerReadings& readings, uint32_t packetNumber);

// The first SDL game controller. Opens it lazily and follows hot-plugging.
class SdlPadDevice final : public PadDevice {
 public:
  SdlPadDevice();
  ~SdlPadDevice() override;
  SdlPadDevice(const SdlPadDevice&) = delete;
  SdlPadDevice& operator=(const SdlPadDevice&) = delete;
  bool ReadState(PadState& state) override;
  void SetMotors(uint16_t leftSpeed, uint16_t rightSpeed) override;

 private:
  void* OpenController();  // the open SDL_GameController*, or null when no pad is there

  void* controller_ = nullptr;  // SDL_GameController*
  uint32_t packetNumber_ = 0;
  PadState lastState_;          // to tell whether a read changed anything
};

}  // namespace Platform
