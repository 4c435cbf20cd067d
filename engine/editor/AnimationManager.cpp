// The Animation Manager (dialog 5): frames picked from a texture's sprite sheet become a 2D
// animation of the renderer's table. The texture combo, the frame picker, the sheet's grid,
// the picked frames, a preview, and "Save Animation".
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Console.h"
#include "editor/AnimationManagerState.h"
#include "editor/EditorDialogs.h"
#include "editor/LevelEditor.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/SpriteSheet.h"
#include "platform/VirtualKeys.h"

namespace Framework {

namespace {

// Each region needs an id of its own: two children begun under one id in the same parent would be
// drawn as one region.
constexpr ImGuiID kFramePickerId = 10;
constexpr ImGuiID kStripRegionId = 11;
constexpr ImGuiID kChosenFramesId = 12;
constexpr ImGuiID kPreviewId = 13;
const ImVec2 kFramePickerSize(710.0f, 300.0f);
const ImVec2 kStripRegionSize(710.0f, 180.0f);
const ImVec2 kChosenFramesSize(520.0f, 180.0f);
const ImVec2 kPreviewRegionSize(160.0f, 180.0f);
const ImVec2 kThumbnailSize(120.0f, 120.0f);
const ImVec2 kChosenFrameSize(68.0f, 68.0f);
const ImVec2 kPreviewSize(128.0f, 128.0f);
// Five thumbnails of 120 pixels take 600 of the picker's 710, which leaves 110 for button padding,
// spacing and the scroll bar.
constexpr int kThumbnailsPerRow = 5;
constexpr int kChosenFramesPerRow = 6;
constexpr float kFieldColumnX = 140.0f;
constexpr float kGridFieldWidth = 100.0f;
// The name field leaves room on its line for Rows and Cols inside the frame picker's width.
constexpr float kNameFieldWidth = 240.0f;

// A short name for the state that outlives the dialog, so closing and reopening it keeps the
// picked frames, the name and the preview.
AnimationManagerState& Manager = gAnimationManager;

// The GL name is widened to pointer size before the cast, because Dear ImGui carries textures as a
// pointer-sized handle.
ImTextureID ImGuiTexture(GLuint texture) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)); }

// One frame of the sheet as an image button; true when clicked.
bool FrameButton(const SpriteSheet& sheet, GLuint texture, int frame, const ImVec2& size) {
  const FrameRect rect = FrameTextureRect(sheet, frame);
  return ImGui::ImageButton(ImGuiTexture(texture), size, ImVec2(rect.uMin, rect.vMin), ImVec2(rect.uMax, rect.vMax));
}

// Row callback of the texture combo: data is the name list itself. The pointer handed back belongs
// to a string in that list, so the list must stay unchanged while the combo is drawn.
bool TextureNameAt(void* data, int index, const char** name) {
  const auto& names = *static_cast<const std::vector<std::string>*>(data);
  if (index < 0 || size_t(index) >= names.size()) return false;
  *name = names[size_t(index)].c_str();
  return true;
}

void DrawTextureCombo() {
  // Static, so the reference below has a list to bind to when there is no renderer; the combo is
  // then drawn empty.
  static const std::vector<std::string> kNoTextures;
  const std::vector<std::string>& names = gGraphics ? gGraphics->mTextures.Names() : kNoTextures;
  ImGui::TextUnformatted("Sprite Sheet : ");
  ImGui::SameLine();
  ImGui::Combo("##spritesheet", &Manager.textureChoice, TextureNameAt,
               const_cast<void*>(static_cast<const void*>(&names)), int(names.size()));
  // Must come after the combo, which writes the choice, and before the sheet is looked up: frames
  // picked from one texture mean nothing on another.
  Manager.FollowTextureChoice();
}

// The sheet's frames, five to a row; only the rows in view are built, so a fine grid stays cheap.
void DrawFramePicker(const SpriteSheet* sheet, GLuint texture) {
  ImGui::BeginChild(kFramePickerId, kFramePickerSize, true);
  if (!sheet) {
    ImGui::TextUnformatted("This texture has no sprite sheet: only DDS textures can be cut into frames.");
  } else {
    const int frames = SheetFrameCount(*sheet);
    ImGuiListClipper clipper;
    // Rounded up so that a part-filled row counts: 12 frames give (12 + 4) / 5 = 3 rows.
    clipper.Begin((frames + kThumbnailsPerRow - 1) / kThumbnailsPerRow);
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
        // The last row can be short: with 12 frames, row 2 would cover 10 to 14 but ends after 11.
        for (int frame = row * kThumbnailsPerRow; frame < frames && frame < (row + 1) * kThumbnailsPerRow; ++frame) {
          if (frame != row * kThumbnailsPerRow) ImGui::SameLine();
          // The buttons share one texture and carry no label, so the frame number is what tells
          // their ids apart.
          ImGui::PushID(frame);
          // A click past the limit of chosen frames adds nothing, as the result is not looked at.
          if (FrameButton(*sheet, texture, frame, kThumbnailSize)) Manager.ChooseFrame(frame);
          ImGui::PopID();
        }
      }
    }
  }
  ImGui::EndChild();
}

// Rows and Cols re-cut the sheet; a value outside 1 to the texture's size keeps the old grid.
void DrawGridFields(SpriteSheet& sheet) {
  // The fields edit these copies; the sheet itself changes only when SetSheetGrid accepts both
  // numbers.
  int rows = SheetRows(sheet);
  int columns = SheetColumns(sheet);
  // Continues the line of the name field, so this has to be called directly after that field is
  // drawn.
  ImGui::SameLine();
  ImGui::TextUnformatted("Rows");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(kGridFieldWidth);
  bool changed = ImGui::InputInt("##r", &rows, 1, 100);
  ImGui::SameLine();
  ImGui::TextUnformatted("Cols");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(kGridFieldWidth);
  // Joined with |= because || would skip drawing the Cols field in a frame where Rows changed.
  changed |= ImGui::InputInt("##c", &columns, 1, 100);
  if (changed && !SetSheetGrid(sheet, columns, rows))
    ConsoleLinef("[ERROR] A grid of %d x %d does not fit a %d x %d texture: the sheet keeps its frames.", columns,
                 rows, sheet.mTextureWidth, sheet.mTextureHeight);
}

void DrawNameAndSpeed(SpriteSheet* sheet) {
  ImGui::Separator();
  ImGui::TextUnformatted("Animation Name : ");
  ImGui::SameLine(kFieldColumnX);
  ImGui::SetNextItemWidth(kNameFieldWidth);
  ImGui::InputText("##animationname", Manager.animationName, sizeof Manager.animationName);
  if (sheet) DrawGridFields(*sheet);
  ImGui::TextUnformatted("FPS : ");
  ImGui::SameLine(kFieldColumnX);
  // The number is kept as typed, even zero or less; StepPreview clamps it when it works out the
  // interval.
  ImGui::InputInt("##fps", &Manager.framesPerSecond, 1, 100);
  ImGui::Text("No. frames : %d", int(Manager.chosenFrames.size()));
}

// The chosen frames, six to a row (a click removes one), and beside them the preview.
void DrawStripAndPreview(const SpriteSheet* sheet, GLuint texture) {
  ImGui::BeginChild(kStripRegionId, kStripRegionSize, false, ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::BeginChild(kChosenFramesId, kChosenFramesSize);
  // Starting at the list's size means "none clicked", a position that RemoveChosenAt ignores.
  size_t removed = Manager.chosenFrames.size();
  for (size_t position = 0; sheet && position < Manager.chosenFrames.size(); ++position) {
    if (position % kChosenFramesPerRow != 0) ImGui::SameLine();
    // The position serves as the id, since the same frame may be chosen more than once.
    ImGui::PushID(int(position));
    if (FrameButton(*sheet, texture, Manager.chosenFrames[position], kChosenFrameSize)) removed = position;
    ImGui::PopID();
  }
  // Removal waits until the loop is over, so that the list does not shift while its buttons are
  // being drawn.
  Manager.RemoveChosenAt(removed);
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild(kPreviewId, kPreviewRegionSize);
  if (sheet) {
    const FrameRect rect = FrameTextureRect(*sheet, Manager.previewFrame);
    ImGui::Image(ImGuiTexture(texture), kPreviewSize, ImVec2(rect.uMin, rect.vMin), ImVec2(rect.uMax, rect.vMax));
  } else {
    // Takes the picture's place, so the buttons below do not move when the texture has no sheet.
    ImGui::Dummy(kPreviewSize);
  }
  const bool play = ImGui::Button("Play");
  ImGui::SameLine();
  const bool stop = ImGui::Button("Stop");
  ImGui::EndChild();
  ImGui::EndChild();
  // Called once per drawn frame, pressed or not, because this call is also what moves a playing
  // preview forward.
  Manager.StepPreview(play, stop);
}

void DrawSaveConfirmation() {
  // False while the popup is closed; EndPopup may be called only after a true result.
  if (!ImGui::BeginPopupModal("Save Animation", nullptr, ImGuiWindowFlags_NoResize)) return;
  ImGui::Text("Do you wish to save animation as \"%s\"?", Manager.animationName);
  if (ImGui::Button("Confirm")) {
    // The popup closes whatever the outcome, which RegisterChosenAnimation reports on the console.
    RegisterChosenAnimation(Manager);
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

}  // namespace

void LevelEditor::AnimationManager() {
  if (!BeginDialog("Animation Manager")) return;
  DrawTextureCombo();
  SpriteSheet* sheet = gGraphics ? gGraphics->mSprites.SheetOfTexture(Manager.textureChoice) : nullptr;
  // Stays 0 without a sheet, where none of the drawing functions uses it.
  const GLuint texture = sheet && gGraphics ? gGraphics->mTextures.NameOrDefault(sheet->mTextureIndex) : 0;
  DrawFramePicker(sheet, texture);
  DrawNameAndSpeed(sheet);
  DrawStripAndPreview(sheet, texture);
  // The popup is found by its title within the current window, so it is opened here at the same
  // level where DrawSaveConfirmation begins it, outside the child regions.
  if (ImGui::Button("Save Animation")) ImGui::OpenPopup("Save Animation");
  ImGui::SameLine();
  // Only the picks go: the name, the speed and a preview already playing from its own copy are
  // left alone.
  if (ImGui::Button("Clear Animation")) Manager.chosenFrames.clear();
  ImGui::SameLine();
  const bool close = ImGui::Button("Close") || KeyTriggered(Platform::VK_ESCAPE);
  DrawSaveConfirmation();
  // Handled after the confirmation popup has ended, so that CloseCurrentPopup applies to this
  // dialog and not to the one inside it.
  if (close) {
    ImGui::CloseCurrentPopup();
    mDialogId = kDialogNone;
  }
  ImGui::EndPopup();
}

}  // namespace Framework
