/*
 * Checks the two routes by which input reaches Dear ImGui. Characters are queued straight from
 * window messages, while keys, buttons, cursor and wheel are sampled from the Input object once a
 * frame and then copied into ImGuiIO. The fixture gives each test its own context, because
 * ImGui::GetIO() needs a current one.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include "core/Input.h"
#include "editor/ImGuiInput.h"
#include "platform/MessageCodes.h"
#include "platform/VirtualKeys.h"

namespace Framework {
namespace {

class ImGuiInputFeed : public ::testing::Test {
 protected:
  void SetUp() override { mContext = ImGui::CreateContext(); }
  void TearDown() override { ImGui::DestroyContext(mContext); }
  ImGuiContext* mContext = nullptr;
};

TEST_F(ImGuiInputFeed, CharactersIn1To65535ReachDearImGuiAndKeysWaitForTheFrame) {
  ImGuiIO& io = ImGui::GetIO();
  FeedImGuiWindowMessage(io, Platform::WM_KEYDOWN, Platform::VK_RETURN);
  EXPECT_FALSE(io.KeysDown[Platform::VK_RETURN]) << "keys come from the input system once a frame";

  // 0 and 65536 lie just outside the accepted range, so two of the four values are queued.
  for (uint64_t character : {uint64_t(0), uint64_t('q'), uint64_t(0x3042), uint64_t(65536)})
    FeedImGuiWindowMessage(io, Platform::WM_CHAR, character);
  ASSERT_EQ(io.InputQueueCharacters.Size, 2);
  EXPECT_EQ(io.InputQueueCharacters[0], ImWchar('q'));
  EXPECT_EQ(io.InputQueueCharacters[1], ImWchar(0x3042));
}

TEST_F(ImGuiInputFeed, FrameInputTakesTheClientCursorButtonsDownThisFrameAndTheWheel) {
  Input input(nullptr);
  input.mWindowX = 100.0f;
  input.mWindowY = 50.0f;
  input.mCursor = gmath::vec3(130.0f, 40.0f, 0.0f);  // above the client area: y clamps to 0
  // The delta is held as unsigned 16 bits, where -120 is 65416. It has to be read back as signed
  // to give -0.24, a factor of 0.002.
  input.mWheelDelta = uint16_t(int16_t(-120));
  input.SetNextKey(Platform::VK_LBUTTON, true);
  input.SetNextKey(Platform::VK_CONTROL, true);
  input.SetNextKey(Platform::VK_BACK, true);
  input.SetNextKey(Platform::VK_BACK, false);  // tapped between two updates
  // Key changes set above become current only with this call, so it must precede FrameInputFrom.
  input.AdvanceKeys();  // pressed in this very frame
  const ImGuiFrameInput frame = FrameInputFrom(input, 800.0f, 600.0f, 0.016f);
  // 130 - 100 is 30, while 40 - 50 is -10 and is clamped.
  EXPECT_EQ(frame.mouseX, 30.0f);
  EXPECT_EQ(frame.mouseY, 0.0f);
  EXPECT_TRUE(frame.mouseDown[0]) << "a press reaches Dear ImGui in its first frame";
  EXPECT_FALSE(frame.mouseDown[1]);
  EXPECT_TRUE(frame.ctrl);
  EXPECT_TRUE(frame.keysDown[Platform::VK_BACK]) << "a tap shorter than a frame still reaches Dear ImGui";
  EXPECT_FALSE(frame.keysDown[Platform::VK_RETURN]);
  EXPECT_FLOAT_EQ(frame.wheel, -0.24f);

  ImGuiIO& io = ImGui::GetIO();
  ApplyFrameInput(io, frame);
  EXPECT_EQ(io.DisplaySize.x, 800.0f);
  EXPECT_EQ(io.MousePos.x, 30.0f);
  EXPECT_TRUE(io.MouseDown[0]);
  EXPECT_TRUE(io.KeyCtrl);
  EXPECT_TRUE(io.KeysDown[Platform::VK_BACK]);
}

}  // namespace
}  // namespace Framework
