/*
 * Ties a game object to a skinned character: it keeps the material, asks the animation system for
 * a controller and passes script and editor calls on to it. Deserialize or a copy only fills the
 * saved settings and marks them as waiting; Initialize then applies texture, character, clip and
 * deformation, in that order. CurrentSettings runs the other way, laying live playback over the
 * saved record for Serialize and for clones. Most calls reach their target through BoundController
 * or ModelDeformation, whose null result turns a setter into a no-op and a getter into a default
 * answer.
 */
#include "animation/AnimatedMeshRenderer.h"

#include <algorithm>

#include "animation/AnimationConstants.h"
#include "animation/AnimationController.h"
#include "animation/AnimationSystem.h"
#include "animation/Deformation.h"
#include "animation/SkinTable.h"
#include "core/Logger.h"
#include "graphics/GraphicsSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"

namespace Framework {
namespace {

// Stands for "no character" and "no texture" in a saved record; WriteSettings and ReadSettings
// both end the record at a character of this name.
constexpr const char* kNoName = "NULL";

// Without a graphics system the answer is -1, which callers handle like a name the texture library
// lacks.
int FindTexture(const std::string& name) { return gGraphics ? gGraphics->mTextures.Find(name) : -1; }

// The reverse of FindTexture; an index outside the list gives an empty name instead of reading
// past its ends.
std::string TextureNameAt(int index) {
  if (!gGraphics) return std::string();
  const auto& names = gGraphics->mTextures.Names();
  return index >= 0 && index < int(names.size()) ? names[size_t(index)] : std::string();
}

// A clip saved during a blend ("Walk.Blend.To.Run") resumes in the clip it was blending into.
std::string PlayableClipName(const std::string& saved) {
  // The last join counts, since blending out of a blend chains names:
  // "Walk.Blend.To.Run.Blend.To.Jump" gives "Jump". For "Walk.Blend.To.Run" the join is at 4 and
  // ten characters long, so the name starts at 14.
  const size_t join = saved.rfind(kBlendNameJoin);
  return join == std::string::npos ? saved : saved.substr(join + std::string(kBlendNameJoin).size());
}

// Seek only picks the pair, and only up to where forward play ends; the saved time is restored
// inside the pair too, and a time in the last pair, which only backward play reaches, selects it.
void RestoreClipTime(AnimationController& controller, float time) {
  // A clip must be playing here. Play refuses clips with fewer than two keys, so back() and the
  // last pair exist.
  const auto& keys = controller.Clip()->keys;
  const float restored = std::clamp(time, 0.0f, keys.back().time);
  // With keys at 0, 1, 2 and 3 s forward play ends at 2 s, so a saved 2.5 s takes keys 2 and 3
  // with an offset of 0.5 s.
  if (restored > controller.ClipDuration()) {
    controller.keyA = int(keys.size()) - 2;
    controller.keyB = int(keys.size()) - 1;
    controller.segmentLength = keys.back().time - keys[size_t(controller.keyA)].time;
  }
  // The offset counts from the pair's first key: for a saved 1.4 s with those same keys, Seek has
  // picked keys 1 and 2, and 0.4 s remains.
  controller.segmentTime = restored - keys[size_t(controller.keyA)].time;
}

// Stores the new value and hands back the old one, which is what the inspector setters must return
// for undo.
template <typename T>
T Exchange(T& field, T value) {
  T replaced = field;
  field = value;
  return replaced;
}

// Each early return shortens the record, so a field after a gate exists only when the gate let it
// through. Any change to order or gates must be made in ReadSettings too.
void WriteSettings(Serializer& serializer, const AnimatedMeshSettings& settings) {
  serializer.WriteBool("ValidateControllerStatus", &settings.ValidateControllerStatus);
  if (!settings.ValidateControllerStatus) return;
  serializer.WriteString("CharacterName", settings.CharacterName);
  if (settings.CharacterName == kNoName) return;
  serializer.WriteString("AnimationName", settings.AnimationName);
  if (settings.AnimationName != kBindPoseName) {
    serializer.WriteFloat("AnimationTime", settings.AnimationTime);
    serializer.WriteBool("AnimationToLoop", &settings.AnimationToLoop);
    serializer.WriteBool("AnimationToPause", &settings.AnimationToPause);
    serializer.WriteFloat("AnimationPlayBackSpeed", settings.AnimationPlayBackSpeed);
  }
  // Written for the rest pose as well, because a deformation plays independently of the skeletal
  // clip.
  serializer.WriteBool("HavingDeformation", &settings.HavingDeformation);
  if (!settings.HavingDeformation) return;
  serializer.WriteString("DeformationName", settings.DeformationName);
  serializer.WriteFloat("DeformationTime", settings.DeformationTime);
  serializer.WriteBool("DeformationToLoop", &settings.DeformationToLoop);
  serializer.WriteBool("DeformationToPause", &settings.DeformationToPause);
  serializer.WriteFloat("DeformationPlayBackSpeed", settings.DeformationPlayBackSpeed);
}

// The reads pass no key names and follow the order and gates of WriteSettings. Fields behind a
// closed gate keep what the caller put in, so a record that names "BindPose" leaves the speed at
// the 1.0 of a fresh AnimatedMeshSettings.
void ReadSettings(Serializer& serializer, AnimatedMeshSettings& settings) {
  serializer.ReadBool(settings.ValidateControllerStatus);
  if (!settings.ValidateControllerStatus) return;
  serializer.ReadString(settings.CharacterName);
  if (settings.CharacterName == kNoName) return;
  serializer.ReadString(settings.AnimationName);
  if (settings.AnimationName != kBindPoseName) {
    serializer.ReadFloat(settings.AnimationTime);
    serializer.ReadBool(settings.AnimationToLoop);
    serializer.ReadBool(settings.AnimationToPause);
    serializer.ReadFloat(settings.AnimationPlayBackSpeed);
  }
  serializer.ReadBool(settings.HavingDeformation);
  if (!settings.HavingDeformation) return;
  serializer.ReadString(settings.DeformationName);
  serializer.ReadFloat(settings.DeformationTime);
  serializer.ReadBool(settings.DeformationToLoop);
  serializer.ReadBool(settings.DeformationToPause);
  serializer.ReadFloat(settings.DeformationPlayBackSpeed);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

AnimatedMeshRenderer::AnimatedMeshRenderer(const AnimatedMeshRenderer& source)
    : IAnimatedMeshRenderer(source),
      diffuseTexture(source.diffuseTexture),
      emissive(source.emissive),
      roughness(source.roughness),
      alpha(source.alpha) {
  // The source's controller pointer is not copied: it belongs to the source's owner. The copy
  // takes a snapshot of the playback instead and, with loaded set, applies it to a controller of
  // its own in Initialize.
  if (source.HasModel()) {
    loaded = true;
    saved = source.CurrentSettings();
  } else {
    // Never applied (an archetype record, an unknown character): the copy keeps what was read.
    loaded = source.loaded;
    saved = source.saved;
  }
}

// The animation system holds the controller, so it is erased there and not deleted here; if the
// system is already gone there is nothing left to ask.
AnimatedMeshRenderer::~AnimatedMeshRenderer() {
  if (controller && gAnimation) gAnimation->EraseController(mOwner, this);
}

// Can run again: an existing controller is kept, the tracked position is refreshed, and settings
// are applied only while loaded is set. The character comes first because clips and deformations
// are looked up in the bound model.
void AnimatedMeshRenderer::Initialize() {
  if (!controller) {
    if (!gAnimation) return;
    controller = gAnimation->CreateController(mOwner, this);
    if (!controller) return;
  }
  const Composition* owner = gFactory ? gFactory->FindObject(mOwner) : nullptr;
  const Transform* transform = owner ? owner->GetTransform() : nullptr;
  // The controller keeps the address, not the value, and reads the object's position through it on
  // its updates. Null switches motion tracking off.
  controller->trackedPosition = transform ? &transform->Translation : nullptr;
  // Done before the return below, so a renderer without a character still gets its texture.
  ResolveSavedTexture();
  if (!loaded || !saved.ValidateControllerStatus || saved.CharacterName == kNoName) return;
  if (!ApplyCharacter(saved.CharacterName)) return;  // an unknown character keeps its settings for saving
  ApplySavedAnimation();
  ApplySavedDeformation();
  // Reached only once the character is bound. Until then loaded stays true, which makes
  // CurrentSettings write the record back as it was read.
  loaded = false;
}

// Without a ready instance the saved values stay untouched, and CurrentSettings carries them into
// the next save.
void AnimatedMeshRenderer::ApplySavedDeformation() {
  DeformationInstance* instance = saved.HavingDeformation ? ModelDeformation() : nullptr;
  if (!instance) return;
  const std::vector<std::string> names = instance->GetDeformationList();
  if (std::find(names.begin(), names.end(), saved.DeformationName) == names.end()) {
    LogLinef("AnimatedMeshRenderer: model %s has no deformation %s; it plays %s", character.c_str(),
             saved.DeformationName.c_str(), names.front().c_str());
    saved.DeformationName = names.front();
  }
  // The deformation is selected before the seek, so that the saved time is applied to the chosen
  // one.
  instance->SelectDeformation(saved.DeformationName);
  instance->Seek(saved.DeformationTime);
  instance->speed = saved.DeformationPlayBackSpeed;
  instance->loop = saved.DeformationToLoop;
  instance->paused = saved.DeformationToPause;
}

void AnimatedMeshRenderer::ResolveSavedTexture() {
  if (saved.texture.empty() || saved.texture == kNoName) return;
  const int index = FindTexture(saved.texture);
  if (index < 0) return;  // the library lacks it: the current texture stays and the name is kept
  diffuseTexture = index;
  // An empty name hands authority back to the index; a name left here would still win in
  // DiffuseTextureName.
  saved.texture.clear();
}

void AnimatedMeshRenderer::ApplySavedAnimation() {
  mKeepsSavedAnimation = false;
  // Nothing to do for the rest pose, as SetModel has just left the controller in it.
  if (saved.AnimationName == kBindPoseName) return;
  // On failure the controller stays in its rest pose, and the flag lets CurrentSettings save the
  // wanted clip name and time instead of "BindPose".
  if (!controller->Play(PlayableClipName(saved.AnimationName))) {
    mKeepsSavedAnimation = true;
    return;
  }
  // The order matters: the seek picks the key pair, then RestoreClipTime sets the offset measured
  // from that pair's first key.
  SetAnimationTime(saved.AnimationTime);
  RestoreClipTime(*controller, saved.AnimationTime);
  if (saved.AnimationToLoop) EnableAnimationLoop();
  else DisableAnimationLoop();
  // Play leaves loop, paused and speed as they were, so each is set here from the saved record.
  controller->paused = saved.AnimationToPause;
  controller->speed = saved.AnimationPlayBackSpeed;
}

// An unknown name changes nothing, so a character bound earlier stays. On success the controller
// points at other vertices and indices, which is why the skinned buffers are rebuilt after
// SetModel.
bool AnimatedMeshRenderer::ApplyCharacter(const std::string& name) {
  if (!controller || !controller->SetModel(name)) return false;
  character = name;
  // A clip name kept for saving belonged to the previous character. ApplySavedAnimation sets the
  // flag again if its own clip is missing.
  mKeepsSavedAnimation = false;
  if (gAnimation) gAnimation->RebuildSkinnedBuffers(mOwner);
  return true;
}

// A controller exists before a model is bound to it, for example after an unknown character name,
// so both conditions are tested.
AnimationController* AnimatedMeshRenderer::BoundController() const {
  return controller && controller->HasModel() ? controller : nullptr;
}

bool AnimatedMeshRenderer::HasModel() const { return BoundController() != nullptr; }

// Looked up by owner on each call, so this class holds no pointer that a rebuild in ApplyCharacter
// could replace. The result may be null.
SkinnedMeshBuffers* AnimatedMeshRenderer::GetSkinnedMeshBuffers() const {
  return gAnimation && controller ? gAnimation->FindBuffers(mOwner) : nullptr;
}

// ---------------------------------------------------------------- saving

std::string AnimatedMeshRenderer::DiffuseTextureName() const {
  // A texture name still waiting to be resolved wins over the index, so saving does not replace it
  // with the texture shown meanwhile.
  return saved.texture.empty() ? TextureNameAt(diffuseTexture) : saved.texture;
}

AnimatedMeshSettings AnimatedMeshRenderer::CurrentSettings() const {
  const AnimationController* bound = BoundController();
  if (!bound) {
    // With no settings waiting, the defaults are used; their ValidateControllerStatus is false, so
    // WriteSettings stops right after that flag.
    AnimatedMeshSettings settings = loaded ? saved : AnimatedMeshSettings{};
    settings.texture = DiffuseTextureName();
    return settings;
  }
  AnimatedMeshSettings settings = saved;  // deformation values stay as read while the model plays none
  settings.texture = DiffuseTextureName();
  if (const DeformationInstance* instance = ModelDeformation()) {
    settings.HavingDeformation = true;
    settings.DeformationName = instance->deformationName;
    settings.DeformationTime = instance->time;
    settings.DeformationPlayBackSpeed = instance->speed;
    settings.DeformationToLoop = instance->loop;
    settings.DeformationToPause = instance->paused;
  }
  // Must be true for a bound model, or the reader would stop before the character name.
  settings.ValidateControllerStatus = true;
  settings.CharacterName = character;
  // Returns with the animation fields still as read. The bindPose test drops them once some clip
  // does play, even if it was started directly on the controller.
  if (mKeepsSavedAnimation && bound->bindPose) return settings;
  // In mid-blend this is the joined name: 0.12 s into a blend to "Run" saves "Walk.Blend.To.Run"
  // and 0.12, and loading plays "Run" from 0.12 s.
  settings.AnimationName = bound->GetClipName();
  settings.AnimationTime = bound->ClipTime();
  settings.AnimationToLoop = bound->loop;
  settings.AnimationToPause = bound->paused;
  settings.AnimationPlayBackSpeed = bound->speed;
  return settings;
}

void AnimatedMeshRenderer::Serialize(Serializer& serializer) {
  // One snapshot feeds both the texture and the rest of the record; the write order here is the
  // read order in Deserialize.
  const AnimatedMeshSettings settings = CurrentSettings();
  serializer.WriteString("texture", settings.texture);
  serializer.WriteVec3("emissive", emissive.x, emissive.y, emissive.z);
  serializer.WriteFloat("roughness", roughness);
  WriteSettings(serializer, settings);
}

// Emissive and roughness take effect at once, while texture, character and playback wait in saved
// for Initialize.
void AnimatedMeshRenderer::Deserialize(Serializer& serializer) {
  loaded = true;
  // Starts from defaults, so fields that ReadSettings skips do not keep values from an earlier
  // read.
  saved = AnimatedMeshSettings{};
  serializer.ReadString(saved.texture);
  serializer.ReadVec3(emissive.x, emissive.y, emissive.z);
  serializer.ReadFloat(roughness);
  ReadSettings(serializer, saved);
}

// ---------------------------------------------------------------- script interface

std::vector<std::string> AnimatedMeshRenderer::GetCharacterList() {
  return gAnimation ? gAnimation->library.ModelNames() : std::vector<std::string>{};
}

std::vector<std::string> AnimatedMeshRenderer::GetAnimationList() {
  const AnimationController* bound = BoundController();
  return bound ? bound->GetClipList() : std::vector<std::string>{};
}

// A refused name leaves the flag set, so a saved clip the model lacks is still written back.
void AnimatedMeshRenderer::PlayAnimation(const std::string& name) {
  if (AnimationController* bound = BoundController(); bound && bound->Play(name)) mKeepsSavedAnimation = false;
}

// Needs a clip to blend from; directly after a character is bound there is none, and the
// controller refuses.
void AnimatedMeshRenderer::BlendToAnimation(const std::string& name) {
  if (AnimationController* bound = BoundController(); bound && bound->BlendTo(name)) mKeepsSavedAnimation = false;
}

// The controller keeps its clip and key pair behind the bindPose flag. Clearing the other flag
// makes a save write "BindPose", since the rest pose is now an explicit choice.
void AnimatedMeshRenderer::SetBindPose() {
  if (AnimationController* bound = BoundController()) {
    bound->bindPose = true;
    mKeepsSavedAnimation = false;
  }
}

// The speed multiplies the frame time: 2 plays twice as fast, 0 holds the pose, and a negative
// value plays backward.
void AnimatedMeshRenderer::SetAnimationSpeed(float& value) {
  if (AnimationController* bound = BoundController()) bound->speed = value;
}
void AnimatedMeshRenderer::ResetAnimationSpeed() {
  if (AnimationController* bound = BoundController()) bound->speed = 1.0f;
}
// The seek picks a key pair and leaves the offset inside it alone, which is why
// ApplySavedAnimation calls RestoreClipTime afterwards.
void AnimatedMeshRenderer::SetAnimationTime(float& time) {
  if (AnimationController* bound = BoundController()) bound->Seek(time);
}
void AnimatedMeshRenderer::PauseAnimation() {
  if (AnimationController* bound = BoundController()) bound->paused = true;
}
void AnimatedMeshRenderer::ResumeAnimation() {
  if (AnimationController* bound = BoundController()) bound->paused = false;
}
void AnimatedMeshRenderer::EnableAnimationLoop() {
  if (AnimationController* bound = BoundController()) bound->loop = true;
}
void AnimatedMeshRenderer::DisableAnimationLoop() {
  if (AnimationController* bound = BoundController()) bound->loop = false;
}

// Answers false without a model, unlike IsDeformationFinished, which answers true when nothing can
// play.
bool AnimatedMeshRenderer::IsAnimationFinished() {
  const AnimationController* bound = BoundController();
  return bound && bound->IsFinished();
}

// The rest pose counts as zero seconds, although the controller may still hold a clip with a
// duration.
float AnimatedMeshRenderer::GetAnimationDuration() {
  const AnimationController* bound = BoundController();
  return bound && !bound->bindPose ? bound->ClipDuration() : 0.0f;
}

float AnimatedMeshRenderer::GetAnimationTime() {
  const AnimationController* bound = BoundController();
  return bound ? bound->ClipTime() : 0.0f;
}

// Asks the controller even when no model is bound; "NULL" means there is no controller at all.
std::string AnimatedMeshRenderer::GetAnimationName() { return controller ? controller->GetClipName() : kNoName; }

// The deformation operations act on the controller's own deformation instance, which a model
// has when deformations of it were loaded; without one they answer their defaults.
DeformationInstance* AnimatedMeshRenderer::AttachedDeformation() const {
  const AnimationController* bound = BoundController();
  return bound ? bound->deformation.get() : nullptr;
}

DeformationInstance* AnimatedMeshRenderer::ModelDeformation() const {
  DeformationInstance* instance = AttachedDeformation();
  return instance && instance->Ready() ? instance : nullptr;
}

std::vector<std::string> AnimatedMeshRenderer::GetDeformationList() {
  const DeformationInstance* instance = ModelDeformation();
  return instance ? instance->GetDeformationList() : std::vector<std::string>{};
}
std::string AnimatedMeshRenderer::GetDeformationName() {
  const DeformationInstance* instance = ModelDeformation();
  return instance ? instance->deformationName : "Error-NoDeformation";
}
// Reaches the instance even after a name the model lacks, so a later known name plays again.
void AnimatedMeshRenderer::SetDeformation(const std::string& name) {
  if (DeformationInstance* instance = AttachedDeformation()) instance->SelectDeformation(name);
}
void AnimatedMeshRenderer::SetDeformationSpeed(float& value) {
  if (DeformationInstance* instance = ModelDeformation()) instance->speed = value;
}
void AnimatedMeshRenderer::ResetDeformationSpeed() {
  // A named variable is needed because SetDeformationSpeed takes a non-const reference, which
  // cannot bind to a literal.
  float normal = 1.0f;
  SetDeformationSpeed(normal);
}
void AnimatedMeshRenderer::SetDeformationTime(float& time) {
  if (DeformationInstance* instance = ModelDeformation()) instance->Seek(time);
}
void AnimatedMeshRenderer::PauseDeformation() {
  if (DeformationInstance* instance = ModelDeformation()) instance->paused = true;
}
void AnimatedMeshRenderer::ResumeDeformation() {
  if (DeformationInstance* instance = ModelDeformation()) instance->paused = false;
}
void AnimatedMeshRenderer::EnableDeformationLoop() {
  if (DeformationInstance* instance = ModelDeformation()) instance->loop = true;
}
void AnimatedMeshRenderer::DisableDeformationLoop() {
  if (DeformationInstance* instance = ModelDeformation()) instance->loop = false;
}
// With no deformation the answer is true, so a script waiting for the end goes on at once.
bool AnimatedMeshRenderer::IsDeformationFinished() {
  const DeformationInstance* instance = ModelDeformation();
  return !instance || instance->IsFinished();
}
float AnimatedMeshRenderer::GetDeformationDuration() {
  const DeformationInstance* instance = ModelDeformation();
  return instance ? instance->Duration() : 0.0f;
}
float AnimatedMeshRenderer::GetDeformationTime() {
  const DeformationInstance* instance = ModelDeformation();
  return instance ? instance->time : 0.0f;
}

std::vector<std::string> AnimatedMeshRenderer::GetBoneNames() {
  const AnimationController* bound = BoundController();
  return bound ? bound->GetBoneNames() : std::vector<std::string>{};
}

// The matrix comes from the last pose the controller computed; without a model it is a default
// matrix.
gmath::mat4 AnimatedMeshRenderer::GetBoneTransform(const std::string& name) {
  const AnimationController* bound = BoundController();
  return bound ? bound->BoneTransform(name) : gmath::mat4{};
}

// Skins are derived from the texture's name, so a saved name not yet resolved counts here too.
std::string AnimatedMeshRenderer::GetSkinName() { return SkinNameOf(DiffuseTextureName()); }
std::vector<std::string> AnimatedMeshRenderer::GetSkinList() { return SkinListOf(DiffuseTextureName()); }

void AnimatedMeshRenderer::SetSkin(const std::string& name) {
  const int index = FindTexture(TextureOfSkin(name));
  if (index < 0) return;  // no such texture: the current one stays
  diffuseTexture = index;
  // Without this the old pending name would go on being reported and saved in place of the new
  // skin.
  saved.texture.clear();
}

// ---------------------------------------------------------------- inspector setters

int AnimatedMeshRenderer::SetDiffuseTexture(int index) {
  // The explicit choice replaces any saved name still waiting to be resolved.
  saved.texture.clear();
  return Exchange(diffuseTexture, index);
}
gmath::vec3 AnimatedMeshRenderer::ReplaceEmissive(gmath::vec3 value) { return Exchange(emissive, value); }
float AnimatedMeshRenderer::SetRoughness(float value) { return Exchange(roughness, value); }
float AnimatedMeshRenderer::ReplaceAlpha(float value) { return Exchange(alpha, value); }
bool AnimatedMeshRenderer::SetHighlight(bool value) { return Exchange(highlight, value); }

// Without a bound model the given value comes back, so the caller sees old and new as equal. The
// other playback setters below do the same.
bool AnimatedMeshRenderer::SetPaused(bool value) {
  AnimationController* bound = BoundController();
  return bound ? Exchange(bound->paused, value) : value;
}
bool AnimatedMeshRenderer::SetLooping(bool value) {
  AnimationController* bound = BoundController();
  return bound ? Exchange(bound->loop, value) : value;
}
float AnimatedMeshRenderer::SetPlaybackSpeed(float value) {
  AnimationController* bound = BoundController();
  return bound ? Exchange(bound->speed, value) : value;
}
bool AnimatedMeshRenderer::SetDeformationPaused(bool value) {
  DeformationInstance* instance = ModelDeformation();
  return instance ? Exchange(instance->paused, value) : value;
}
bool AnimatedMeshRenderer::SetDeformationLooping(bool value) {
  DeformationInstance* instance = ModelDeformation();
  return instance ? Exchange(instance->loop, value) : value;
}
float AnimatedMeshRenderer::SetDeformationPlaybackSpeed(float value) {
  DeformationInstance* instance = ModelDeformation();
  return instance ? Exchange(instance->speed, value) : value;
}

}  // namespace Framework
