#pragma once
#include <cstdint>

struct ImGuiIO;

namespace Framework {

class Input;

// Scale from a raw wheel delta (120 a notch) to Dear ImGui's wheel units.
inline constexpr float kImGuiWheelScale = 0.002f;

// What Dear ImGui is told at the start of a frame.
struct ImGuiFrameInput {
  float displayWidth = 0.0f;
  float displayHeight = 0.0f;
  float deltaTime = 0.0f;
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  bool mouseDown[3] = {};  // left, right, middle
  float wheel = 0.0f;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// A window message into Dear ImGui: key down and up for codes below 256, typed characters in
// 1..65535. Everything else is ignored (the mouse is set once a frame instead).
void FeedImGuiWindowMessage(ImGuiIO& io, uint32_t message, uint64_t wParam);
// The frame's input from the input system: the cursor in client pixels, the buttons and
// modifiers that are down, and the wheel.
ImGuiFrameInput FrameInputFrom(const Input& input, float displayWidth, float displayHeight, float deltaTime);
void ApplyFrameInput(ImGuiIO& io, const ImGuiFrameInput& frame);

}  // namespace Framework
