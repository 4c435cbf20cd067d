#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventTranslation.h"

// The one window of the program with its OpenGL 3.3 core context.
namespace Platform {

struct WindowDescription {
  std::string title;
  std::string className;  // the X11 window class
  int width = 0;
  int height = 0;
};

class MainWindow {
 public:
  // Null, with the reason in error, when no window or no GL 3.3 core context could be made.
  static std::unique_ptr<MainWindow> Create(const WindowDescription& description, std::string& error);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Takes every queued event, translates it and hands each message to the receiver.
  using MessageReceiver = void (*)(void* receiver, const TranslatedMessage& message);
  void PumpMessages(TranslationContext& context, MessageReceiver receive, void* receiver);

  void SwapBuffers();
  void SetFullScreen(bool fullScreen);  // full screen on the desktop, or back to a window
  void SetWindowedSize(int width, int height);
  void Minimize();
  void ClientSize(int& width, int& height) const;
  void ScreenSize(int& width, int& height) const;
  void Position(int& x, int& y) const;
  void SetViewport(int width, int height);

  void SetCursorVisible(bool visible);
  void SetClipboardText(const std::string& text);
  std::string ClipboardText() const;

  // Reads the back buffer (call before SwapBuffers) as rows of RGBA, top row first.
  bool ReadBackBuffer(int width, int height, std::vector<uint8_t>& rgba) const;

  std::string RendererText() const;   // GL_RENDERER
  std::string VersionText() const;    // GL_VERSION
  int ContextMajorVersion() const;
  int ContextMinorVersion() const;
  bool IsCoreProfile() const;
  void* NativeHandle() const { return window_; }

 private:
  MainWindow() = default;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
};

// Writes rows of RGBA, top row first, as a PNG file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace Platform
