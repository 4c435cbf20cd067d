#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/System.h"
#include "graphics/CameraManager.h"
#include "graphics/Canvas.h"
#include "graphics/DebugDrawRenderer.h"
#include "graphics/LightTable.h"
#include "graphics/MeshRendererPass.h"
#include "graphics/ModelLibrary.h"
#include "graphics/ParticleRenderer.h"
#include "graphics/RenderTarget.h"
#include "graphics/ShaderProgram.h"
#include "graphics/ShadowMap.h"
#include "graphics/SkinnedDrawing.h"
#include "graphics/DeformingDrawing.h"
#include "graphics/SkyboxLibrary.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextRenderer.h"
#include "graphics/TextureLibrary.h"
#include "graphics/VideoQuad.h"
#include "math/gmath.h"
#include "objects/ObjectId.h"

namespace Framework {

class Composition;
class ISpriteAnimation;
class Transform;

// One model queued by DrawModel for this frame.
struct DrawModelEntry {
  std::string modelName;
  gmath::vec3 position;
  gmath::vec3 scale;
  gmath::quat rotation;
  gmath::vec3 emissive;
};

// The clear colour of the window and of every camera target.
inline constexpr float kClearGrey = 0.2f;

// System 7: owns every GL resource and renders one frame per Update: the shadow map, each
// camera's view into its multisampled target and its resolve, then the displayed camera's
// picture composited to the window with gamma.
//
// Without GL (no context, GLEW failed) the system logs once and every pass does nothing; the
// CPU-side state (cameras, lights, queues) still works, so components run in headless tests.
class GraphicsSystem final : public System {
 public:
  GraphicsSystem();
  ~GraphicsSystem() override;
  GraphicsSystem(const GraphicsSystem&) = delete;
  GraphicsSystem& operator=(const GraphicsSystem&) = delete;

  void Update(float dt) override;
  void Initialize() override;
  void LateInitialize() override;
  void LevelStart() override;  // ApplyWorldSettings
  // The sun, gamma and sky box from the level's world settings; the editor calls it after each
  // load and merge. A sky box name the library lacks draws no sky box.
  void ApplyWorldSettings();
  void LevelExit() override;   // shows camera 0 again
  void LevelClear() override;  // writes the sprite tables, drops queued debug lines
  std::string GetName() override { return "Graphics System"; }
  void SendMessage(Message* message) override;  // window resizes only
  void Shutdown() override;                     // frees every GL object while the context lives

  bool HasGL() const { return mHasGL; }

  // Null for an unknown id: a lookup never creates a target.
  RenderTarget* GetRenderTarget(int cameraId);
  // Creates the camera's target at the current window size when it has none.
  RenderTarget& EnsureRenderTarget(int cameraId);
  void ReleaseRenderTarget(int cameraId);
  const std::map<int, RenderTarget>& RenderTargets() const { return mRenderTargets; }

  // Sets each uniform, in order, on every lit program (phong, animated phong, pbr).
  void ApplyLightUniforms(const LightUniforms& upload);

  // Queues a model for this frame's debug-model pass (drawn flat with the "White" texture).
  void DrawModel(const std::string& name, const gmath::vec3& position, const gmath::vec3& scale,
                 const gmath::mat3& rotation, const gmath::vec3& emissive);
  void DrawModel(const std::string& name, const gmath::vec3& position, const gmath::vec3& scale,
                 const gmath::vec3& emissive);
  int QueuedDebugModelCount() const { return mDebugModelCount; }

  // A video frame for the next frame: width x height BGR pixels, rows packed. Sets the video
  // flag, so that frame shows the picture at gamma 1 without the canvas and the screen texts.
  void ShowVideoFrame(int width, int height, const uint8_t* pixels);
  // Screen text and canvas images for this frame (the scripts' UI helper calls these): text by
  // font name at window fractions from the bottom-left, with a scale (1 = the glyphs' pixel
  // size) and a colour; an image by texture name at screen units 0..1, rotated in degrees.
  void QueueText(const std::string& text, const std::string& fontName, float x, float y, float scale,
                 const gmath::vec3& colour);
  void QueueCanvasImage(const std::string& textureName, const gmath::vec3& position, const gmath::vec2& scale,
                        float rotationDegrees, const gmath::vec4& colour);

  // Adds every object of a scene file to the model library (recentred), with its material.
  void LoadSceneModels(const std::string& path, std::vector<gmath::vec3>& centres, std::vector<int>& modelIndices);
  // The sprite tables (Resources/spritesheets.dat, Resources/animation2d.dat): read at start
  // after the textures, written at every LevelClear; a save returns false when it failed
  // (savedTo: the file that holds the table).
  void LoadSpriteSheets();
  bool SaveSpriteSheets();
  void LoadAnimations2D();
  bool SaveAnimations2D(std::string* savedTo = nullptr);
  // Adds a 2D animation on a texture's sheet and returns its id (-1 for a name that is empty or
  // holds blanks). The editor's animation manager calls this, then SaveAnimations2D.
  int AddAnimation2D(const std::vector<int>& frames, const std::string& name, int textureIndex);
  int GetAnimation2DIndex(const std::string& name) const;  // 0 when unknown
  SpriteInstance* FindSpriteInstance(uint32_t id);           // null when unknown

  // Window size in pixels.
  void Resize(int width, int height);
  int WindowWidth() const { return mWindowWidth; }
  int WindowHeight() const { return mWindowHeight; }

  // The camera whose picture reaches the window: the displayed id when that camera exists,
  // else the newest remaining camera, else 0.
  int ResolveDisplayedCamera() const;

  // The frame's passes, public for tests that drive one pass at a time.
  void RenderCameraViews();
  void RenderShadowMap(const gmath::vec3& focus);
  void UploadLightUniforms(int cameraId);
  void RenderMeshRenderers(int cameraId, MeshPassMode mode);
  void RenderTransparent();
  void RenderDebugModels();
  void Composite();
  void RenderSprites(int cameraId);
  void RenderScreenOverlay();  // the canvas, then the screen texts, unless a video frame shows
  // The projection of canvas sprites in the game cameras: 16 x 9 units about the origin.
  static gmath::mat4 CanvasSpriteProjection();

  // The id of the object drawn at window pixel (x, y) from the top-left, or 0: the meshes are
  // drawn with camera 0 in id colours into the window's back buffer, which is left cleared.
  ObjectId PickObject(int x, int y);

  ShaderPrograms mPrograms;
  DebugDrawRenderer mDebugRenderer;
  ParticleRenderer mParticleRenderer;
  CameraManager mCameraManager;
  // Set by the editor after each of its frames: while its windows want the mouse (the pointer
  // is over one, a drag started on one, a popup is open) the wheel and the mouse drags leave
  // the cameras alone.
  bool mWindowsWantMouse = false;
  SceneLights mLights;
  ModelLibrary mModels;
  std::vector<std::string> mSceneMaterialValues;  // of the last scene file read
  TextureLibrary mTextures;
  SkyboxLibrary mSkyboxes;
  ShadowMap mShadowMap;
  int mDisplayedCameraId = 0;
  float mGamma = 1.5f;
  float mGammaFactor = 1.0f;
  bool mDebugLines = false;
  // This frame draws the debug-line list: the flag is set, outside the editor, with GL.
  bool DrawsDebugLines() const;
  bool mVideoFlag = false;  // set by the video system when it hands a frame over; one frame long
  VideoQuad mVideoQuad;
  gmath::vec3 mShadowFocus;
  std::vector<gmath::vec3> mPoints;  // added by the scripts' UI helper; emptied every frame, never drawn
  LightMatrices mLightMatrices;  // this frame's light view, projection and light-space matrix
  SpriteLibrary mSprites;        // sheets, 2D animations and sprite instances
  Canvas mCanvas;
  TextRenderer mTextRenderer;
  SkinnedMeshDrawing* mSkinnedMeshes = nullptr;  // the animation system's skinned draws, when it runs
  DeformingMeshDrawing* mDeformingMeshes = nullptr;  // its deforming meshes, when it runs

 private:
  void InitializeOpenGL();
  void CreateGlobalResources();
  void ReleaseGlobalResources();
  void SetUpEditorCamera();
  void UploadStartUniforms();
  void ConnectInput();
  void FollowShadowFocus();
  void UpdateCameras();
  void ClearTargets();
  void RenderCameraPass(int cameraId);
  void RenderSkybox(const Camera& camera);
  void RenderEditorOverlay();
  void RenderVideo();
  void ToggleDebugLinesOnHotkey();
  void EndFrame();
  void DrawMesh(const Model& model);
  void DrawSprite(const ISpriteAnimation& sprite);
  bool IsEditorState() const;

  bool mHasGL = false;
  bool mReleased = false;
  int mWindowWidth = 1366;
  int mWindowHeight = 768;
  std::map<int, RenderTarget> mRenderTargets;
  std::vector<DrawModelEntry> mDebugModels;  // never shrinks; entries are overwritten
  int mDebugModelCount = 0;
  TransparentList mTransparent;
  LightUniforms mLightUpload;  // reused every camera pass
  GLuint mScreenQuadArray = 0, mScreenQuadBuffer = 0, mScreenQuadElements = 0;
  GLuint mSkyboxArray = 0, mSkyboxBuffer = 0, mSkyboxElements = 0;
};

// The running engine's graphics system; null when there is none (headless tests, tools).
extern GraphicsSystem* gGraphics;

}  // namespace Framework
