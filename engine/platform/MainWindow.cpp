/*
 * Owns SDL's lifetime together with one window and its OpenGL context. Create goes through hints,
 * SDL_Init, context attributes, window, context and GLEW in that order, since each step relies on
 * those before it. The destructor takes everything down again and ends SDL as a whole, so two of
 * these objects must not overlap. PumpMessages drains SDL's queue through TranslateEvent into a
 * callback. The methods that call OpenGL need this context to be current on the calling thread.
 */
#include "platform/MainWindow.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <stb/stb_image_write.h>

namespace Platform {

namespace {

SDL_Window* AsWindow(void* window) { return static_cast<SDL_Window*>(window); }

std::string GlString(GLenum name) {
  // Null comes back when the query fails, for instance with no current context, and building a
  // std::string from null would be undefined.
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Has to run before SDL_CreateWindow: SDL uses these attributes to choose the window's pixel
// format as well as the context.
void RequestCoreContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

std::unique_ptr<MainWindow> MainWindow::Create(const WindowDescription& description, std::string& error) {
  // Debian's GLEW loads through GLX, so SDL has to stay on X11.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Set before SDL_Init, because SDL reads the driver choice and the window class while its video
  // system starts.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", description.className.c_str());
  // Keeps a full-screen window on the screen when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("Could not start the video system: ") + SDL_GetError();
    return nullptr;
  }
  RequestCoreContext();
  // From here on an early return destroys this object, which releases whatever exists so far and
  // quits SDL. The error text is built before that, while SDL_GetError still holds the cause.
  std::unique_ptr<MainWindow> window(new MainWindow());
  window->window_ = SDL_CreateWindow(description.title.c_str(), 0, 0, description.width, description.height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window->window_) {
    error = std::string("Could not create the window: ") + SDL_GetError();
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(AsWindow(window->window_));
  if (!window->context_) {
    error = std::string("Could not create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  // Swaps do not wait for the display's refresh, so the frame rate has no limit from here.
  SDL_GL_SetSwapInterval(0);
  // Makes GLEW look up entry points even if the extension string does not announce them, which a
  // core context needs with older GLEW releases.
  glewExperimental = GL_TRUE;
  const GLenum glewResult = glewInit();
  glGetError();  // glewInit on a core context leaves GL_INVALID_ENUM behind
  if (glewResult != GLEW_OK) {
    error = std::string("Could not load the OpenGL entry points: ") +
            reinterpret_cast<const char*>(glewGetErrorString(glewResult));
    return nullptr;
  }
  // The default of 4 expects padded rows: a 3-pixel row of one byte per pixel would be read as 4
  // bytes. With 1, uploads take tightly packed rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glViewport(0, 0, description.width, description.height);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  return window;
}

MainWindow::~MainWindow() {
  // The context goes before its window, and both before SDL_Quit.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(AsWindow(window_));
  SDL_Quit();
}

void MainWindow::PumpMessages(TranslationContext& context, MessageReceiver receive, void* receiver) {
  SDL_Event event;
  TranslatedMessage messages[kMaxMessagesPerEvent];
  // Runs until the queue is empty, so events that a receiver pushes are handled in this same call.
  while (SDL_PollEvent(&event)) {
    const int count = TranslateEvent(event, context, messages);
    for (int i = 0; i < count; ++i) receive(receiver, messages[i]);
    // Freed after the receivers have run, so a message can point at the name during the call; a
    // receiver that wants it later must copy it.
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) SDL_free(event.drop.file);
  }
}

void MainWindow::SwapBuffers() { SDL_GL_SwapWindow(AsWindow(window_)); }

void MainWindow::SetFullScreen(bool fullScreen) {
  // The desktop variant keeps the desktop's resolution instead of switching the display mode.
  SDL_SetWindowFullscreen(AsWindow(window_), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void MainWindow::SetWindowedSize(int width, int height) {
  SDL_SetWindowSize(AsWindow(window_), width, height);
  SDL_SetWindowPosition(AsWindow(window_), 0, 0);
}

void MainWindow::Minimize() { SDL_MinimizeWindow(AsWindow(window_)); }

void MainWindow::ClientSize(int& width, int& height) const { SDL_GetWindowSize(AsWindow(window_), &width, &height); }

void MainWindow::ScreenSize(int& width, int& height) const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(AsWindow(window_));
  // A negative display index means the lookup failed, and display 0 stands in. If its mode cannot
  // be read either, the window's own size is the answer.
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    ClientSize(width, height);
  }
}

void MainWindow::Position(int& x, int& y) const { SDL_GetWindowPosition(AsWindow(window_), &x, &y); }

void MainWindow::SetViewport(int width, int height) { glViewport(0, 0, width, height); }

void MainWindow::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void MainWindow::SetClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string MainWindow::ClipboardText() const {
  char* text = SDL_GetClipboardText();
  std::string copy = text ? text : "";
  // SDL allocated the text, so SDL has to free it; the copy above is what leaves this method.
  SDL_free(text);
  return copy;
}

bool MainWindow::ReadBackBuffer(int width, int height, std::vector<uint8_t>& rgba) const {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // glGetError also reports errors left by earlier OpenGL calls, so one of those makes this fail
  // too. The caller's buffer is untouched up to here.
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottomUp.size());
  const size_t rowBytes = size_t(width) * 4;
  // OpenGL delivers the bottom row first, so the rows are reversed: with height 3, target rows 0,
  // 1, 2 come from source rows 2, 1, 0.
  for (int row = 0; row < height; ++row)
    std::copy_n(bottomUp.data() + size_t(height - 1 - row) * rowBytes, rowBytes, rgba.data() + size_t(row) * rowBytes);
  return true;
}

std::string MainWindow::RendererText() const { return GlString(GL_RENDERER); }
std::string MainWindow::VersionText() const { return GlString(GL_VERSION); }

int MainWindow::ContextMajorVersion() const {
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  return major;
}

int MainWindow::ContextMinorVersion() const {
  GLint minor = 0;
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return minor;
}

bool MainWindow::IsCoreProfile() const {
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  return (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The product is taken in size_t, so large sizes do not overflow int. A buffer longer than
  // needed is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace Platform
