/*
 * Connects the platform window to the engine. Update pumps the window's messages, ReceiveMessage
 * turns each callback back into a member call, and WindowProcedure passes the message to the
 * systems before acting on it. Size changes made by ToggleFullScreen go to the window, the
 * translation context and the interested systems together. A null window or a null engine is
 * accepted throughout, and the steps that need it are skipped.
 */
#include "core/WindowSystem.h"

#include "core/Console.h"
#include "core/CoreEngine.h"
#include "core/InputSystem.h"
#include "platform/MainWindow.h"
#include "platform/MessageCodes.h"

namespace Framework {

WindowSystem::WindowSystem(int width, int height, Platform::MainWindow* window)
    : mWidth(width), mHeight(height), mWindow(window) {
  mTranslation.clientWidth = width;
  mTranslation.clientHeight = height;
  if (mWindow) {
    // The translation context takes the window's real client size, while mWidth and mHeight keep
    // the requested one.
    mWindow->ClientSize(mTranslation.clientWidth, mTranslation.clientHeight);
    mWindow->Position(mTranslation.windowPosition.x, mTranslation.windowPosition.y);
  }
}

void WindowSystem::Update(float) {
  if (mWindow) mWindow->PumpMessages(mTranslation, &WindowSystem::ReceiveMessage, this);
}

void WindowSystem::ReceiveMessage(void* windowSystem, const Platform::TranslatedMessage& message) {
  auto* self = static_cast<WindowSystem*>(windowSystem);
  if (message.message == Platform::WM_QUIT) {
    // Quitting only requests the next state, and the message is not forwarded to the systems.
    if (gCoreEngine) gCoreEngine->mGameStateManager.mNext = kStateQuit;
    return;
  }
  self->WindowProcedure(message.message, message.wParam, message.lParam, message.droppedPath);
}

void WindowSystem::LateInitialize() {
  WindowResizeMessage resize(mWidth, mHeight);
  if (gCoreEngine) gCoreEngine->SendTo(kGraphicsSystem, &resize);
  // mFullScreen starts false, so unless it was changed earlier this call switches to full screen
  // and sends a second resize with the final size.
  ToggleFullScreen();
}

void WindowSystem::WindowProcedure(uint32_t message, uint64_t wParam, int64_t lParam, const char* droppedPath) {
  CoreEngine* engine = gCoreEngine;
  if (!engine) return;
  WindowMessage windowMessage(mWindow ? mWindow->NativeHandle() : nullptr, message, wParam, lParam);
  // The input system gets the message directly, ahead of the broadcast. The message lives on this
  // stack frame, so both deliveries must finish before the function returns.
  engine->SendTo(kInputSystem, &windowMessage);
  engine->Broadcast(&windowMessage);

  switch (message) {
    case Platform::WM_DESTROY:
      engine->mGameStateManager.mNext = kStateQuit;
      break;
    case Platform::WM_SIZE:
      if (wParam == Platform::SIZE_MAXIMIZED) {
        // The low word is the width and the high word the height: an lParam of 70780800 is 1080 *
        // 65536 + 1920, so 1920 x 1080.
        WindowResizeMessage resize(Platform::LowWord(lParam), Platform::HighWord(lParam));
        engine->SendTo(kGraphicsSystem, &resize);
      }
      break;
    case Platform::WM_ACTIVATE:
    case Platform::WM_ACTIVATEAPP:
      if (wParam == Platform::WA_INACTIVE) {
        engine->mFocused = false;
        const int32_t state = engine->mGameStateManager.mCurrent;
        // Losing focus pauses every state except these three, but the window is minimized in all
        // of them. Regaining focus below sets mFocused and leaves mPaused as it is.
        if (state != kStateEditor && state != kStatePlayTest && state != kStateMainMenu) engine->mPaused = true;
        if (mWindow) mWindow->Minimize();
      } else if (wParam == Platform::WA_ACTIVE || wParam == Platform::WA_CLICKACTIVE) {
        engine->mFocused = true;
      }
      break;
    case Platform::WM_DROPFILES:
      if (GetConsoleSink()) ConsoleLine("File dropped detected.");
      if (droppedPath) {
        FileDropMessage drop(droppedPath);
        engine->SendTo(kLevelEditor, &drop);
      }
      break;
    default:
      break;
  }
}

void WindowSystem::ToggleFullScreen() {
  int screenWidth = mWidth;
  int screenHeight = mHeight;
  if (mWindow) mWindow->ScreenSize(screenWidth, screenHeight);
  // Captured only on the first call, before mWidth and mHeight are overwritten. A 1366 x 768
  // window on a 1920 x 1080 screen thus returns to 1366 x 768 on the second toggle.
  if (!mWindowedSizeCaptured) {
    mWindowedWidth = mWidth;
    mWindowedHeight = mHeight;
    mWindowedSizeCaptured = true;
  }
  if (!mFullScreen) {
    mWidth = screenWidth;
    mHeight = screenHeight;
    if (mWindow) {
      mWindow->SetFullScreen(true);
      // Without a window manager the switch may not reach the screen size; draw at what we got.
      mWindow->ClientSize(mWidth, mHeight);
    }
    mFullScreen = true;
  } else {
    mWidth = mWindowedWidth;
    mHeight = mWindowedHeight;
    if (mWindow) {
      mWindow->SetFullScreen(false);
      mWindow->SetWindowedSize(mWidth, mHeight);
    }
    mFullScreen = false;
  }
  if (mWindow) mWindow->SetViewport(mWidth, mHeight);
  mTranslation.clientWidth = mWidth;
  mTranslation.clientHeight = mHeight;

  CoreEngine* engine = gCoreEngine;
  if (!engine) return;
  // The input system's flag is flipped, not copied, so it matches mFullScreen only if the two
  // started equal and change together.
  if (InputSystem* input = engine->GetSystem<InputSystem>(kInputSystem))
    input->mInput.mFullScreen = !input->mInput.mFullScreen;
  WindowResizeMessage resize(mWidth, mHeight);
  engine->SendTo(kGraphicsSystem, &resize);
  engine->SendTo(kLevelEditor, &resize);
}

void WindowSystem::SwapBuffers() {
  if (mWindow) mWindow->SwapBuffers();
}

}  // namespace Framework
