#pragma once
// A real engine in a scratch game folder under Xvfb, with no level loaded: the folder, the
// session's home and log, one frame at a time, and back-buffer pixels read before the swap.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "GameSession.h"
#include "core/CoreEngine.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsSystem.h"
#include "platform/Clock.h"
#include "support/TestFolders.h"

namespace OrxTest {

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator==(const Pixel&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << p.r << "," << p.g << "," << p.b; }

// The back buffer's pixel at (x, y) counted from its bottom-left corner.
inline Pixel ReadBackBufferPixel(int x, int y) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  uint8_t rgba[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

// The same pixel counted from the window's top-left corner, as screens and clicks count.
inline Pixel ReadWindowPixel(int x, int y) {
  return ReadBackBufferPixel(x, Framework::gGraphics->WindowHeight() - 1 - y);
}

// The window pixel (from the top-left) a world point lands on through a camera.
inline std::array<int, 2> ScreenPointOf(const Framework::Camera& camera, const gmath::vec3& world) {
  const gmath::vec4 clip = (camera.projection * camera.view) * gmath::vec4(world.x, world.y, world.z, 1.0f);
  return {int((clip.x / clip.w * 0.5f + 0.5f) * float(Framework::gGraphics->WindowWidth())),
          int((0.5f - clip.y / clip.w * 0.5f) * float(Framework::gGraphics->WindowHeight()))};
}

class EngineFixture : public ::testing::Test {
 protected:
  // Copies the repository's shaders into the scratch game folder; the rest is the test's.
  EngineFixture() {
    std::filesystem::create_directories(mScratch / "game/Resources");
    std::filesystem::copy(std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders", mScratch / "game/Resources/Shaders",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(mScratch / "home");
  }

  void StartEngine() {
    mWorkingFolder = std::make_unique<ScopedWorkingFolder>(mScratch / "game");
    ASSERT_TRUE(mSession.Start(Platform::SystemSteadyClock()));
    mSession.Engine()->mLevelLoader = nullptr;
    ASSERT_NE(Framework::gGraphics, nullptr);
    ASSERT_TRUE(Framework::gGraphics->HasGL());
  }

  // One frame; the probe runs after every system's Update, before the swap.
  void RunFrame(const std::function<void()>& probe = {}) {
    mSession.Engine()->mHooks.beforeSwap = [&](uint64_t) {
      if (probe) probe();
    };
    ASSERT_TRUE(mSession.Engine()->Step());
  }

  std::string ShaderPath(const std::string& file) const { return mScratch / ("game/Resources/Shaders/" + file); }

  ScratchFolder mScratch;
  ScopedEnvironment mHome{"HOME", mScratch / "home"};
  ScopedEnvironment mDocuments{"XDG_DOCUMENTS_DIR", ""};
  std::unique_ptr<ScopedWorkingFolder> mWorkingFolder;
  Framework::GameSession mSession;
};

}  // namespace OrxTest
