/*
 * Connects a light component on a scene object to an entry in the renderer's point-light table.
 * Each table change takes the same path: clear one shared uniform list, let the table append what
 * changed, then hand the list to gGraphics. Initialize takes an id and pushes position and
 * colours, setters and the editor push again, and ReleaseLight gives the id back. The colours live
 * both here and in the table, and Inspect reads the table's copy back before it shows them.
 */
#include "graphics/LightSource.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "core/Logger.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/LightTable.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"

namespace Framework {

namespace {

using gmath::vec3;

constexpr float kMarkerRadius = 0.05f;
constexpr float kColorDragSpeed = 0.01f;
constexpr float kAttenuationDragSpeed = 1.0f;
constexpr float kFieldColumn = 80.0f;

// The light operations' uniform list, kept so that its storage is reused.
LightUniforms& ClearedUpload() {
  // One list serves every LightSource, and each call empties it, so a caller must pass it to
  // ApplyLightUniforms before anything asks for it again.
  static LightUniforms upload;
  upload.clear();
  return upload;
}

PointLightTable* LightTable() { return gGraphics ? &gGraphics->mLights.pointLights : nullptr; }

bool Differs(const vec3& a, const vec3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// A colour channel as a byte; values outside 0..1 are clamped, not wrapped.
uint8_t ChannelByte(float channel) { return uint8_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f); }

// A label, then a three-float drag field at x = 80 over a copy of the value. True when the copy
// now differs from the value.
bool DragRow(const char* label, const char* id, const vec3& value, vec3& edited, float speed, float minimum,
             float maximum) {
  edited = value;
  ImGui::Text("%s", label);
  ImGui::SameLine(kFieldColumn);
  ImGui::DragFloat3(id, &edited.x, speed, minimum, maximum);
  return Differs(edited, value);
}

}  // namespace

// mLightId is missing from the list and so starts at kNoLightId; with a copied id, two objects
// would release the same light.
LightSource::LightSource(const LightSource& source)
    : ILightSource(source),
      mAmbient(source.mAmbient),
      mDiffuse(source.mDiffuse),
      mSpecular(source.mSpecular),
      mAttenuation(source.mAttenuation) {}

LightSource::~LightSource() { ReleaseLight(); }

// Callers make sure no light is held: a second id would overwrite the first, whose slot could then
// no longer be released.
void LightSource::TakeLight() {
  PointLightTable* table = LightTable();
  if (!table) return;
  LightUniforms& upload = ClearedUpload();
  const uint32_t id = table->AddPointLight(upload);
  if (id == kNoLight) return;  // the table is full and has said so
  mLightId = int(id);
  gGraphics->ApplyLightUniforms(upload);
}

void LightSource::ReleaseLight() {
  if (!HasLight()) return;
  const uint32_t id = uint32_t(mLightId);
  // Forgotten before the table is looked up, so the id is gone even without a graphics system and
  // a second call does nothing.
  mLightId = kNoLightId;
  PointLightTable* table = LightTable();
  if (!table) return;
  LightUniforms& upload = ClearedUpload();
  table->RemovePointLight(id, upload);
  if (!upload.empty()) gGraphics->ApplyLightUniforms(upload);
}

Transform* LightSource::OwnerTransform() const {
  if (!gFactory) return nullptr;
  const Composition* owner = gFactory->FindObject(mOwner);
  return owner ? owner->GetTransform() : nullptr;
}

void LightSource::PushToGraphics() {
  PointLightTable* table = LightTable();
  const Transform* transform = OwnerTransform();
  if (!table || !HasLight() || !transform) return;
  // The values are matched by position, and the last four share a type, so a swapped pair would
  // still compile.
  const PointLightData data{transform->Translation, mAmbient, mDiffuse, mSpecular, mAttenuation};
  LightUniforms& upload = ClearedUpload();
  table->SetPointLight(uint32_t(mLightId), data, upload);
  if (!upload.empty()) gGraphics->ApplyLightUniforms(upload);
}

void LightSource::Serialize(Serializer& serializer) {
  serializer.WriteVec3("mAmbient", mAmbient.x, mAmbient.y, mAmbient.z);
  serializer.WriteVec3("mDiffuse", mDiffuse.x, mDiffuse.y, mDiffuse.z);
  serializer.WriteVec3("mSpecular", mSpecular.x, mSpecular.y, mSpecular.z);
  serializer.WriteVec3("mAttenuation", mAttenuation.x, mAttenuation.y, mAttenuation.z);
}

// ReadVec3 gets no names, so the reads must keep the order of the writes in Serialize. Nothing is
// pushed here; Initialize does that.
void LightSource::Deserialize(Serializer& serializer) {
  serializer.ReadVec3(mAmbient.x, mAmbient.y, mAmbient.z);
  serializer.ReadVec3(mDiffuse.x, mDiffuse.y, mDiffuse.z);
  serializer.ReadVec3(mSpecular.x, mSpecular.y, mSpecular.z);
  serializer.ReadVec3(mAttenuation.x, mAttenuation.y, mAttenuation.z);
}

void LightSource::Initialize() {
  if (!HasLight()) TakeLight();
  if (!OwnerTransform())
    LogLinef("[ERROR] LightSource on object %s has no Transform; its light stays dark.",
             ObjectIdToText(mOwner).c_str());
  PushToGraphics();
}

Component* LightSource::CopyFrom(const Component* other) {
  // The cast yields null for a null pointer as well as for another component type, so one branch
  // handles both.
  const LightSource* source = dynamic_cast<const LightSource*>(other);
  if (!source) {
    LogLinef("[ERROR] LightSource cannot copy from a %s.", other ? ComponentTypeName(other->mTypeId) : "null");
    return this;
  }
  // Releasing first makes room: in a table with all 80 slots taken, the count drops to 79 and the
  // new light fits. The colours below reach the table with the next push.
  if (HasLight()) {
    ReleaseLight();
    TakeLight();
  }
  mAmbient = source->mAmbient;
  mDiffuse = source->mDiffuse;
  mSpecular = source->mSpecular;
  mAttenuation = source->mAttenuation;
  return this;
}

gmath::vec3 LightSource::Replace(gmath::vec3& field, const gmath::vec3& value) {
  const vec3 replaced = field;
  field = value;
  PushToGraphics();
  return replaced;
}

gmath::vec3 LightSource::SetAmbient(const gmath::vec3& value) { return Replace(mAmbient, value); }
gmath::vec3 LightSource::SetDiffuse(const gmath::vec3& value) { return Replace(mDiffuse, value); }
gmath::vec3 LightSource::SetSpecular(const gmath::vec3& value) { return Replace(mSpecular, value); }
gmath::vec3 LightSource::SetAttenuation(const gmath::vec3& value) { return Replace(mAttenuation, value); }

// The table holds what the lit programs were given, so the inspector shows that.
void LightSource::ReadBackFromTable() {
  const PointLightTable* table = LightTable();
  PointLightData data;
  // On a miss the fields keep their values. The position is read too but dropped, because it
  // belongs to the Transform.
  if (!table || !HasLight() || !table->GetPointLight(uint32_t(mLightId), data)) return;
  mAmbient = data.ambient;
  mDiffuse = data.diffuse;
  mSpecular = data.specular;
  mAttenuation = data.attenuation;
}

void LightSource::Inspect() {
  ReadBackFromTable();
  vec3 edited;
  if (DragRow("Diffuse", "##diffuse", mDiffuse, edited, kColorDragSpeed, 0.0f, 1.0f))
    PushUndoable(this, &LightSource::SetDiffuse, edited);
  if (DragRow("Specular", "##specular", mSpecular, edited, kColorDragSpeed, 0.0f, 1.0f))
    PushUndoable(this, &LightSource::SetSpecular, edited);
  if (DragRow("Ambient", "##ambient", mAmbient, edited, kColorDragSpeed, 0.0f, 1.0f))
    PushUndoable(this, &LightSource::SetAmbient, edited);
  // Equal limits mean no limits to ImGui, so attenuation can be dragged to any value.
  if (DragRow("Attenuation Values", "##att", mAttenuation, edited, kAttenuationDragSpeed, 0.0f, 0.0f))
    PushUndoable(this, &LightSource::SetAttenuation, edited);
}

void LightSource::EditorUpdate() {
  PushToGraphics();
  const Transform* transform = OwnerTransform();
  if (!transform) return;
  // A diffuse of (1, 0.5, 0) becomes the bytes 255, 127 and 0, since 127.5 is cut to 127.
  const uint32_t color =
      DebugDraw::PackColor(ChannelByte(mDiffuse.x), ChannelByte(mDiffuse.y), ChannelByte(mDiffuse.z), 255);
  gDebugDraw.AddSphere(transform->Translation, kMarkerRadius, color);
}

}  // namespace Framework
