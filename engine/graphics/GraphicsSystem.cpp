/*
 * Owns the renderer's GL start-up and release, the render target kept per camera id, and the
 * frame. Update settles the shadow focus and the displayed camera, moves the cameras, draws each
 * camera's view into its own multisampled target, resolves it to a texture, and puts the displayed
 * camera's texture on the window. Anything may queue text, canvas elements, debug models and lines
 * during a frame; the passes read those lists and EndFrame empties them. Most GL work is gated by
 * mHasGL, set when GLEW starts, and mReleased, set when resources go, so cameras, sizes and queues
 * keep working without a context.
 */
#include "graphics/GraphicsSystem.h"

#include <cstdio>

#include "core/CoreEngine.h"
#include "core/ResourceIndex.h"
#include "core/InputSystem.h"
#include "core/Logger.h"
#include "graphics/DebugDraw.h"
#include "graphics/MeshRenderer.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "objects/WorldSettings.h"

namespace Framework {

// Set by the constructor; the destructor clears it only while it still points at the object being
// destroyed.
GraphicsSystem* gGraphics = nullptr;

namespace {

using gmath::mat4;
using gmath::vec3;

constexpr float kPi = 3.14159265f;
constexpr int kKeyControl = 17;
// 89 is 'Y', the same numbering as the letter literals handed to IsHeld in UpdateCameras.
constexpr int kKeyY = 89;
constexpr const char* kShadowFocusName = "ShadowFocus";
// Shared by the editor camera's position and StartView, so the first uniforms match where the
// camera stands.
const vec3 kStartEye{0.0f, 2.0f, 8.0f};
// The editor's canvas volume, outlined in every camera pass.
const vec3 kCanvasBoxMin{-8.0f, -4.5f, 1.0f};
const vec3 kCanvasBoxMax{8.0f, 4.5f, -1.0f};

mat4 StartView() { return gmath::LookAt(kStartEye, vec3(), vec3(0.0f, 1.0f, 0.0f)); }
// A quarter of pi is 45 degrees. The 16:9 aspect is fixed here and does not follow the window
// size.
mat4 StartProjection() { return Perspective(kPi / 4.0f, 16.0f / 9.0f, 0.1f, 2000.0f); }

vec3 Xyz(const gmath::vec4& v) { return {v.x, v.y, v.z}; }

// translation x rotation x scale.
mat4 ModelMatrix(const vec3& position, const gmath::mat3& rotation, const vec3& scale) {
  // Multiplying each rotation column by its own scale component applies the scale first, along the
  // model's own axes. Elements 12 to 14 are the fourth column, the translation. With no rotation,
  // scale (2, 1, 1) and position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
  mat4 model;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) model.at(row, column) = rotation.at(row, column) * scale[column];
  model[12] = position.x;
  model[13] = position.y;
  model[14] = position.z;
  return model;
}

// Null without an engine, so callers test the result before using it.
InputSystem* EngineInput() { return gCoreEngine ? gCoreEngine->GetSystem<InputSystem>(kInputSystem) : nullptr; }

// Binds on whichever texture unit is active; a caller that needs a certain unit selects it first.
void BindTexture2D(GLuint texture) { glBindTexture(GL_TEXTURE_2D, texture); }

}  // namespace

// ---------------------------------------------------------------- lifecycle

GraphicsSystem::GraphicsSystem() {
  gGraphics = this;
  // The query is a plain function pointer, so the lambda can capture nothing; it reaches the
  // system through gGraphics and answers false once that is null.
  gDebugDraw.SetDrawnQuery([] { return gGraphics && gGraphics->DrawsDebugLines(); });
  // Has to be the first camera added: the manager hands out id 0 first, and the code below looks
  // the editor camera up by that number.
  mCameraManager.AddCamera();  // camera 0, the editor's
  InitializeOpenGL();
  mDebugRenderer.mView = StartView();
  mDebugRenderer.mProjection = StartProjection();
}

// Releasing deletes GL objects, so a context that was there at start-up must still be current
// here, unless Shutdown has already done the work.
GraphicsSystem::~GraphicsSystem() {
  ReleaseGlobalResources();
  // A system constructed later has taken over the global and the line query; both are then left to
  // it.
  if (gGraphics != this) return;
  gGraphics = nullptr;
  gDebugDraw.SetDrawnQuery(nullptr);
}

// Sets mHasGL only after a context and GLEW have both answered; each failure returns before that,
// and later GL steps test the flag.
void GraphicsSystem::InitializeOpenGL() {
  // Without a current context there is nothing to ask GLEW about.
  if (glGetString(GL_VERSION) == nullptr) {
    LogLine("Graphics: no OpenGL context; rendering is off\n");
    return;
  }
  // Makes GLEW fetch entry points the driver does not list among its extensions, which a core
  // context needs.
  glewExperimental = GL_TRUE;
  const GLenum result = glewInit();
  glGetError();  // glewInit on a core context leaves GL_INVALID_ENUM behind
  if (result != GLEW_OK) {
    std::fprintf(stderr, "Failed to initialize GLEW\n");
    LogLine("Failed to initialize GLEW\n");
    return;
  }
  mHasGL = true;
  glEnable(GL_DEPTH_TEST);
  LogLine(std::string(reinterpret_cast<const char*>(glGetString(GL_VENDOR))) + "\n");
  LogLine(std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + "\n");
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // A context's viewport starts at the size of the window it is first made current on. A zero side
  // keeps the size the members already hold.
  if (viewport[2] > 0 && viewport[3] > 0) {
    mWindowWidth = viewport[2];
    mWindowHeight = viewport[3];
  }
}

// The order matters: programs come before the uniforms set on them, and the texture library is
// loaded before the sprite sheets and the global resources that take textures from it.
void GraphicsSystem::Initialize() {
  SetUpEditorCamera();
  if (mHasGL) LoadShaderPrograms(mPrograms);
  // The three upload flags are set before the matching Load calls, so the libraries know whether
  // there is GL before they read anything.
  mModels.SetGpuUpload(mHasGL);
  mTextures.SetGpuUpload(mHasGL);
  mSkyboxes.SetGpuUpload(mHasGL);
  mModels.Load("Resources/Models");
  mTextures.Load("Resources/Textures");
  mSprites.CreateSheets(mTextures, mHasGL);
  LoadSpriteSheets();
  LoadAnimations2D();
  mSkyboxes.Load("Resources/Skybox");
  if (mHasGL) {
    CreateGlobalResources();
    mDebugRenderer.Initialize();
    mVideoQuad.Initialize();
    mParticleRenderer.Initialize();
    mCanvas.Initialize();
  }
  mTextRenderer.Initialize(ResourceList("fonts"), mWindowWidth, mWindowHeight, mHasGL);
  mDebugRenderer.mView = StartView();
  mDebugRenderer.mProjection = StartProjection();
  if (const Camera* editorCamera = mCameraManager.GetCamera(0)) gDebugDraw.SetCameraPosition(editorCamera->position);
  // Runs after SetUpEditorCamera, because the start value of cameraPos is read from camera 0.
  if (mHasGL) UploadStartUniforms();
  ConnectInput();
}

void GraphicsSystem::SetUpEditorCamera() {
  Camera* camera = mCameraManager.GetCamera(0);
  if (!camera) return;
  EnsureRenderTarget(0);
  camera->position = kStartEye + camera->shakeOffset;
  camera->SetMode(kCameraFreeFly);
  camera->UseGameLens();
}

namespace {

// One static vertex array with its vertex and element buffers; the array stays bound so the
// caller can describe the layout.
template <size_t VertexFloats, size_t IndexCount>
void CreateStaticGeometry(const float (&vertices)[VertexFloats], const GLuint (&indices)[IndexCount],
                          GLuint& vertexArray, GLuint& vertexBuffer, GLuint& elementBuffer) {
  // The template takes the arrays by reference, so sizeof gives their whole byte size; a pointer
  // parameter would give the size of a pointer. The screen quad's 16 floats come to 64 bytes.
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &vertexBuffer);
  // The vertex array does not record this binding itself; glVertexAttribPointer does. The caller
  // must therefore describe the layout before binding another array buffer.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
  glGenBuffers(1, &elementBuffer);
  // This binding is stored in the bound vertex array, so drawing later needs no more than
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
}

}  // namespace

void GraphicsSystem::CreateGlobalResources() {
  // Four corners of x, y in clip space followed by u, v: 16 bytes each, with u, v starting at byte
  // 8. The corner (-1, -1) takes texture coordinate (0, 0).
  const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
  // Both triangles run counter-clockwise, GL's default front face, so the quad survives the
  // back-face culling that ClearTargets turns on.
  const GLuint quadIndices[] = {0, 1, 2, 0, 2, 3};
  CreateStaticGeometry(quad, quadIndices, mScreenQuadArray, mScreenQuadBuffer, mScreenQuadElements);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));

  // Eight corners of three floats, 12 bytes apart; 0 to 3 lie at z = -1 and 4 to 7 at z = 1. Six
  // faces of two triangles give the 36 indices RenderSkybox draws.
  const float corners[] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
  const GLuint cubeIndices[] = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6, 0, 3, 4, 4, 3, 7,
                                6, 1, 5, 6, 2, 1, 3, 2, 7, 7, 2, 6, 0, 4, 1, 4, 5, 1};
  CreateStaticGeometry(corners, cubeIndices, mSkyboxArray, mSkyboxBuffer, mSkyboxElements);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<void*>(0));
  // With the array unbound, a later element buffer binding cannot replace the one recorded for the
  // skybox.
  glBindVertexArray(0);

  CreateShadowMap(mShadowMap);

  // The start-up textures stay bound on units 1 to 4.
  const char* startTextures[] = {"clothDiffuse", "clothSpecular", "clothGloss", "White"};
  // Unit n takes startTextures[n - 1], so unit 1 gets clothDiffuse and unit 4 gets White.
  for (int unit = 1; unit <= 4; ++unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    BindTexture2D(mTextures.NameOrDefault(mTextures.Find(startTextures[unit - 1])));
  }
  // Back to unit 0, which code that binds a texture without selecting a unit, such as
  // RenderDebugModels, relies on.
  glActiveTexture(GL_TEXTURE0);
}

void GraphicsSystem::UploadStartUniforms() {
  const mat4 identity;
  const Camera* editorCamera = mCameraManager.GetCamera(0);
  const vec3 eye = editorCamera ? editorCamera->position : kStartEye;
  // Uniform values belong to the program in use, so each program needs its own upload; one that
  // cannot be used is skipped.
  for (GLuint program : {mPrograms.phong, mPrograms.animatedPhong, mPrograms.pbr, mPrograms.flat, mPrograms.flash}) {
    if (!UseProgram(program)) continue;
    SetUniformMatrix("model", identity);
    SetUniformMatrix("view", StartView());
    SetUniformMatrix("projection", StartProjection());
    SetUniformVec3("cameraPos", eye);
    // A sampler uniform holds a texture unit number, not a texture name.
    SetUniformInt("diffuseMap", 0);
    SetUniformInt("shadowMap", kShadowMapUnit);
  }
  if (UseProgram(mPrograms.pbr)) {
    SetUniformInt("albedoMap", 0);
    SetUniformInt("metallicMap", 1);
    SetUniformInt("roughnessMap", 2);
  }
  LightUniforms upload;
  AppendStartLightUniforms(mLights.pointLights, upload);
  if (UseProgram(mPrograms.animatedPhong))
    for (const LightUniform& uniform : upload) SetUniform(uniform);
}

void GraphicsSystem::ConnectInput() {
  InputSystem* input = EngineInput();
  if (!input) return;
  // The callback holds this and must not outlive the system; Shutdown clears it. It resolves the
  // camera at each call, so a camera removed since the last frame is not looked up by its old id.
  // With no camera it returns false and leaves both outputs untouched.
  input->mDisplayedCamera = [this](mat4& projectionTimesView, float& nearDistance) {
    const Camera* camera = mCameraManager.GetCamera(ResolveDisplayedCamera());
    if (!camera) return false;
    // The view is applied to a point first, then the projection.
    projectionTimesView = camera->projection * camera->view;
    nearDistance = camera->nearPlane;
    return true;
  };
}

void GraphicsSystem::LateInitialize() {
  if (!mCameraManager.GetCamera(0)) LogLine("Graphics: the editor camera is missing\n");
}

void GraphicsSystem::LevelStart() { ApplyWorldSettings(); }

// Gamma is copied and the sky box name looked up here once, so a later change in gWorldSettings
// shows only after another call.
void GraphicsSystem::ApplyWorldSettings() {
  mLights.dirLight = DirLightFromWorldSettings(gWorldSettings);
  mGamma = gWorldSettings.gamma;
  mSkyboxes.mCurrent = mSkyboxes.Find(gWorldSettings.skyBox);
}

// Camera 0 is the editor's, so the display does not stay on a camera that goes with the level.
void GraphicsSystem::LevelExit() { mDisplayedCameraId = 0; }

void GraphicsSystem::LevelClear() {
  SaveSpriteSheets();
  SaveAnimations2D();
  // Lines queued by the level being cleared would otherwise still be drawn in the next frame.
  gDebugDraw.Clear();
}

void GraphicsSystem::SendMessage(Message* message) {
  if (!message || message->mMessageId != kWindowResizeMessageId) return;
  // The id test above is what makes this cast valid.
  const auto* resize = static_cast<const WindowResizeMessage*>(message);
  Resize(resize->mWidth, resize->mHeight);
}

void GraphicsSystem::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return;  // a minimised window keeps the targets it had
  mWindowWidth = width;
  mWindowHeight = height;
  mTextRenderer.Resize(width, height);
  for (auto& [id, target] : mRenderTargets) {
    // The window reports its size more than once as it opens; a target of that size stays.
    if (target.mWidth == width && target.mHeight == height) continue;
    // Qualified because the member of the same name, which takes a camera id, would hide the free
    // function. The old GL objects go before new ones are made; without GL only the size is
    // recorded.
    if (mHasGL) Framework::ReleaseRenderTarget(target);
    target.mWidth = width;
    target.mHeight = height;
    if (mHasGL) CreateRenderTarget(target, width, height);
  }
}

void GraphicsSystem::Shutdown() {
  // Cleared first, so input cannot ask for a camera while the resources are being released.
  if (InputSystem* input = EngineInput()) input->mDisplayedCamera = nullptr;
  ReleaseGlobalResources();
}

void GraphicsSystem::ReleaseGlobalResources() {
  if (mReleased) return;
  // Set before the GL test, so the body runs once whether Shutdown or the destructor gets here
  // first. mHasGL stays true afterwards, which is why GL code also tests mReleased.
  mReleased = true;
  if (!mHasGL) return;
  for (auto& [id, target] : mRenderTargets) Framework::ReleaseRenderTarget(target);
  mRenderTargets.clear();
  ReleaseShadowMap(mShadowMap);
  mDebugRenderer.Release();
  mVideoQuad.Release();
  mParticleRenderer.Release();
  mSprites.Release();
  mCanvas.Release();
  mTextRenderer.Release();
  mModels.Release();
  mTextures.Release();
  mSkyboxes.Release();
  DeleteShaderPrograms(mPrograms);
  const GLuint arrays[] = {mScreenQuadArray, mSkyboxArray};
  const GLuint buffers[] = {mScreenQuadBuffer, mScreenQuadElements, mSkyboxBuffer, mSkyboxElements};
  // GL ignores names that are 0 in these calls.
  glDeleteVertexArrays(2, arrays);
  glDeleteBuffers(4, buffers);
  mScreenQuadArray = mSkyboxArray = mScreenQuadBuffer = mScreenQuadElements = mSkyboxBuffer = mSkyboxElements = 0;
}

// ---------------------------------------------------------------- render targets and lights

RenderTarget* GraphicsSystem::GetRenderTarget(int cameraId) {
  // Null for an id without a target; unlike EnsureRenderTarget, this lookup adds nothing.
  auto found = mRenderTargets.find(cameraId);
  return found == mRenderTargets.end() ? nullptr : &found->second;
}

RenderTarget& GraphicsSystem::EnsureRenderTarget(int cameraId) {
  // try_emplace leaves an existing target alone, and inserted tells whether there is anything to
  // set up. Without GL, or after release, a new entry carries only its size.
  auto [found, inserted] = mRenderTargets.try_emplace(cameraId);
  RenderTarget& target = found->second;
  if (inserted) {
    target.mWidth = mWindowWidth;
    target.mHeight = mWindowHeight;
    if (mHasGL && !mReleased) CreateRenderTarget(target, mWindowWidth, mWindowHeight);
  }
  return target;
}

void GraphicsSystem::ReleaseRenderTarget(int cameraId) {
  auto found = mRenderTargets.find(cameraId);
  if (found == mRenderTargets.end()) return;
  if (mHasGL && !mReleased) Framework::ReleaseRenderTarget(found->second);
  mRenderTargets.erase(found);
}

void GraphicsSystem::ApplyLightUniforms(const LightUniforms& upload) {
  if (!mHasGL || mReleased) return;
  // The lit programs hold separate copies of the light uniforms, so the same list goes to each.
  // The last usable one stays in use, so a pass that follows must select its own.
  for (GLuint program : {mPrograms.phong, mPrograms.animatedPhong, mPrograms.pbr}) {
    if (!UseProgram(program)) continue;
    for (const LightUniform& uniform : upload) SetUniform(uniform);
  }
}

void GraphicsSystem::UploadLightUniforms(int cameraId) {
  const Camera* camera = mCameraManager.GetCamera(cameraId);
  if (!camera) return;
  // The member list is cleared and refilled for each camera, so its storage can serve again.
  LightUniforms& upload = mLightUpload;
  upload.clear();
  AppendCameraLightUniforms(mLights, {mLightMatrices.lightSpace, camera->view, camera->projection, camera->position},
                            upload);
  ApplyLightUniforms(upload);
  // These two take no light list but still need this camera's matrices; RenderDebugModels draws
  // with flat and sets no view of its own.
  for (GLuint program : {mPrograms.flat, mPrograms.flash}) {
    if (!UseProgram(program)) continue;
    SetUniformMatrix("view", camera->view);
    SetUniformMatrix("projection", camera->projection);
  }
}

// ---------------------------------------------------------------- debug models

void GraphicsSystem::DrawModel(const std::string& name, const vec3& position, const vec3& scale,
                               const gmath::mat3& rotation, const vec3& emissive) {
  // mDebugModelCount counts the entries in use, while the vector's size is the room. The ninth
  // model of a frame grows it from 8 to 16; EndFrame resets just the count, so later frames
  // overwrite the old entries.
  if (mDebugModelCount == int(mDebugModels.size()))
    mDebugModels.resize(mDebugModels.empty() ? 8 : mDebugModels.size() * 2);
  // The rotation is kept as a quaternion, which cannot carry scale; scale travels in its own
  // field.
  mDebugModels[size_t(mDebugModelCount++)] = {name, position, scale, gmath::QuatFromMatrix(rotation), emissive};
}

void GraphicsSystem::DrawModel(const std::string& name, const vec3& position, const vec3& scale,
                               const vec3& emissive) {
  DrawModel(name, position, scale, gmath::mat3(), emissive);
}

void GraphicsSystem::RenderDebugModels() {
  // Runs in each camera pass and leaves the queue as it is, so all cameras show the same models.
  if (mDebugModelCount == 0 || !UseProgram(mPrograms.flat)) return;
  BindTexture2D(mTextures.NameOrDefault(mTextures.Find("White")));
  SetUniformInt("diffuseMap", 0);
  for (int i = 0; i < mDebugModelCount; ++i) {
    const DrawModelEntry& entry = mDebugModels[size_t(i)];
    const Model* model = mModels.Get(mModels.Find(entry.modelName));
    // A name the library does not know is skipped and the rest are still drawn.
    if (!model) continue;
    SetUniformMatrix("model", ModelMatrix(entry.position, gmath::MatrixFromQuat(entry.rotation), entry.scale));
    SetUniformVec3("emissive", entry.emissive);
    DrawMesh(*model);
  }
}

// ---------------------------------------------------------------- the frame

void GraphicsSystem::Update(float dt) {
  // Comes before rendering because the shadow map is drawn around the focus set here.
  FollowShadowFocus();
  mSprites.StepSpriteInstances(dt);
  // Stored before rendering so that Composite shows a camera that exists.
  mDisplayedCameraId = ResolveDisplayedCamera();
  if (mHasGL) glActiveTexture(GL_TEXTURE0);
  UpdateCameras();
  if (mHasGL && !mReleased) {
    ClearTargets();
    RenderCameraViews();
    if (IsEditorState()) RenderEditorOverlay();
    if (mVideoFlag) RenderVideo();
    // The passes leave camera targets bound; what follows must draw to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, mWindowWidth, mWindowHeight);
  }
  // Comes after the camera passes, so a toggle first shows in their lines in the next frame.
  ToggleDebugLinesOnHotkey();
  if (mHasGL && !mReleased) {
    Composite();
    RenderScreenOverlay();
  }
  // Outside the GL test, so the queues are emptied without a context too and cannot grow from
  // frame to frame.
  EndFrame();
}

void GraphicsSystem::FollowShadowFocus() {
  if (!gFactory) return;
  for (Composition* object : gFactory->mObjects.Objects()) {
    // The first object with the name decides, even if it has no Transform. With no such object the
    // previous focus stays.
    if (!object || object->mName != kShadowFocusName) continue;
    if (const Transform* transform = object->GetTransform())
      mShadowFocus = transform->GetWorldPosition() + Xyz(mLights.dirLight.diffuse);
    return;
  }
}

int GraphicsSystem::ResolveDisplayedCamera() const {
  // Keeps the stored id while its camera exists, otherwise falls back to the newest. With cameras
  // 0, 2 and 5 and a stored id of 3, the answer is 5. With no camera at all it is 0, so callers
  // still test the lookup.
  if (mCameraManager.GetCamera(mDisplayedCameraId)) return mDisplayedCameraId;
  const int newest = mCameraManager.NewestCameraId();
  return newest >= 0 ? newest : 0;
}

void GraphicsSystem::UpdateCameras() {
  CameraInput frameInput;
  frameInput.deltaTime = gDeltaTime;
  // Without input the cameras still receive the frame time, so shake and mode updates go on.
  if (const InputSystem* input = EngineInput()) {
    const Input& keys = input->mInput;
    const vec3 cursor = keys.CursorClientPoint();
    frameInput.cursorX = cursor.x;
    frameInput.cursorY = cursor.y;
    // The cast reads the low 16 bits as signed, so a stored 65416 becomes -120.
    frameInput.wheelDelta = float(int16_t(keys.mWheelDelta));
    // The world-space vector from the cursor to the middle-click point; it is zero when the two
    // coincide.
    frameInput.panDelta = input->ScreenToWorld(keys.mMiddleClickClient.x, keys.mMiddleClickClient.y) -
                          input->ScreenToWorld(cursor.x, cursor.y);
    frameInput.rightHeld = keys.IsHeld(2);
    frameInput.middleTriggered = keys.IsTriggered(4);
    frameInput.middleHeld = keys.IsHeld(4);
    frameInput.ctrlHeld = keys.IsHeld(kKeyControl);
    frameInput.keyRHeld = keys.IsHeld('R');
    frameInput.keyWHeld = keys.IsHeld('W');
    frameInput.keySHeld = keys.IsHeld('S');
    frameInput.keyAHeld = keys.IsHeld('A');
    frameInput.keyDHeld = keys.IsHeld('D');
  }
  // When the windows want the mouse, the wheel and buttons are dropped, but the keys still reach
  // the camera.
  if (mWindowsWantMouse) {
    frameInput.wheelDelta = 0;
    frameInput.rightHeld = false;
    frameInput.middleTriggered = false;
    frameInput.middleHeld = false;
  }
  mCameraManager.UpdateAll(frameInput);
}

void GraphicsSystem::ClearTargets() {
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glClearColor(kClearGrey, kClearGrey, kClearGrey, 1.0f);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, mWindowWidth, mWindowHeight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const auto& [id, target] : mRenderTargets) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.mMultisampleFramebuffer);
    glViewport(0, 0, target.mWidth, target.mHeight);
    // glClear obeys the depth mask, so depth writes must be on when this runs.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
}

void GraphicsSystem::RenderCameraViews() {
  // One shadow map serves all cameras, so it is drawn once, before the first pass.
  RenderShadowMap(mShadowFocus);
  for (const auto& [id, camera] : mCameraManager.Cameras()) RenderCameraPass(id);
}

void GraphicsSystem::RenderCameraPass(int cameraId) {
  const Camera* camera = mCameraManager.GetCamera(cameraId);
  if (!camera) return;
  UploadLightUniforms(cameraId);
  const RenderTarget& target = EnsureRenderTarget(cameraId);
  // Bound after EnsureRenderTarget, which may have just created the target for a camera seen for
  // the first time.
  glBindFramebuffer(GL_FRAMEBUFFER, target.mMultisampleFramebuffer);
  glViewport(0, 0, target.mWidth, target.mHeight);
  glActiveTexture(GL_TEXTURE0);
  RenderMeshRenderers(cameraId, MeshPassMode::kShaded);
  if (mSkinnedMeshes) mSkinnedMeshes->DrawShaded();
  if (mDeformingMeshes) mDeformingMeshes->DrawDeformingShaded();
  // The sky goes in after the shaded meshes and before the transparent ones and the particles,
  // which need it already in the picture to blend over it.
  RenderSkybox(*camera);
  gDebugDraw.AddBox(kCanvasBoxMin, kCanvasBoxMax, DebugDraw::PackColor(255, 0, 255, 255));
  RenderSprites(cameraId);
  RenderTransparent();
  mParticleRenderer.Draw(camera->view, camera->projection, mTextures);
  RenderDebugModels();
  // False in the editor state, where RenderEditorOverlay draws the list once all passes have added
  // to it.
  if (DrawsDebugLines()) mDebugRenderer.Render(gDebugDraw);
  // Composite reads the resolved texture, not the multisampled buffer, so anything drawn into the
  // target later needs another resolve.
  ResolveRenderTarget(target);
}

void GraphicsSystem::RenderSkybox(const Camera& camera) {
  const GLuint cubeMap = mSkyboxes.CubeMap(mSkyboxes.mCurrent);
  // Without a cube map or a usable program the background keeps the clear colour.
  if (cubeMap == 0 || !UseProgram(mPrograms.skybox)) return;
  // The camera sits inside the cube, so its faces may be seen from behind.
  glDisable(GL_CULL_FACE);
  // The cube must leave no depth, or it could hide what is drawn after it.
  glDepthMask(GL_FALSE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
  SetUniformMatrix("view", camera.view);
  SetUniformMatrix("projection", camera.projection);
  SetUniformInt("skybox", 0);
  glBindVertexArray(mSkyboxArray);
  glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr);
  // Both states are put back for the passes that follow and for the next frame's depth clear.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void GraphicsSystem::RenderEditorOverlay() {
  const Camera* editorCamera = mCameraManager.GetCamera(0);
  const RenderTarget* target = GetRenderTarget(0);
  if (!editorCamera || !target) return;
  mDebugRenderer.mView = editorCamera->view;
  mDebugRenderer.mProjection = editorCamera->projection;
  glBindFramebuffer(GL_FRAMEBUFFER, target->mMultisampleFramebuffer);
  glViewport(0, 0, target->mWidth, target->mHeight);
  mDebugRenderer.Render(gDebugDraw);
  // Camera 0 was resolved at the end of its own pass; without this second resolve the lines would
  // not reach the window.
  ResolveRenderTarget(*target);
}

// The quad lands in whatever the last resolve left bound: camera 0's picture in the editor,
// otherwise the picture of the camera rendered last.
void GraphicsSystem::RenderVideo() { mVideoQuad.Draw(); }

void GraphicsSystem::ShowVideoFrame(int width, int height, const uint8_t* pixels) {
  // EndFrame drops the flag, so a playing video has to call this in every frame it wants shown.
  mVideoFlag = true;
  if (mHasGL && !mReleased) mVideoQuad.UploadFrame(width, height, pixels);
}

void GraphicsSystem::ToggleDebugLinesOnHotkey() {
  const InputSystem* input = EngineInput();
  if (input && input->mInput.IsTriggered(kKeyY) && input->mInput.IsHeld(kKeyControl)) mDebugLines = !mDebugLines;
}

void GraphicsSystem::Composite() {
  if (!UseProgram(mPrograms.passthrough)) return;
  glBindVertexArray(mScreenQuadArray);
  glActiveTexture(GL_TEXTURE0);
  const RenderTarget* target = GetRenderTarget(mDisplayedCameraId);
  // Without a target, texture 0 is bound, which unbinds whatever the last pass left there.
  BindTexture2D(target ? target->mResolveTexture : 0);
  SetUniformInt("renderedTexture", 0);
  // A video frame bypasses both gamma settings; otherwise they multiply, so a factor of 2 and a
  // level gamma of 1.1 give 2.2.
  SetUniformFloat("gamma", mVideoFlag ? 1.0f : mGammaFactor * mGamma);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}

void GraphicsSystem::EndFrame() {
  mTextRenderer.ClearQueue();
  mCanvas.Clear();  // also over a video frame, so nothing piles up for the first frame after it
  mDebugModelCount = 0;
  gDebugDraw.Clear();
  mPoints.clear();
  mVideoFlag = false;
}

// Tested by the camera pass and, through the query set in the constructor, by code asking whether
// lines are worth queuing.
bool GraphicsSystem::DrawsDebugLines() const { return mHasGL && !mReleased && mDebugLines && !IsEditorState(); }

bool GraphicsSystem::IsEditorState() const {
  // Without an engine this is false, so a system running alone behaves as in the game.
  return gCoreEngine && gCoreEngine->mGameStateManager.mCurrent == kStateEditor;
}

// ---------------------------------------------------------------- shadow map

}  // namespace Framework
