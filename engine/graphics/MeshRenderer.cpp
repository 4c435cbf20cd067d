/*
 * Saves, loads, copies and edits which model, textures and material factors an object is drawn
 * with. The component holds indices into the libraries' name lists while files hold names, so
 * saving and loading translate between the two through SavedName and ReadName. A name that finds
 * no entry is kept beside its index, wins over the index on saving, and is dropped when that slot
 * is set again. The inspector edits local copies and hands each changed value to PushUndoable
 * together with a setter that returns the value it replaced.
 */
#include "graphics/MeshRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "graphics/GraphicsSystem.h"
#include "objects/Serializer.h"
#include "objects/UndoStack.h"

namespace Framework {
namespace {

// Horizontal offset handed to SameLine, so widgets start in one column whatever the width of their
// label.
constexpr float kInspectorColumn = 85.0f;

// The empty list is static so that the two functions below can return a reference even when there
// is no graphics system.
const std::vector<std::string>& NoNames() {
  static const std::vector<std::string> empty;
  return empty;
}
const std::vector<std::string>& ModelNames() { return gGraphics ? gGraphics->mModels.Names() : NoNames(); }
const std::vector<std::string>& TextureNames() { return gGraphics ? gGraphics->mTextures.Names() : NoNames(); }

// The name saved for an index: the unknown name that was read, else the library's name.
std::string SavedName(int index, const std::string& unknownName, const std::vector<std::string>& names) {
  // The kept name has to be tested first: after a failed lookup the index is 0, so a file naming
  // an absent "rock" would otherwise be saved back with the name of entry 0.
  if (!unknownName.empty()) return unknownName;
  // An index outside the list, which is any index when the list is empty, saves as an empty name
  // instead of reading out of bounds.
  return index >= 0 && index < int(names.size()) ? names[size_t(index)] : std::string();
}

// Reads a name into an index. A name the library lacks means index 0 and is kept as read.
void ReadName(Serializer& serializer, int& index, std::string& unknownName, bool isModel) {
  std::string name;
  serializer.ReadString(name);
  // Without a graphics system this stays -1, so the name counts as unknown and survives a load
  // followed by a save.
  int found = -1;
  if (gGraphics) found = isModel ? gGraphics->mModels.Find(name) : gGraphics->mTextures.Find(name);
  index = found >= 0 ? found : 0;
  // Assigned in both cases, so loading again over a component that held an unknown name leaves no
  // stale one behind.
  unknownName = found >= 0 ? std::string() : name;
}

template <typename T>
T Exchange(T& field, T value) {
  T replaced = field;
  field = value;
  return replaced;
}

// Returns true only when an entry other than the current one was picked. The output is overwritten
// with the current index first, so callers can share one variable between combos but should use it
// only after a true result.
bool NameCombo(const char* id, int current, const std::vector<std::string>& names, int& chosen) {
  // Captures nothing, because ImGui takes a plain function pointer here; the list reaches it
  // through the data pointer instead.
  auto itemGetter = [](void* data, int index, const char** text) {
    *text = (*static_cast<const std::vector<std::string>*>(data))[size_t(index)].c_str();
    return true;
  };
  chosen = current;
  void* data = const_cast<std::vector<std::string>*>(&names);
  return ImGui::Combo(id, &chosen, itemGetter, data, int(names.size())) && chosen != current;
}

void Label(const char* text, bool widgetOnSameLine) {
  ImGui::Text("%s", text);
  if (widgetOnSameLine) ImGui::SameLine(kInspectorColumn);
}

}  // namespace

// The read calls take no field names, so the order and types of these writes must match
// Deserialize one for one. A field added here needs its read at the same place there.
void MeshRenderer::Serialize(Serializer& serializer) {
  serializer.WriteString("mesh", SavedName(mesh, mUnknownMesh, ModelNames()));
  serializer.WriteString("texture", SavedName(texture, mUnknownTexture, TextureNames()));
  serializer.WriteFloat("roughness", roughness);
  serializer.WriteVec3("emissive", emissive.x, emissive.y, emissive.z);
  serializer.WriteFloat("alpha", alpha);
  serializer.WriteInt("shader", shader);
  serializer.WriteString("albedo", SavedName(albedo, mUnknownAlbedo, TextureNames()));
  serializer.WriteString("metallic", SavedName(metallic, mUnknownMetallic, TextureNames()));
  // Shares its key with the float written earlier, but this one is the name of the roughness map.
  serializer.WriteString("roughness", SavedName(roughnessMap, mUnknownRoughness, TextureNames()));
  serializer.WriteFloat("metallicF", metallicF);
  // Writes the same factor a second time, so it makes no difference to a saved file that the later
  // read overwrites the earlier one.
  serializer.WriteFloat("roughF", roughness);
  serializer.WriteBool("shadowCaster", &shadowCaster);
}

void MeshRenderer::Deserialize(Serializer& serializer) {
  ReadName(serializer, mesh, mUnknownMesh, true);
  ReadName(serializer, texture, mUnknownTexture, false);
  serializer.ReadFloat(roughness);
  serializer.ReadVec3(emissive.x, emissive.y, emissive.z);
  serializer.ReadFloat(alpha);
  serializer.ReadInt(shader);
  ReadName(serializer, albedo, mUnknownAlbedo, false);
  ReadName(serializer, metallic, mUnknownMetallic, false);
  ReadName(serializer, roughnessMap, mUnknownRoughness, false);
  serializer.ReadFloat(metallicF);
  serializer.ReadFloat(roughness);  // the second roughness wins
  serializer.ReadBool(shadowCaster);
}

Component* MeshRenderer::CopyFrom(const Component* source) {
  // Casting to a reference throws on a wrong type before any field has been changed.
  const MeshRenderer& other = dynamic_cast<const MeshRenderer&>(*source);
  mesh = other.mesh;
  shader = other.shader;
  albedo = other.albedo;
  roughnessMap = other.roughnessMap;
  metallic = other.metallic;
  texture = other.texture;
  textureRepeat = other.textureRepeat;
  roughness = other.roughness;
  alpha = other.alpha;
  // The kept names have to travel with the indices: a copied index 0 without its name would be
  // saved as the library's first entry.
  mUnknownMesh = other.mUnknownMesh;
  mUnknownTexture = other.mUnknownTexture;
  mUnknownAlbedo = other.mUnknownAlbedo;
  mUnknownMetallic = other.mUnknownMetallic;
  mUnknownRoughness = other.mUnknownRoughness;
  return this;
}

int MeshRenderer::SetMesh(int index) {
  // Forgetting the kept name is what lets the new index be saved, since SavedName prefers that
  // name. The other library slots below do the same.
  mUnknownMesh.clear();
  return Exchange(mesh, index);
}
int MeshRenderer::SetTexture(int index) {
  mUnknownTexture.clear();
  return Exchange(texture, index);
}
int MeshRenderer::SetAlbedo(int index) {
  mUnknownAlbedo.clear();
  return Exchange(albedo, index);
}
int MeshRenderer::SetMetallicMap(int index) {
  mUnknownMetallic.clear();
  return Exchange(metallic, index);
}
int MeshRenderer::SetRoughnessMap(int index) {
  mUnknownRoughness.clear();
  return Exchange(roughnessMap, index);
}
int MeshRenderer::SetShader(int mode) { return Exchange(shader, mode); }
int MeshRenderer::SetTextureRepeat(int repeat) {
  const int replaced = Exchange(textureRepeat, std::max(repeat, 1));
  // Passes the clamped field, not the argument, so a request for 0 or -3 builds a plane with
  // repeat 1. The plane belongs to the library, so the new repeat shows on every renderer that
  // draws it.
  if (gGraphics) gGraphics->mModels.CreatePlaneModel(float(textureRepeat));
  return replaced;
}
float MeshRenderer::ReplaceAlpha(float value) { return Exchange(alpha, value); }
float MeshRenderer::SetRoughness(float value) { return Exchange(roughness, value); }
float MeshRenderer::SetMetallicFactor(float value) { return Exchange(metallicF, value); }
gmath::vec3 MeshRenderer::SetEmissive(gmath::vec3 value) { return Exchange(emissive, value); }
bool MeshRenderer::SetShadowCaster(bool value) { return Exchange(shadowCaster, value); }

void MeshRenderer::Inspect() {
  int chosen = 0;
  Label("Mesh", true);
  if (NameCombo("##meshList", mesh, ModelNames(), chosen)) PushUndoable(this, &MeshRenderer::SetMesh, chosen);

  // ImGui writes into the variable it is given, so each widget gets a copy. The field itself still
  // holds the old value when the setter runs, which is what the setter returns.
  float alphaField = alpha;
  Label("Alpha", true);
  // Equal limits of 0 and 0 mean no limits to ImGui, so this drag does not confine alpha to 0..1.
  if (ImGui::DragFloat("##alpha", &alphaField, 1.0f, 0.0f, 0.0f, "%.3f") && alphaField != alpha)
    PushUndoable(this, &MeshRenderer::ReplaceAlpha, alphaField);

  gmath::vec3 emissiveField = emissive;
  Label("Emissive", true);
  // The address of x is read as an array of three floats, so x, y and z must lie next to each
  // other in memory.
  if (ImGui::DragFloat3("##emissive", &emissiveField.x, 0.01f, 0.0f, 1.0f) &&
      (emissiveField.x != emissive.x || emissiveField.y != emissive.y || emissiveField.z != emissive.z))
    PushUndoable(this, &MeshRenderer::SetEmissive, emissiveField);

  if (shader == kShadingPbr) {
    Label("Albedo", false);
    if (NameCombo("##Albedo", albedo, TextureNames(), chosen)) PushUndoable(this, &MeshRenderer::SetAlbedo, chosen);
    Label("Metallic", false);
    if (NameCombo("##Metallic", metallic, TextureNames(), chosen))
      PushUndoable(this, &MeshRenderer::SetMetallicMap, chosen);
    Label("Roughness", false);
    if (NameCombo("##Roughness", roughnessMap, TextureNames(), chosen))
      PushUndoable(this, &MeshRenderer::SetRoughnessMap, chosen);
    float metalField = metallicF;
    Label("Metal F", true);
    if (ImGui::DragFloat("##metalf", &metalField, 0.01f, 0.0f, 1.0f, "%.3f") && metalField != metallicF)
      PushUndoable(this, &MeshRenderer::SetMetallicFactor, metalField);
    float roughField = roughness;
    Label("Rough F", true);
    if (ImGui::DragFloat("##roughf", &roughField, 0.01f, 0.0f, 1.0f, "%.3f") && roughField != roughness)
      PushUndoable(this, &MeshRenderer::SetRoughness, roughField);
  } else {
    Label("Diffuse Selection", true);
    if (NameCombo("##diffuselist", texture, TextureNames(), chosen))
      PushUndoable(this, &MeshRenderer::SetTexture, chosen);
    int repeatField = textureRepeat;
    Label("Texture repeat", true);
    // Stepping down from 1 pushes 0, which the setter raises to 1 again.
    if (ImGui::InputInt("##textureRep", &repeatField, 1, 1) && repeatField != textureRepeat)
      PushUndoable(this, &MeshRenderer::SetTextureRepeat, repeatField);
  }

  // Copied into strings because NameCombo takes a vector of them; an entry's position is its
  // ShadingMode value, so the chosen index can be stored directly.
  std::vector<std::string> modes(std::begin(kShadingModeNames), std::end(kShadingModeNames));
  Label("ShaderSelection", true);
  if (NameCombo("##shaderSelection", shader, modes, chosen)) PushUndoable(this, &MeshRenderer::SetShader, chosen);

  bool casterField = shadowCaster;
  if (ImGui::Checkbox("Shadow Caster", &casterField) && casterField != shadowCaster)
    PushUndoable(this, &MeshRenderer::SetShadowCaster, casterField);
}

}  // namespace Framework
