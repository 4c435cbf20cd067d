/*
 * Ties an object to its deformation instance in the animation system and moves playback settings
 * between level files, clones and that instance. Deserialize and the copy constructor only fill
 * the saved settings; Initialize, which has to run after them, obtains the instance, looks up the
 * texture and applies what was saved. The loaded flag marks settings still waiting, and until an
 * instance is ready a save writes those back unchanged. Script calls and inspector setters for
 * playback go through ReadyInstance and change nothing when it returns null.
 */
#include "animation/DeformativeMeshRenderer.h"

#include "animation/AnimationSystem.h"
#include "animation/Deformation.h"
#include "graphics/GraphicsSystem.h"
#include "objects/Serializer.h"

namespace Framework {
namespace {

// Stands for "no name" in level files and matches the defaults of DeformativeMeshSettings, so a
// default-built renderer counts as having no mesh.
constexpr const char* kNoName = "NULL";

// Gives an empty string for an index outside the library or when there is no graphics system.
std::string TextureNameAt(int index) {
  if (!gGraphics) return std::string();
  const auto& names = gGraphics->mTextures.Names();
  return index >= 0 && index < int(names.size()) ? names[size_t(index)] : std::string();
}

// Returns the old value so that an inspector setter can hand it back for undo. Both arguments must
// have exactly the same type, or T cannot be deduced.
template <typename T>
T Exchange(T& field, T value) {
  T replaced = field;
  field = value;
  return replaced;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

DeformativeMeshRenderer::DeformativeMeshRenderer(const DeformativeMeshRenderer& source)
    : IDeformativeMeshRenderer(source),
      diffuseTexture(source.diffuseTexture),
      MeshName(source.MeshName),
      savedTexture(source.savedTexture) {
  // The source's playback is copied now rather than read through its instance later, so the
  // clone does not depend on the source outliving its Initialize.
  saved = source.CurrentSettings();
  // A source without a mesh leaves nothing for Initialize to apply.
  loaded = saved.MeshName != kNoName;
}

DeformativeMeshRenderer::~DeformativeMeshRenderer() {
  // The instance is owned by the animation system and erased by owner id. A renderer that never
  // obtained one erases nothing.
  if (instance && gAnimation) gAnimation->EraseDeformationInstance(mOwner);
}

void DeformativeMeshRenderer::Initialize() {
  // A second call keeps the existing instance. Without an animation system the method stops here
  // with the saved settings and texture name untouched, so a save still writes them.
  if (!instance) {
    if (!gAnimation) return;
    instance = gAnimation->CreateDeformationInstance(mOwner);
  }
  ResolveSavedTexture();
  if (loaded && saved.MeshName != kNoName) ApplySaved();
}

void DeformativeMeshRenderer::ResolveSavedTexture() {
  if (savedTexture.empty() || !gGraphics) return;
  const int index = gGraphics->mTextures.Find(savedTexture);
  if (index < 0) return;  // the library lacks it: texture 0 is drawn and the name is kept
  // Once found, the index alone identifies the texture; clearing the name makes DiffuseTextureName
  // look it up from the index.
  diffuseTexture = index;
  savedTexture.clear();
}

// Needs a non-null instance, which Initialize ensures. The order matters: SetMesh clears the
// loaded flag and overwrites deformationName, so both are set again after it, and a deformation
// has to be selected before ReadyInstance can succeed and playback can be written.
void DeformativeMeshRenderer::ApplySaved() {
  SetMesh(saved.MeshName);
  loaded = true;  // until the saved playback is applied whole
  if (!instance->set) return;  // an unknown mesh keeps its settings for saving
  deformationName = saved.DeformationName;
  instance->SelectDeformation(deformationName);
  if (!ReadyInstance()) return;  // so does a deformation the mesh lacks
  instance->Seek(saved.DeformationTime);
  instance->speed = saved.DeformationPlayBackSpeed;
  instance->paused = saved.DeformationPauseStatus;
  instance->loop = saved.DeformationLoopStatus;
  loaded = false;
}

DeformationInstance* DeformativeMeshRenderer::ReadyInstance() const {
  return instance && instance->Ready() ? instance : nullptr;
}

// ---------------------------------------------------------------- saving

std::string DeformativeMeshRenderer::DiffuseTextureName() const {
  // A name still waiting wins over the index, so saving a level whose texture is missing keeps
  // that name instead of writing the one at the current index.
  return savedTexture.empty() ? TextureNameAt(diffuseTexture) : savedTexture;
}

// A ready instance supplies live values. Otherwise waiting settings come back as read: a level
// naming an unknown mesh with time 2.5 is saved with 2.5 again. With neither, only the two names
// are filled in and playback stays at time 0 and speed 1.
DeformativeMeshSettings DeformativeMeshRenderer::CurrentSettings() const {
  const DeformationInstance* ready = ReadyInstance();
  if (!ready) {
    if (loaded) return saved;
    DeformativeMeshSettings settings;
    settings.MeshName = MeshName;
    settings.DeformationName = deformationName;
    return settings;
  }
  DeformativeMeshSettings settings;
  settings.MeshName = MeshName;
  settings.DeformationName = deformationName;
  settings.DeformationTime = ready->time;
  settings.DeformationPlayBackSpeed = ready->speed;
  settings.DeformationPauseStatus = ready->paused;
  settings.DeformationLoopStatus = ready->loop;
  return settings;
}

// The reads in Deserialize take no key, so the order of the writes here must match the order of
// the reads there.
void DeformativeMeshRenderer::Serialize(Serializer& serializer) {
  const DeformativeMeshSettings settings = CurrentSettings();
  serializer.WriteString("texture", DiffuseTextureName());
  serializer.WriteFloat("roughness", roughness);
  serializer.WriteString("MeshName", settings.MeshName);
  // The five playback values are left out when there is no mesh, and Deserialize skips the same
  // five; changing one side alone would shift the values read after them.
  if (settings.MeshName != kNoName) {
    serializer.WriteString("DeformationName", settings.DeformationName);
    serializer.WriteFloat("DeformationTime", settings.DeformationTime);
    serializer.WriteFloat("DeformationPlayBackSpeed", settings.DeformationPlayBackSpeed);
    serializer.WriteBool("DeformationPauseStatus", &settings.DeformationPauseStatus);
    serializer.WriteBool("DeformationLoopStatus", &settings.DeformationLoopStatus);
  }
  serializer.WriteVec3("Emissive", Emissive.x, Emissive.y, Emissive.z);
}

void DeformativeMeshRenderer::Deserialize(Serializer& serializer) {
  serializer.ReadString(savedTexture);
  // With the name cleared, ResolveSavedTexture leaves the current texture index alone.
  if (savedTexture == kNoName) savedTexture.clear();
  serializer.ReadFloat(roughness);
  // Starts from defaults so that a record without a mesh does not keep playback values from an
  // earlier read.
  saved = DeformativeMeshSettings{};
  serializer.ReadString(saved.MeshName);
  if (saved.MeshName != kNoName) {
    serializer.ReadString(saved.DeformationName);
    serializer.ReadFloat(saved.DeformationTime);
    serializer.ReadFloat(saved.DeformationPlayBackSpeed);
    serializer.ReadBool(saved.DeformationPauseStatus);
    serializer.ReadBool(saved.DeformationLoopStatus);
  }
  // Set even when the mesh is "NULL"; Initialize checks the name as well and then applies nothing.
  loaded = true;
  serializer.ReadVec3(Emissive.x, Emissive.y, Emissive.z);
}

// ---------------------------------------------------------------- script interface

std::vector<std::string> DeformativeMeshRenderer::GetMeshList() {
  return gAnimation ? gAnimation->deformations.MeshList() : std::vector<std::string>{};
}

std::vector<std::string> DeformativeMeshRenderer::GetDeformationList() {
  const DeformationInstance* ready = ReadyInstance();
  return ready ? ready->GetDeformationList() : std::vector<std::string>{};
}

// Does nothing before Initialize has obtained an instance. Choosing a mesh drops any settings
// still waiting, which is why ApplySaved raises the flag again afterwards.
void DeformativeMeshRenderer::SetMesh(const std::string& name) {
  if (!instance || !gAnimation) return;
  MeshName = name;
  gAnimation->deformations.AttachMesh(*instance, name, nullptr, nullptr, nullptr);
  // Takes over whatever name the instance holds after the attach, so the component and the
  // instance agree.
  deformationName = instance->deformationName;
  loaded = false;
}

void DeformativeMeshRenderer::SetDeformation(const std::string& name) {
  if (DeformationInstance* ready = ReadyInstance()) {
    deformationName = name;
    ready->SelectDeformation(name);
  }
}

// Returns to the start at normal speed, keeping the selected deformation and the pause and loop
// flags. The frame pair and the time describe one position and are reset together, before Upload
// runs.
void DeformativeMeshRenderer::ResetDeformation() {
  if (DeformationInstance* ready = ReadyInstance()) {
    ready->speed = 1.0f;
    ready->frame = 0;
    ready->nextFrame = 1;
    ready->time = 0.0f;
    ready->Upload();
  }
}

// The reference is only read; its type is fixed by the script interface.
void DeformativeMeshRenderer::SetDeformationSpeed(float& value) {
  if (DeformationInstance* ready = ReadyInstance()) ready->speed = value;
}
void DeformativeMeshRenderer::ResetDeformationSpeed() {
  if (DeformationInstance* ready = ReadyInstance()) ready->speed = 1.0f;
}
void DeformativeMeshRenderer::SetDeformationTime(float& time) {
  if (DeformationInstance* ready = ReadyInstance()) ready->Seek(time);
}
void DeformativeMeshRenderer::PauseDeformation() {
  if (DeformationInstance* ready = ReadyInstance()) ready->paused = true;
}
void DeformativeMeshRenderer::ResumeDeformation() {
  if (DeformationInstance* ready = ReadyInstance()) ready->paused = false;
}
void DeformativeMeshRenderer::EnableDeformationLoop() {
  if (DeformationInstance* ready = ReadyInstance()) ready->loop = true;
}
void DeformativeMeshRenderer::DisableDeformationLoop() {
  if (DeformationInstance* ready = ReadyInstance()) ready->loop = false;
}

bool DeformativeMeshRenderer::IsDeformationFinished() {
  const DeformationInstance* ready = ReadyInstance();
  return ready && ready->IsFinished();
}

float DeformativeMeshRenderer::GetDeformationDuration() {
  const DeformationInstance* ready = ReadyInstance();
  return ready ? ready->Duration() : 0.0f;
}

float DeformativeMeshRenderer::GetDeformationTime() {
  const DeformationInstance* ready = ReadyInstance();
  return ready ? ready->time : 0.0f;
}

// ---------------------------------------------------------------- inspector setters

int DeformativeMeshRenderer::SetDiffuseTexture(int index) {
  // A waiting name would otherwise still be what gets saved, and a later Initialize could replace
  // the chosen index with it.
  savedTexture.clear();
  return Exchange(diffuseTexture, index);
}
float DeformativeMeshRenderer::SetRoughness(float value) { return Exchange(roughness, value); }
gmath::vec3 DeformativeMeshRenderer::ReplaceEmissive(gmath::vec3 value) { return Exchange(Emissive, value); }
bool DeformativeMeshRenderer::SetHighlight(bool value) { return Exchange(highlight, value); }

// The old name is copied first because SetMesh overwrites MeshName. Only the name is returned, not
// the playback position or speed.
std::string DeformativeMeshRenderer::ReplaceMesh(std::string name) {
  std::string replaced = MeshName;
  SetMesh(name);
  return replaced;
}

std::string DeformativeMeshRenderer::ReplaceDeformation(std::string name) {
  std::string replaced = deformationName;
  SetDeformation(name);
  return replaced;
}

// Without a ready instance the new value itself is returned, as if it had been there already.
// SetLooping and SetPlaybackSpeed do the same: with a live speed of 0.5, setting 1.0 returns 0.5,
// and with nothing ready it returns 1.0.
bool DeformativeMeshRenderer::SetPaused(bool value) {
  DeformationInstance* ready = ReadyInstance();
  return ready ? Exchange(ready->paused, value) : value;
}
bool DeformativeMeshRenderer::SetLooping(bool value) {
  DeformationInstance* ready = ReadyInstance();
  return ready ? Exchange(ready->loop, value) : value;
}
float DeformativeMeshRenderer::SetPlaybackSpeed(float value) {
  DeformationInstance* ready = ReadyInstance();
  return ready ? Exchange(ready->speed, value) : value;
}

}  // namespace Framework
