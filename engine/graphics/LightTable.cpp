/*
 * Stores point lights in parallel arrays and turns each change into a list of named uniform
 * values; setting them on programs is left to the caller. mSlotById finds a light's slot, and
 * mIdBySlot goes the other way so that a removal can tell which light it moved. Adding a light
 * lists just the count, setting one lists its slot, and removing one lists the count and all
 * slots. Two free functions build the larger lists for a camera pass and for start-up.
 */
#include "graphics/LightTable.h"

#include <string>

#include "core/Logger.h"
#include "objects/WorldSettings.h"

namespace Framework {

namespace {

using gmath::vec3;
using gmath::vec4;

// Element names of the shader arrays, made once so that no upload builds strings.
template <int N>
class ElementNames {
 public:
  explicit ElementNames(const char* array) {
    for (int i = 0; i < N; ++i) mNames[i] = std::string(array) + "[" + std::to_string(i) + "]";
  }
  // The pointer goes into LightUniform as it is, so it must come from an object that outlives the
  // list; PointNames and SpotNames keep theirs in statics.
  const char* operator[](int i) const { return mNames[i].c_str(); }

 private:
  std::array<std::string, N> mNames;
};

struct PointLightNames {
  ElementNames<kMaxPointLights> position{"pointLights.position"};
  ElementNames<kMaxPointLights> ambient{"pointLights.ambient"};
  ElementNames<kMaxPointLights> diffuse{"pointLights.diffuse"};
  ElementNames<kMaxPointLights> specular{"pointLights.specular"};
  ElementNames<kMaxPointLights> coefficients{"pointLights.coefficients"};
};

struct SpotLightNames {
  ElementNames<kMaxSpotLights> position{"spotLights.position"};
  ElementNames<kMaxSpotLights> direction{"spotLights.direction"};
  ElementNames<kMaxSpotLights> ambient{"spotLights.ambient"};
  ElementNames<kMaxSpotLights> diffuse{"spotLights.diffuse"};
  ElementNames<kMaxSpotLights> specular{"spotLights.specular"};
  ElementNames<kMaxSpotLights> coefficients{"spotLights.coefficients"};
  ElementNames<kMaxSpotLights> angles{"spotLights.angles"};
  ElementNames<kMaxSpotLights> falloff{"spotLights.falloff"};
};

const PointLightNames& PointNames() {
  static const PointLightNames names;
  return names;
}

const SpotLightNames& SpotNames() {
  static const SpotLightNames names;
  return names;
}

// A position gets w = 1 so that a 4x4 matrix can translate it; for colours and coefficients w is
// filler that Xyz drops again.
vec4 WithW1(const vec3& v) { return {v.x, v.y, v.z, 1}; }
vec4 WithW0(const vec3& v) { return {v.x, v.y, v.z, 0}; }
vec3 Xyz(const vec4& v) { return {v.x, v.y, v.z}; }

// The names must come in the order direction, ambient, diffuse, specular; the array type fixes
// their number at four but not their order.
void AppendBlock(const DirectionalLight& block, const char* const (&names)[4], LightUniforms& upload) {
  upload.push_back({names[0], block.direction});
  upload.push_back({names[1], block.ambient});
  upload.push_back({names[2], block.diffuse});
  upload.push_back({names[3], block.specular});
}

constexpr const char* kDirLightNames[4] = {"dirLight.direction", "dirLight.ambient", "dirLight.diffuse",
                                           "dirLight.specular"};
constexpr const char* kAmbientLightNames[4] = {"ambientLight.direction", "ambientLight.ambient",
                                               "ambientLight.diffuse", "ambientLight.specular"};
// The sampler uniform takes this unit number as an int, so the shadow map has to be bound to the
// same unit.
constexpr int kShadowMapUnit = 5;

}  // namespace

DirectionalLight DirLightFromWorldSettings(const WorldSettings& settings) {
  return {settings.direction, settings.ambient, settings.diffuse, settings.specular};
}

PointLightTable::PointLightTable() {
  mCoefficients.fill({1.0f, 0.1f, 0.1f, 0.0f});
  mSlotById.reserve(kMaxPointLights);
}

// The loop ends because AddPointLight calls this with fewer than 80 ids live. After 0xFFFFFFFE the
// counter reaches kNoLight, skips it and wraps to 0.
uint32_t PointLightTable::NextFreeId() {
  // Ids are handed out in turn; after a wrap-around the ones still live are skipped.
  while (mNextId == kNoLight || mSlotById.count(mNextId)) ++mNextId;
  return mNextId++;
}

uint32_t PointLightTable::AddPointLight(LightUniforms& upload) {
  // Checked before an id is drawn, so a refused light uses up neither id nor slot.
  if (mCount == kMaxPointLights) {
    LogLinef("[ERROR] No room for another point light (all %d are in use); the light is not added.",
             kMaxPointLights);
    return kNoLight;
  }
  const uint32_t id = NextFreeId();
  // With lights in slots 0 to 2, the count is 3 and the new light gets slot 3, which keeps the
  // slots without gaps.
  const uint32_t slot = static_cast<uint32_t>(mCount);
  mSlotById.emplace(id, slot);
  mIdBySlot[slot] = id;
  ++mCount;
  upload.push_back({"pointLights.count", mCount});
  return id;
}

std::optional<uint32_t> PointLightTable::SlotOf(uint32_t id) const {
  const auto found = mSlotById.find(id);
  if (found == mSlotById.end()) return std::nullopt;
  return found->second;
}

void PointLightTable::SetPointLight(uint32_t id, const PointLightData& data, LightUniforms& upload) {
  const std::optional<uint32_t> slot = SlotOf(id);
  if (!slot) {
    // A light that was refused for want of room is pushed like any other; it was logged then.
    if (id != kNoLight) LogLinef("[ERROR] No point light with id %u; nothing was set.", id);
    return;
  }
  mPosition[*slot] = WithW1(data.position);
  mAmbient[*slot] = WithW0(data.ambient);
  mDiffuse[*slot] = WithW0(data.diffuse);
  mSpecular[*slot] = WithW0(data.specular);
  mCoefficients[*slot] = WithW0(data.attenuation);
  AppendSlot(*slot, upload);
}

// data is written on success alone, so a caller's values survive an unknown id.
bool PointLightTable::GetPointLight(uint32_t id, PointLightData& data) const {
  const std::optional<uint32_t> slot = SlotOf(id);
  if (!slot) return false;
  data = {Xyz(mPosition[*slot]), Xyz(mAmbient[*slot]), Xyz(mDiffuse[*slot]), Xyz(mSpecular[*slot]),
          Xyz(mCoefficients[*slot])};
  return true;
}

void PointLightTable::RemovePointLight(uint32_t id, LightUniforms& upload) {
  if (id == kNoLight) return;  // never got a slot; its refusal was logged
  if (mCount == 0) {
    LogLine("There are no lights to remove\n");
    return;
  }
  const std::optional<uint32_t> slot = SlotOf(id);
  if (!slot) {
    LogLine("invalid id\n");
    return;
  }
  // With ids 10, 11 and 12 in slots 0, 1 and 2, removing 10 swaps slots 0 and 2: id 12 now lives
  // in slot 0, its map entry is corrected, and id 10 is erased. The old values stay in slot 2,
  // beyond the count.
  const uint32_t last = static_cast<uint32_t>(mCount - 1);
  mCount = static_cast<int>(last);
  SwapSlots(*slot, last);
  // The moved light's entry first: when the removed light was the last one, the two are the
  // same entry and the erase must win.
  mSlotById.at(mIdBySlot[*slot]) = *slot;
  mSlotById.erase(id);

  upload.push_back({"pointLights.count", mCount});
  // Together with the count this makes 1 + 80 * 5 = 401 entries, whichever light goes.
  for (uint32_t i = 0; i < kMaxPointLights; ++i) AppendSlot(i, upload);
}

// Every per-light array has to be swapped here; one left out would give the moved light another
// light's values. mSlotById is not touched, so the caller must correct it.
void PointLightTable::SwapSlots(uint32_t a, uint32_t b) {
  std::swap(mPosition[a], mPosition[b]);
  std::swap(mAmbient[a], mAmbient[b]);
  std::swap(mDiffuse[a], mDiffuse[b]);
  std::swap(mSpecular[a], mSpecular[b]);
  std::swap(mCoefficients[a], mCoefficients[b]);
  std::swap(mIdBySlot[a], mIdBySlot[b]);
}

void PointLightTable::AppendSlot(uint32_t slot, LightUniforms& upload) const {
  const PointLightNames& names = PointNames();
  const int i = static_cast<int>(slot);
  upload.push_back({names.position[i], mPosition[slot]});
  upload.push_back({names.ambient[i], mAmbient[slot]});
  upload.push_back({names.diffuse[i], mDiffuse[slot]});
  upload.push_back({names.specular[i], mSpecular[slot]});
  upload.push_back({names.coefficients[i], mCoefficients[slot]});
}

void AppendCameraLightUniforms(const SceneLights& lights, const LitPassView& pass, LightUniforms& upload) {
  AppendBlock(lights.dirLight, kDirLightNames, upload);
  AppendBlock(lights.ambientLight, kAmbientLightNames, upload);
  upload.push_back({"lightSpaceMatrix", pass.lightSpaceMatrix});
  upload.push_back({"shadowMap", kShadowMapUnit});
  upload.push_back({"view", pass.view});
  upload.push_back({"projection", pass.projection});
  upload.push_back({"cameraPos", pass.cameraPos});
  const PointLightTable& table = lights.pointLights;
  upload.push_back({"pointLights.count", table.Count()});
  const PointLightNames& names = PointNames();
  for (int i = 0; i < table.Count(); ++i) upload.push_back({names.position[i], table.Positions()[i]});
}

void AppendStartLightUniforms(const PointLightTable& table, LightUniforms& upload) {
  const PointLightNames& pointNames = PointNames();
  // Runs over all slots, not just the first Count(), so slots that hold no light yet get their
  // coefficients too.
  for (int i = 0; i < kMaxPointLights; ++i) upload.push_back({pointNames.coefficients[i], table.Coefficients()[i]});

  const SpotLightTable& spots = table.SpotLights();
  const SpotLightNames& names = SpotNames();
  upload.push_back({"spotLights.count", spots.count});
  // Eight entries for each of 30 spot slots, plus the count and 80 coefficients, make 321 in all.
  for (int i = 0; i < kMaxSpotLights; ++i) {
    upload.push_back({names.position[i], spots.position[i]});
    upload.push_back({names.direction[i], spots.direction[i]});
    upload.push_back({names.ambient[i], spots.ambient[i]});
    upload.push_back({names.diffuse[i], spots.diffuse[i]});
    upload.push_back({names.specular[i], spots.specular[i]});
    upload.push_back({names.coefficients[i], spots.coefficients[i]});
    upload.push_back({names.angles[i], spots.angles[i]});
    upload.push_back({names.falloff[i], spots.falloff[i]});
  }
}

}  // namespace Framework
