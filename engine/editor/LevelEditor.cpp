#include "editor/LevelEditor.h"

#include <imgui.h>

#include <algorithm>

#include "core/Console.h"
#include "core/CoreEngine.h"
#include "core/InputSystem.h"
#include "core/ResourceIndex.h"
#include "core/Profiler.h"
#include "core/WindowSystem.h"
#include "editor/EditorGlobals.h"
#include "editor/EditorGrid.h"
#include "editor/EditorKeys.h"
#include "editor/EditorPanels.h"
#include "editor/ImGuiInput.h"
#include "editor/ImGuiSetup.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "objects/Component.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "platform/MessageCodes.h"
#include "video/VideoSystem.h"

namespace Framework {

namespace {

// F4 jumps to the first level.
constexpr int32_t kFunctionKeyLevelState = 1;
// F1 plays this video.
constexpr const char* kLoadingVideoName = "PlaneLoading";

// The registered component type names in byte order.
std::vector<std::string> RegisteredTypeNames(const ComponentRegistry& registry) {
  std::vector<std::string> names;
  for (const char* name : ComponentTypeNames)
    if (registry.IsRegistered(name)) names.emplace_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

EditorConsole* EngineConsole() {
  LevelEditor* editor = EngineLevelEditor();
  return editor ? &editor->mConsole : nullptr;
}

LevelEditor* EngineLevelEditor() { return gCoreEngine ? gCoreEngine->GetSystem<LevelEditor>(kLevelEditor) : nullptr; }

LevelEditor::LevelEditor() {
  CurrentLevelName.clear();
  ResetWindowsFlag = false;
  PlaytestReturnFlag = false;
  mUndoStack.SetConsole(&mConsole);
  SetActiveUndoStack(&mUndoStack);
  SetConsoleSink(&mConsole);
  ImGuiContext* previous = ImGui::GetCurrentContext();
  mImGui = ImGui::CreateContext();
  ImGui::SetCurrentContext(previous ? previous : mImGui);
}

LevelEditor::~LevelEditor() {
  if (ActiveUndoStack() == &mUndoStack) SetActiveUndoStack(nullptr);
  if (GetConsoleSink() == &mConsole) SetConsoleSink(nullptr);
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(mImGui);
  mRenderer.Shutdown();
  ImGui::DestroyContext(mImGui);
  ImGui::SetCurrentContext(previous == mImGui ? nullptr : previous);
}

void LevelEditor::Initialize() {
  ImGui::SetCurrentContext(mImGui);
  WindowSystem* window = gCoreEngine ? gCoreEngine->GetSystem<WindowSystem>(kWindowSystem) : nullptr;
  if (window) {
    mWindowWidth = window->mWidth;
    mWindowHeight = window->mHeight;
  }
  ImGuiIO& io = ImGui::GetIO();
  MapEditorKeys(io);
  ApplyEditorStyle(ImGui::GetStyle());
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  mHasWindow = window && window->Window();
}

// The fonts, their atlas and the back-end cost start-up time and memory a game that never opens
// the editor does not need: they are made the first time an editor frame is built.
void LevelEditor::PrepareFirstFrame() {
  if (mFirstFramePrepared) return;
  mFirstFramePrepared = true;
  LoadEditorFonts(ImGui::GetIO(), mConsole);
  // The back-end needs the window's GL context; without a window frames are built, not drawn.
  if (mHasWindow && !mRenderer.Initialize())
    mConsole.AddLog("[ERROR] The editor's OpenGL 3 renderer could not be set up; the editor draws nothing.");
}

void LevelEditor::LateInitialize() {
  mComponentNames.clear();
  mComponentCount = 0;
  if (gFactory) {
    const std::vector<std::string> names = RegisteredTypeNames(gFactory->mRegistry);
    for (const std::string& name : names) mComponentNames.append(name).push_back('\0');
    mComponentCount = int32_t(names.size());
  }
  LoadFirstScene();
  mTagNames.clear();
  for (const char* tag : kObjectTagNames) mTagNames.append(tag).push_back('\0');
}

// The first scene file the resource index lists adds its objects to the renderer's models.
void LevelEditor::LoadFirstScene() {
  const std::vector<std::string>& scenes = ResourceList("Scenes");
  if (!gGraphics || scenes.empty()) return;
  std::vector<gmath::vec3> centres;
  std::vector<int> modelIndices;
  gGraphics->LoadSceneModels("Resources/Scenes/" + scenes.front(), centres, modelIndices);
}

void LevelEditor::SendMessage(Message* message) {
  if (!message) return;
  if (message->mMessageId == kWindowMessageId) {
    const auto* window = static_cast<const WindowMessage*>(message);
    if (window->mMessage == Platform::WM_SIZE) {
      mWindowWidth = Platform::LowWord(window->mLParam);
      mWindowHeight = Platform::HighWord(window->mLParam);
      return;
    }
    ImGui::SetCurrentContext(mImGui);
    FeedImGuiWindowMessage(ImGui::GetIO(), window->mMessage, window->mWParam);
  } else if (message->mMessageId == kWindowResizeMessageId) {
    const auto* resize = static_cast<const WindowResizeMessage*>(message);
    mWindowWidth = resize->mWidth;
    mWindowHeight = resize->mHeight;
  } else if (message->mMessageId == kFileDropMessageId) {
    const auto* drop = static_cast<const FileDropMessage*>(message);
    mConsole.AddLog("Dropped file : %s", drop->mPath.c_str());
    mDroppedFilePath = drop->mPath;
    mDropPending = true;
  }
}

const Input* LevelEditor::EngineInput() const {
  InputSystem* input = gCoreEngine ? gCoreEngine->GetSystem<InputSystem>(kInputSystem) : nullptr;
  return input ? &input->mInput : nullptr;
}

bool LevelEditor::KeyTriggered(int key) const {
  const Input* input = EngineInput();
  return input && input->IsTriggered(key);
}

bool LevelEditor::KeyHeld(int key) const {
  // Down now, also in the frame it went down: Ctrl and S pressed together still save.
  const Input* input = EngineInput();
  return input && (input->IsHeld(key) || input->IsTriggered(key));
}

bool LevelEditor::TextFieldHasKeyboard() const { return ImGui::GetIO().WantTextInput; }

void LevelEditor::NewImGuiFrame(float dt) {
  PrepareFirstFrame();
  ImGuiIO& io = ImGui::GetIO();
  const Input* input = EngineInput();
  ImGuiFrameInput frame;
  if (input) frame = FrameInputFrom(*input, float(mWindowWidth), float(mWindowHeight), dt);
  frame.displayWidth = float(mWindowWidth);
  frame.displayHeight = float(mWindowHeight);
  frame.deltaTime = dt;
  ApplyFrameInput(io, frame);
  ImGui::NewFrame();
}

void LevelEditor::Update(float dt) {
  ImGui::SetCurrentContext(mImGui);
  HandleFunctionKeys();
  const int32_t state = gCoreEngine ? gCoreEngine->mGameStateManager.mCurrent : 0;
  const bool buildsFrame = !mHidden && gCoreEngine && (state == kStatePlayTest || state == kStateEditor);
  if (buildsFrame && state == kStatePlayTest) PlayTestFrame(dt);
  else if (buildsFrame) EditorFrame(dt);
  ShareMouseWithCameras(buildsFrame);
}

void LevelEditor::HandleFunctionKeys() {
  if (KeyTriggered(kKeyF2)) mHidden = !mHidden;
  if (mHidden || !gCoreEngine) return;
  if (VideoSystem* video = gCoreEngine->GetSystem<VideoSystem>(kVideoSystem)) {
    if (KeyTriggered(kKeyF1)) video->Play(kLoadingVideoName);
    if (KeyTriggered(kKeyF3)) video->SetPaused(true);
  }
  if (KeyTriggered(kKeyF11)) {
    if (WindowSystem* window = gCoreEngine->GetSystem<WindowSystem>(kWindowSystem)) window->ToggleFullScreen();
  }
  if (KeyTriggered(kKeyF3)) gCoreEngine->mGameStateManager.mNext = kStateEditor;
  else if (KeyTriggered(kKeyF4)) gCoreEngine->mGameStateManager.mNext = kFunctionKeyLevelState;
}

void LevelEditor::PlayTestFrame(float dt) {
  NewImGuiFrame(dt);
  DrawPlayTestBar();
  DrawConsole();
  mRenderer.Render();
}

void LevelEditor::EditorFrame(float dt) {
  ReturnFromPlayTest();
  QueueEditorGrid(gDebugDraw);
  NewImGuiFrame(dt);
  // The Ctrl state comes from the input system's held keys (NewImGuiFrame sets it).
  DrawProfiler();
  RunHotkeys();
  DrawEditorMenuBar();
  DrawObjectList();
  DrawInspector();
  DrawOpenDialog();
  DrawWorldSettings();
  DrawConsole();
  // After the windows: a window that reappears (back from a play test) in the frame a modal
  // first opens trips Dear ImGui's focus rules, so the import popup opens once they are up.
  if (mDropPending) FileDropPopup(mDroppedFilePath, mDropPending);
  PickInViewport();
  mRenderer.Render();
  EndResetWindows();
}

// File > Reset Windows raises the flag while the menu bar is drawn, after the profiler: it stays
// up to the end of the next frame, so that every window goes home.
void LevelEditor::EndResetWindows() {
  if (!ResetWindowsFlag) return;
  if (mResetWindowsHeld) ResetWindowsFlag = false;
  mResetWindowsHeld = !mResetWindowsHeld;
}

// The profiler's home is the free view's top left corner; it keeps to the room left of the camera
// picture's home and above the console, scrolling what does not fit. Its rows are taller than
// that room even at 1920 x 1080, so it opens collapsed there.
void LevelEditor::DrawProfiler() {
  const FreeView room = FreeViewRoom(float(mWindowWidth), float(mWindowHeight));
  ProfilerPlacement placement;
  placement.left = room.left;
  placement.top = room.top;
  placement.maxWidth = room.right - kCameraWindowWidth - kWindowGap - room.left;
  placement.maxHeight = room.bottom - room.top;
  placement.returnHome = ResetWindowsFlag;
  placement.openCollapsed = placement.maxHeight < kProfilerRowsHeight;
  DrawProfilerWindow(placement);
}

void LevelEditor::DrawConsole() {
  const float width = float(mWindowWidth);
  const float height = float(mWindowHeight);
  // The console's home: under the 3D view, across 70% of the width.
  const ImGuiCond placement = ResetWindowsFlag ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
  ImGui::SetNextWindowPos(ImVec2(0.0f, ConsoleTop(height)), placement, ImVec2(0.0f, 0.0f));
  mConsole.Draw(width, height);
}

Composition* LevelEditor::PrimarySelection() const {
  if (mSelection.empty() || !gFactory) return nullptr;
  const std::vector<Composition*>& objects = gFactory->mObjects.Objects();
  const int32_t position = mSelection.front();
  if (position < 0 || size_t(position) >= objects.size()) return nullptr;
  return objects[size_t(position)];
}

}  // namespace Framework
