// The Video Manager (dialog 6): the videos of the content folder, the picture of the one
// playing, its play time, seeking and pausing. Closing it stops the video.
#include <imgui.h>

#include <cstdint>
#include <string>

#include "core/ResourceIndex.h"
#include "editor/EditorDialogs.h"
#include "editor/LevelEditor.h"
#include "graphics/GraphicsSystem.h"
#include "platform/VirtualKeys.h"
#include "video/VideoSystem.h"

namespace Framework {

namespace {

constexpr ImGuiID kVideoListId = 50;
const ImVec2 kVideoListSize(400.0f, 240.0f);
const ImVec2 kPictureSize(320.0f, 240.0f);
constexpr float kCloseButtonX = 700.0f;
constexpr size_t kExtensionLength = 4;  // ".mp4"

// Program-wide: the field keeps its value while the manager is closed.
double SeekTime = 0.0;

// The name the video system plays a listed file by: the entry without its extension.
std::string VideoNameOfEntry(const std::string& entry) {
  return entry.size() < kExtensionLength ? entry : entry.substr(0, entry.size() - kExtensionLength);
}

void DrawVideoList(VideoSystem& video) {
  ImGui::BeginChild(kVideoListId, kVideoListSize, true);
  for (const std::string& entry : ResourceList("Video")) {
    ImGui::PushID(entry.c_str());
    if (ImGui::Selectable(entry.c_str())) video.Play(VideoNameOfEntry(entry));
    ImGui::PopID();
  }
  ImGui::EndChild();
}

void DrawPicture() {
  const GLuint texture = gGraphics ? gGraphics->mVideoQuad.mTexture : 0;
  if (texture != 0) ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), kPictureSize);
  else ImGui::Dummy(kPictureSize);  // no frame shown yet
}

}  // namespace

void LevelEditor::VideoManager() {
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove;
  if (!BeginDialog("Video Manager", kFlags)) return;
  VideoSystem* video = gVideo;
  if (video) DrawVideoList(*video);
  ImGui::SameLine();
  DrawPicture();
  ImGui::Text("Playing : %s", video ? video->Name().c_str() : "");
  ImGui::SameLine();
  ImGui::Text("Current Playtime : %.2f", video ? video->TellSeconds() : 0.0);
  ImGui::TextUnformatted("Seek : ");
  ImGui::SameLine();
  ImGui::InputDouble("##Seeker", &SeekTime, 0.0, 0.0, "%.6f");
  ImGui::SameLine();
  if (ImGui::Button("Seek") && video) video->SeekSeconds(SeekTime);
  if (ImGui::Button("Pause Video") && video) video->SetPaused(true);
  ImGui::SameLine();
  if (ImGui::Button("Unpause Video") && video) video->SetPaused(false);
  ImGui::SameLine(kCloseButtonX);
  if (ImGui::Button("Close") || KeyTriggered(Platform::VK_ESCAPE)) {
    if (video) video->Stop();
    ImGui::CloseCurrentPopup();
    mDialogId = kDialogNone;
  }
  ImGui::EndPopup();
}

}  // namespace Framework
