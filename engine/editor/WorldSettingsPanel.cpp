// The "World Settings" window: physics switches and gravity, the sun, gamma and sky box, the
// new-script field and the editor camera's options, written straight into their systems.
#include <imgui.h>

#include <cmath>

#include "editor/EditorGlobals.h"
#include "editor/LevelEditor.h"
#include "graphics/GraphicsSystem.h"
#include "objects/WorldSettings.h"
#include "physics/PhysicsSystem.h"

namespace Framework {

namespace {

// Width of one column's bordered region. The total below counts 20 more for each column and takes
// 16 off at the end: 4 * 260 - 16 = 1024.
constexpr float kColumnWidth = 240.0f;
// Its four columns keep their width in the narrower home beside the console: the window scrolls
// sideways to them.
constexpr float kColumnsWidth = 4.0f * (kColumnWidth + 20.0f) - 16.0f;
constexpr float kCheckboxColumn = 120.0f;
constexpr float kLightDragSpeed = 0.01f;
constexpr float kGammaDragSpeed = 0.1f;
constexpr float kMinGamma = 1.0f;
constexpr float kMaxGamma = 5.0f;
// The index is the value handed to Camera::SetMode, so the order must match CameraMode: 0 is
// kCameraOrbit and 1 is kCameraFreeFly. kCameraFixed, 2, has no entry.
constexpr const char* kCameraModeItems[] = {"Orbit", "FPS"};

void LabeledCheckbox(const char* label, bool& value) {
  ImGui::Text("%s", label);
  ImGui::SameLine(kCheckboxColumn);
  // The "##" prefix hides the text, which is already drawn on the left, but still makes the ID
  // from it, so labels within one column must differ.
  ImGui::Checkbox((std::string("##") + label).c_str(), &value);
}

// A title and the bordered region under it; the caller ends the region.
void BeginColumn(const char* title, int childId) {
  // The child ID must be different for each column; the four callers pass 4 to 7. The region takes
  // the height left under the title, less one item spacing.
  ImGui::Text("%s", title);
  ImGui::BeginChild(ImGuiID(childId), ImVec2(kColumnWidth, ImGui::GetContentRegionAvail().y -
                                                               ImGui::GetStyle().ItemSpacing.y),
                    true);
}

// Each column calls this even when its system is missing, since BeginColumn has already opened the
// child region and the next column must still land in its own place.
void EndColumn() {
  ImGui::EndChild();
  ImGui::NextColumn();
}

// A labelled three-float field over the first three components; true when edited.
bool LightRow(const char* label, const char* id, gmath::vec4& value, float minimum, float maximum) {
  ImGui::Text("%s", label);
  ImGui::SameLine();
  // Hands ImGui the address of x as an array of three floats, so x, y and z must lie next to each
  // other in vec4. The fourth component is never edited.
  return ImGui::DragFloat3(id, &value.x, kLightDragSpeed, minimum, maximum);
}

void PhysicsColumn() {
  BeginColumn("Physics System", 4);
  // The widgets edit the physics system's fields in place, so a change counts at once and the
  // boxes also show values set elsewhere.
  if (PhysicsSystem* physics = gPhysics) {
    LabeledCheckbox("Activate Physics (P)", physics->mPhysicsActive);
    LabeledCheckbox("Activate Debug Draw (I)", physics->mDrawShapes);
    LabeledCheckbox("Activate Debug Draw Dynamic Tree(U)", physics->mDrawTree);
    ImGui::Text("Dynamic Tree Debug Draw:");
    ImGui::SameLine();
    // Equal minimum and maximum, here 0 and 0, tell ImGui to apply no limits; the gravity field
    // below does the same.
    ImGui::DragInt("##dynamicdebug", &physics->mTreeDrawDepth, 1.0f, 0, 0, "%d");
    ImGui::Text("World Gracity Scale:");
    ImGui::SameLine();
    ImGui::DragFloat("##worldgravityscale", &physics->mWorldGravity, 1.0f, 0.0f, 0.0f, "%.3f");
  }
  EndColumn();
}

// The level's settings follow each edit, so that a save writes what the renderer shows.
void LightColumn(GraphicsSystem* graphics) {
  BeginColumn("Light System", 5);
  if (graphics) {
    // A reference, so each row changes the renderer's light directly. The copy into gWorldSettings
    // happens only on a frame with an edit and takes the whole vector, fourth component included.
    DirectionalLight& sun = graphics->mLights.dirLight;
    if (LightRow("Direction", "##direction", sun.direction, -1.0f, 1.0f)) gWorldSettings.direction = sun.direction;
    if (LightRow("Ambient", "##ambient", sun.ambient, 0.0f, 1.0f)) gWorldSettings.ambient = sun.ambient;
    if (LightRow("Diffuse", "##diffuse", sun.diffuse, 0.0f, 1.0f)) gWorldSettings.diffuse = sun.diffuse;
    if (LightRow("Specular", "##specular", sun.specular, 0.0f, 1.0f)) gWorldSettings.specular = sun.specular;
    ImGui::Text("Gamma");
    ImGui::SameLine();
    float gamma = graphics->mGamma;
    if (ImGui::DragFloat("##gamma", &gamma, kGammaDragSpeed, kMinGamma, kMaxGamma, "%.3f")) {
      graphics->mGamma = gamma;
      gWorldSettings.gamma = gamma;
    }
    ImGui::Text("Camera Position");
    gmath::vec3 position;
    if (const Camera* camera = graphics->mCameraManager.GetCamera(0)) position = camera->position;
    ImGui::DragFloat3("##campos", &position.x, 1.0f);
    SkyboxLibrary& skyboxes = graphics->mSkyboxes;
    const std::vector<std::string>& names = skyboxes.Names();
    // The current index may be negative or past the end of the names; the combo then shows an
    // empty text and no entry is marked.
    const char* shown = skyboxes.mCurrent >= 0 && size_t(skyboxes.mCurrent) < names.size()
                            ? names[size_t(skyboxes.mCurrent)].c_str()
                            : "";
    if (ImGui::BeginCombo("##skybox", shown)) {
      for (size_t index = 0; index < names.size(); ++index) {
        if (ImGui::Selectable(names[index].c_str(), int(index) == skyboxes.mCurrent)) {
          skyboxes.mCurrent = int(index);
          // The settings store the sky box by name while the library keeps an index, so both are
          // set together.
          gWorldSettings.skyBox = names[index];
        }
      }
      ImGui::EndCombo();
    }
  }
  EndColumn();
}

}  // namespace

void LevelEditor::DrawWorldSettings() {
  // Home: beside the console, in the rest of its row, where File > Reset Windows brings it back.
  // Without a saved layout it opens there too, clear of the 3D view and the console.
  const float top = ConsoleTop(float(mWindowHeight));
  // Rounded down to a whole pixel. The width below is taken from this same value, so the right
  // edge meets the window's edge exactly.
  const float left = std::floor(float(mWindowWidth) * kConsoleWidthShare);
  // Always overrides a window the user has moved, but only while the reset flag is set. Otherwise
  // FirstUseEver leaves the user's own placement alone.
  const ImGuiCond placement = ResetWindowsFlag ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
  ImGui::SetNextWindowPos(ImVec2(left, top), placement, ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(float(mWindowWidth) - left, float(mWindowHeight) - top), placement);
  ImGui::SetNextWindowContentSize(ImVec2(kColumnsWidth, 0.0f));
  // False means the window is collapsed or clipped away, so the columns are skipped, but End must
  // still be called.
  if (!ImGui::Begin("World Settings", nullptr, ImGuiWindowFlags_HorizontalScrollbar)) {
    ImGui::End();
    return;
  }
  ImGui::Columns(4, nullptr, true);
  // The call order is the order on screen from left to right, because each column finishes by
  // moving to the next one.
  PhysicsColumn();
  LightColumn(gGraphics);
  DrawScriptColumn();
  DrawCameraColumn();
  // Back to one column before End, to close the column set opened above.
  ImGui::Columns(1);
  ImGui::End();
}

void LevelEditor::DrawScriptColumn() {
  WorldSettingsPanelState& panel = mWorldSettingsPanel;
  BeginColumn("Script", 6);
  ImGui::Text("New Script Name :");
  ImGui::SameLine();
  ImGui::InputText("##NewScriptName", panel.newScriptName, sizeof panel.newScriptName);
  if (ImGui::Button("Create Script")) CreateScriptFromPanel();
  EndColumn();
}

void LevelEditor::CreateScriptFromPanel() {
  WorldSettingsPanelState& panel = mWorldSettingsPanel;
  if (mCreateScript)
    mCreateScript(panel.newScriptName);
  else
    mConsole.AddLog("[ERROR] Script \"%s\" was not created: this build has no script generator.", panel.newScriptName);
  // Emptied on both paths, and only after the callback or the log has read the buffer.
  panel.newScriptName[0] = '\0';
}

void LevelEditor::DrawCameraColumn() {
  WorldSettingsPanelState& panel = mWorldSettingsPanel;
  BeginColumn("Camera", 7);
  if (gGraphics) {
    CameraManager& cameras = gGraphics->mCameraManager;
    ImGui::Text("World Forward");
    ImGui::SameLine();
    // Edited through a local copy, so the change goes through SetWorldForward and only when the
    // box is clicked.
    bool worldForward = cameras.WorldForward();
    if (ImGui::Checkbox("##toggle", &worldForward)) cameras.SetWorldForward(worldForward);
    ImGui::Text("Camera Mode");
    ImGui::SameLine();
    ImGui::Combo("##cameramode", &panel.cameraModeChoice, kCameraModeItems, IM_ARRAYSIZE(kCameraModeItems));
    if (Camera* camera = cameras.GetCamera(cameras.ActiveCameraId())) {
      // The speed is taken from a camera just once; from then on the panel's value is written to
      // the active camera on every drawn frame. If 300 is taken and dragged to 320, a camera that
      // becomes active later gets 320 too.
      if (!panel.cameraSpeedTaken) {
        panel.cameraSpeed = camera->speed;
        panel.cameraSpeedTaken = true;
      }
      ImGui::Text("Camera Speed");
      ImGui::SameLine();
      ImGui::DragFloat("##CameraSpeed", &panel.cameraSpeed, 1.0f, 0.0f, 0.0f, "%.3f");
      camera->speed = panel.cameraSpeed;
      // The comparison keeps SetMode from running on every frame. It also carries the choice over
      // to a newly active camera, so one in kCameraFixed is switched once Orbit or FPS has been
      // picked.
      if (panel.cameraModeChoice != camera->mode) camera->SetMode(panel.cameraModeChoice);
    }
  }
  EndColumn();
}

}  // namespace Framework
