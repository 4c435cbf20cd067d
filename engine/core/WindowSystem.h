#pragma once
#include <string>

#include "core/System.h"
#include "platform/EventTranslation.h"

namespace Platform {
class MainWindow;
}

namespace Framework {

inline constexpr const char* kWindowClassName = "ORX-Engine";
inline constexpr const char* kWindowTitle = "<<Velvet Tide>>";
inline constexpr int kDefaultWindowWidth = 1366;
inline constexpr int kDefaultWindowHeight = 768;

// System 0: the window and its OpenGL context, the message pump, and the window procedure that
// hands every window message to the other systems.
class WindowSystem final : public System {
 public:
  // The window is made (and destroyed) by whoever runs the engine, so that the GL context
  // outlives every system. Null means no window (tests of the message handling).
  WindowSystem(int width, int height, Platform::MainWindow* window);

  void Update(float dt) override;  // the message pump
  void LateInitialize() override;
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override {}
  std::string GetName() override { return "Window System"; }
  void SendMessage(Message*) override {}

  void ToggleFullScreen();
  // Runs one window message through the systems and acts on it.
  void WindowProcedure(uint32_t message, uint64_t wParam, int64_t lParam,
                       const char* droppedPath = nullptr);
  void SwapBuffers();

  Platform::MainWindow* Window() const { return mWindow; }
  const Platform::TranslationContext& Translation() const { return mTranslation; }

  int mWidth;
  int mHeight;
  bool mFullScreen = false;

 private:
  static void ReceiveMessage(void* windowSystem, const Platform::TranslatedMessage& message);

  Platform::MainWindow* mWindow;
  Platform::TranslationContext mTranslation;
  bool mWindowedSizeCaptured = false;
  int mWindowedWidth = 0;
  int mWindowedHeight = 0;
};

}  // namespace Framework
