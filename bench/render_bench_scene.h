#pragma once
// The engine side of the render benchmark: a scratch working folder, the real engine started in
// it, and a wall of MeshRenderer cubes in front of camera 0.
#include <GL/glew.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSession.h"
#include "graphics/LightTable.h"
#include "graphics/MeshFile.h"
#include "math/gmath.h"
#include "objects/ObjectId.h"

namespace render_bench {

// Where the cubes stand: a flat grid facing camera 0 (at (0, 2, 8), looking along -Z), every
// cube inside the view so that no renderer is culled.
struct CubeGrid {
  int columns = 0;
  int rows = 0;
  float spacing = 1.2f;
  float scale = 0.4f;  // the built-in cube is 2 units across
  gmath::vec3 centre{0.0f, 2.0f, -35.0f};
};
CubeGrid GridFor(int cubeCount);
std::vector<gmath::vec3> CubePositions(const CubeGrid& grid, int cubeCount);

// A folder under the system's temporary folder holding game/Resources with the shaders and a
// white texture, and a home folder for the session log. Removed on destruction unless kept.
class ScratchWorkspace {
 public:
  ScratchWorkspace() = default;
  ~ScratchWorkspace();
  ScratchWorkspace(const ScratchWorkspace&) = delete;
  ScratchWorkspace& operator=(const ScratchWorkspace&) = delete;

  bool Create(const std::filesystem::path& shaderFolder, std::string& error);
  std::filesystem::path GameFolder() const { return mRoot / "game"; }
  std::filesystem::path ShaderFolder() const { return mRoot / "game/Resources/Shaders"; }
  const std::filesystem::path& Root() const { return mRoot; }
  void Keep() { mKeep = true; }

 private:
  std::filesystem::path mRoot;
  std::filesystem::path mPreviousFolder;
  bool mKeep = false;
};

// Everything the bare loop needs to draw exactly what the engine draws.
struct BareFrameInputs {
  std::filesystem::path shaderFolder;
  Framework::MeshData cube;
  std::vector<gmath::mat4> models;       // each cube's world model matrix
  Framework::LightUniforms litUniforms;  // the camera pass's light, shadow and camera uniforms
  gmath::mat4 lightSpace;
  float shinyIndex = 1.0f;
  gmath::vec3 emissive;
  float gamma = 1.5f;
  GLuint diffuseTexture = 0;  // the engine's texture object: shared, not re-uploaded
  int width = 0;
  int height = 0;
};

class EngineScene {
 public:
  EngineScene() = default;
  ~EngineScene();
  EngineScene(const EngineScene&) = delete;
  EngineScene& operator=(const EngineScene&) = delete;

  // Starts the engine in the working folder (a workspace's game folder) with no level, adds
  // the cubes and runs a few frames so that the first state is entered and every lazy GL
  // object exists.
  bool Start(int cubeCount, std::string& error);

  // One whole engine frame: every system's Update and the swap.
  void Frame();
  // The graphics system's Update alone, then the swap.
  void GraphicsFrame();
  // One engine frame with the back buffer read before the swap (rows top first, RGBA).
  bool CaptureFrame(std::vector<uint8_t>& rgba);
  int CubeCount() const { return mCubeCount; }

  BareFrameInputs BareInputs() const;
  Platform::MainWindow& Window() const { return *mSession.Window(); }
  int Width() const;
  int Height() const;

 private:
  Framework::GameSession mSession;
  std::vector<Framework::ObjectId> mCubes;
  int mCubeCount = 0;
};

// How far two frames of equal size differ: pixels whose largest channel difference exceeds the
// tolerance, and pixels of the first frame that are not the background.
struct FrameComparison {
  int64_t pixels = 0;
  int64_t differing = 0;
  int64_t covered = 0;
  int largestDifference = 0;
};
FrameComparison CompareFrames(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance);

}  // namespace render_bench
