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
  bool keysDown[256] = {};     // by virtual-key code, down in this frame
  bool keysPressed[256] = {};  // went down for this frame (a new press even if down the frame before)
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// A window message into Dear ImGui: typed characters in 1..65535. Everything else is ignored:
// keys and the mouse are set once a frame from the input system instead.
void FeedImGuiWindowMessage(ImGuiIO& io, uint32_t message, uint64_t wParam);
// The frame's input from the input system: the cursor in client pixels, the keys, buttons and
// modifiers that are down (a tap shorter than a frame included), and the wheel.
ImGuiFrameInput FrameInputFrom(const Input& input, float displayWidth, float displayHeight, float deltaTime);
void ApplyFrameInput(ImGuiIO& io, const ImGuiFrameInput& frame);

}  // namespace Framework
