#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/System.h"
#include "editor/EditorConsole.h"
#include "editor/EditorPanels.h"
#include "editor/ImGuiRenderer.h"
#include "editor/TransformGizmo.h"
#include "math/gmath.h"
#include "objects/ObjectId.h"
#include "objects/UndoStack.h"

struct ImGuiContext;

namespace Framework {

class Component;
class Composition;
class Input;
struct ParsedLevel;

// Which dialog of the editor is open.
enum EditorDialog : int32_t {
  kDialogNone = 0,
  kDialogSaveFile = 1,
  kDialogLoadFile = 2,
  kDialogNewFile = 3,
  kDialogMergeFile = 4,
  kDialogAnimationManager = 5,
  kDialogVideoManager = 6,
  kDialogExit = 7,
};

inline constexpr int kDialogNameSize = 1024;
inline constexpr float kMenuBarFpsOffset = 120.0f;

// System 9: owns the program's Dear ImGui context, handles the function keys in every state,
// draws the play-test bar in state 12 and runs the whole editor frame in state 10.
class LevelEditor final : public System {
 public:
  LevelEditor();
  ~LevelEditor() override;
  LevelEditor(const LevelEditor&) = delete;
  LevelEditor& operator=(const LevelEditor&) = delete;

  void Update(float dt) override;
  void Initialize() override;      // Dear ImGui: keys and style (fonts and back-end on first use)
  void LateInitialize() override;  // the combo lists
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override {}
  std::string GetName() override { return "LevelEditor"; }
  void SendMessage(Message* message) override;
  void Shutdown() override {}

  // Feeds Dear ImGui the frame's input and starts its frame.
  void NewImGuiFrame(float dt);
  // Builds the fonts and sets up the back-end before the first editor frame.
  void PrepareFirstFrame();
  static std::string GuidToString(ObjectId id) { return ObjectIdToText(id); }

  // Level files (LevelActions.cpp). SaveLevel writes Resources/LevelData/<name>.xml and prints
  // no "[SAVED]" line itself; a refused name or a failed write gives an "[ERROR]" line.
  bool SaveLevel(const std::string& levelName);
  // True (with an "[ERROR]" line) when the level's file did not load whole into the open level.
  bool RefusesToSaveOver(const std::string& levelName);
  // Empties the level: objects and live pools, the physics broad phase, the script module's
  // level state and the queued debug lines. Also empties the selection.
  void ClearLevel();
  // The file is read before anything is cleared: one that does not parse leaves the open level
  // as it was ("[ERROR]" line). A load sets CurrentLevelName; a merge does not. A load drops
  // every undo record and a merge those of the objects it replaces (ClearLevel keeps them, for
  // the play-test return).
  bool LoadLevelFile(const std::string& levelName);
  bool MergeLevelFile(const std::string& levelName);
  // Applies a parsed level file: its objects, and its world settings to the renderer.
  void ApplyLevelFile(ParsedLevel& level);
  // Ctrl+S: saves under CurrentLevelName, or opens Save File while there is none.
  void QuickSave();

  // Play test (PlayTest.cpp).
  void StartPlayTest();       // saves the snapshot and requests state 12
  void StopPlayTest();        // requests state 10 and marks the return
  void ReturnFromPlayTest();  // the first editor frame after a stop: reloads the snapshot

  // The dialogs (LevelDialogs.cpp); each draws only while its id is open.
  void OpenDialog(int32_t dialogId);
  void SaveFileDialog();
  struct PickDialogTexts {
    const char* title;
    const char* pickedLabel;
    const char* actionButton;
    const char* confirmationTitle;
    const char* question;
  };
  void PickAndConfirmDialog(const PickDialogTexts& texts, std::string& pickedName,
                            bool (LevelEditor::*action)(const std::string&));
  void LoadFileDialog();
  void MergeFileDialog();
  void NewFileDialog();
  // File > Exit: quits once confirmed, as New, Load and Merge ask before unsaved work is lost.
  void ExitDialog();
  // The Edit menu's managers (AnimationManager.cpp, VideoManager.cpp).
  void AnimationManager();
  void VideoManager();
  // The popup a pending drop shows, chosen by the file's extension (FileDropPopup.cpp).
  void FileDropPopup(const std::string& droppedPath, bool& dropPending);
  void DrawConsole();

  // The object the inspectors show: the first selection entry, when it is a valid position.
  Composition* PrimarySelection() const;

  // The object list (ObjectList.cpp): one tree row and, when opened, its children; the item
  // getter of the archetype list.
  void DrawObjectNode(Composition& object, const std::string& filter, bool ignoreCase);
  static bool ObjectListBox(void* data, int row, const char** name);
  // The list's buttons, also reached by the Delete key and Ctrl+C.
  void CreateObjectFromList();
  void DeleteSelectedObjects();
  void CloneSelectedObjects();
  void MakeArchetypesFromSelection();
  // Viewport picking (ViewportPicking.cpp). True and the distance when the ray from origin along
  // the unit direction meets the object's box from outside.
  static bool RayHitsObject(Composition& object, const gmath::vec3& origin, const gmath::vec3& direction,
                            float& distance);
  // A point light under the cursor, in front of the nearest object the ray meets.
  ObjectId PlaceLight();
  // The inspectors (ComponentEditor.cpp).
  void DrawComponentEditor();
  void DrawArchetypeEditor();
  void DrawAddComponent();
  // Add Component: a component of the named type on the inspected object, initialised; null with
  // an "[ERROR]" line when there is no such object or it has one of that type.
  Component* AddComponentToInspected(const std::string& typeName);
  // "Delete Component": unlinks and destroys it (live or archetype pool); false for a Transform.
  bool DeleteComponent(Composition& object, Component* component, bool liveObject);
  // "Create Script": the generator with the typed name, then the field is emptied.
  void CreateScriptFromPanel();

  ObjectListState mObjectList;
  WorldSettingsPanelState mWorldSettingsPanel;
  TransformGizmo mGizmo;
  // Writes a new script's files into the script project; set by the engine's assembly once the
  // script generator is there. Until then "Create Script" reports an error.
  std::function<void(const std::string&)> mCreateScript;
  ImGuiContext* Context() const { return mImGui; }
  bool HasRenderer() const { return mRenderer.IsActive(); }

  UndoStack mUndoStack;
  int mWindowWidth = 0;
  int mWindowHeight = 0;
  std::string mDroppedFilePath;
  bool mDropPending = false;
  std::string mWorkingPath;
  int32_t mDialogId = kDialogNone;
  int32_t mArchetypeRow = 0;
  std::vector<int32_t> mSelection;  // positions in the factory's creation-order object list
  ObjectId mInspectedObject = 0;
  bool mArchetypeMode = false;
  std::string mComponentNames;  // each type name followed by a zero byte
  int32_t mComponentCount = 0;
  int32_t mComponentRow = 0;
  std::string mTagNames;  // the six tag names, each followed by a zero byte
  EditorConsole mConsole;
  bool mHidden = false;
  bool mHasWindow = false;
  bool mFirstFramePrepared = false;
  bool mResetWindowsHeld = false;  // Reset Windows was asked for in the last frame

  // The dialogs' names: the Save File field, the level chosen in Load File (it becomes
  // CurrentLevelName only when the load is confirmed) and the level chosen in Merge File.
  char mSaveName[kDialogNameSize] = {};
  std::string mLoadName;
  std::string mMergeName;

 private:
  void LoadFirstScene();
  void HandleFunctionKeys();
  void PlayTestFrame(float dt);
  void EditorFrame(float dt);
  void DrawEditorMenuBar();
  void DrawPlayTestBar();
  void RunHotkeys();
  void DrawOpenDialog();
  // Where the later panels go: each runs its part of the editor frame.
  void DrawObjectList();
  void DrawInspector();
  void DrawWorldSettings();
  void DrawProfiler();
  void EndResetWindows();
  void PickInViewport();
  void GroupSelection();
  void DrawScriptColumn();
  void DrawCameraColumn();
  void DrawObjectsTab();
  void DrawArchetypesTab();
  void ClickObjectRow(Composition& object, int32_t row, const std::string& filter, bool ignoreCase);
  void DrawComponentList(Composition& object, bool liveObject);
  void DrawComponentSection(Composition& object, Component*& component, bool liveObject);

  // The renderer's active camera (EditorCamera.cpp); nothing happens without a renderer.
  void ResetActiveCamera();
  void SetActiveCameraTarget(const gmath::vec3& target);
  // Whether the wheel and the drags of the next frame are kept from the cameras.
  void ShareMouseWithCameras(bool builtFrame);

  bool KeyTriggered(int key) const;
  bool KeyHeld(int key) const;
  const Input* EngineInput() const;
  bool TextFieldHasKeyboard() const;

  ImGuiContext* mImGui = nullptr;
  ImGuiRenderer mRenderer;
};

// The console of the running engine's level editor; null when there is none.
EditorConsole* EngineConsole();
// The running engine's level editor; null when there is none.
LevelEditor* EngineLevelEditor();

}  // namespace Framework
