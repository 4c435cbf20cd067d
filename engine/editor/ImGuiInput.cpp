#include "editor/ImGuiInput.h"

#include <imgui.h>

#include <algorithm>

#include "core/Input.h"
#include "platform/MessageCodes.h"
#include "platform/VirtualKeys.h"

namespace Framework {

void FeedImGuiWindowMessage(ImGuiIO& io, uint32_t message, uint64_t wParam) {
  if (message == Platform::WM_CHAR && wParam >= 1 && wParam <= 65535) io.AddInputCharacter(unsigned(wParam));
}

namespace {

// Down in this frame, whether it went down now or earlier: Dear ImGui tracks its own presses,
// and a click that lasts a single frame must still reach it.
bool IsDown(const Input& input, int key) { return input.IsTriggered(key) || input.IsHeld(key); }

}  // namespace

ImGuiFrameInput FrameInputFrom(const Input& input, float displayWidth, float displayHeight, float deltaTime) {
  ImGuiFrameInput frame;
  frame.displayWidth = displayWidth;
  frame.displayHeight = displayHeight;
  frame.deltaTime = deltaTime;
  // The client area has no frame offsets here: the platform reports client coordinates.
  frame.mouseX = std::max(0.0f, input.mCursor.x - input.mWindowX);
  frame.mouseY = std::max(0.0f, input.mCursor.y - input.mWindowY);
  frame.mouseDown[0] = IsDown(input, Platform::VK_LBUTTON);
  frame.mouseDown[1] = IsDown(input, Platform::VK_RBUTTON);
  frame.mouseDown[2] = IsDown(input, Platform::VK_MBUTTON);
  for (int key = 0; key < 256; ++key) {
    frame.keysDown[key] = IsDown(input, key);
    frame.keysPressed[key] = input.IsTriggered(key);
  }
  frame.wheel = float(int16_t(input.mWheelDelta)) * kImGuiWheelScale;
  frame.ctrl = IsDown(input, Platform::VK_CONTROL);
  frame.shift = IsDown(input, Platform::VK_SHIFT);
  frame.alt = IsDown(input, Platform::VK_MENU);
  return frame;
}

void ApplyFrameInput(ImGuiIO& io, const ImGuiFrameInput& frame) {
  io.DisplaySize = ImVec2(frame.displayWidth, frame.displayHeight);
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  // Dear ImGui refuses a frame time of zero.
  io.DeltaTime = frame.deltaTime > 0.0f ? frame.deltaTime : 1.0e-6f;
  io.MousePos = ImVec2(frame.mouseX, frame.mouseY);
  for (int button = 0; button < 3; ++button) io.MouseDown[button] = frame.mouseDown[button];
  // Dear ImGui sees a press where a key's down time starts at 0; a tap that follows a tap in the
  // frame before is restarted so that it is a press of its own.
  for (int key = 0; key < 256; ++key) {
    io.KeysDown[key] = frame.keysDown[key];
    if (frame.keysPressed[key]) io.KeysDownDuration[key] = -1.0f;
  }
  io.MouseWheel = frame.wheel;
  io.KeyCtrl = frame.ctrl;
  io.KeyShift = frame.shift;
  io.KeyAlt = frame.alt;
}

}  // namespace Framework
