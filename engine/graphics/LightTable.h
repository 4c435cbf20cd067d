#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "math/gmath.h"

namespace Framework {

struct WorldSettings;

inline constexpr int kMaxPointLights = 80;
inline constexpr int kMaxSpotLights = 30;
// The id a light source holds when the table had no room for it (-1 when held as int).
inline constexpr uint32_t kNoLight = 0xFFFFFFFFu;

// One light block of the lit shaders: direction, then the three colours.
struct DirectionalLight {
  gmath::vec4 direction;
  gmath::vec4 ambient;
  gmath::vec4 diffuse;
  gmath::vec4 specular;
};

// The sun's start values, until a level's settings or the editor change them.
inline constexpr DirectionalLight kDefaultDirLight{
    {1, -1, -1, 0}, {0.3f, 0.3f, 0.3f, 0.3f}, {1, 1, 1, 1}, {1, 1, 1, 1}};
// The second block the shaders read; it never changes and adds no light.
inline constexpr DirectionalLight kAmbientLightBlock{{1, -1, -1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};

// The sun as a level's world settings give it.
DirectionalLight DirLightFromWorldSettings(const WorldSettings& settings);

// What a light source pushes into its slot: attenuation is (constant, linear, quadratic).
struct PointLightData {
  gmath::vec3 position;
  gmath::vec3 ambient;
  gmath::vec3 diffuse;
  gmath::vec3 specular;
  gmath::vec3 attenuation;
};

// The shaders declare spot lights, but nothing places one: the table stays zero.
struct SpotLightTable {
  std::array<gmath::vec4, kMaxSpotLights> position{};
  std::array<gmath::vec4, kMaxSpotLights> direction{};
  std::array<gmath::vec4, kMaxSpotLights> ambient{};
  std::array<gmath::vec4, kMaxSpotLights> diffuse{};
  std::array<gmath::vec4, kMaxSpotLights> specular{};
  std::array<gmath::vec4, kMaxSpotLights> coefficients{};
  std::array<gmath::vec2, kMaxSpotLights> angles{};
  std::array<float, kMaxSpotLights> falloff{};
  int count = 0;
};

// One uniform for the renderer to set on a program. Names are static text that lives for
// the whole run; array elements are named like "pointLights.position[7]".
using UniformValue = std::variant<int, float, gmath::vec2, gmath::vec3, gmath::vec4, gmath::mat4>;
struct LightUniform {
  const char* name;
  UniformValue value;
};
// Filled by the light operations and set by the renderer, in order, on each lit program
// (phong, animated phong, pbr). Reuse one list so that its storage is kept between calls.
using LightUniforms = std::vector<LightUniform>;

// The point lights the lit shaders see. Live lights fill slots 0 to Count() - 1 without
// gaps: removing a light moves the light of the last slot into the freed one, so a light's
// slot can change while its id stays. Each mutating call appends to `upload` what every lit
// program must now receive (nothing when the call is refused).
class PointLightTable {
 public:
  PointLightTable();

  // The new light takes the next slot, which keeps whatever it last held until the light is
  // set. With all slots taken the light is refused, logged, and kNoLight returned.
  uint32_t AddPointLight(LightUniforms& upload);
  // Writes the light's slot and its five array elements. An unknown id changes nothing.
  void SetPointLight(uint32_t id, const PointLightData& data, LightUniforms& upload);
  // Frees the light's slot and uploads the count and every slot again.
  void RemovePointLight(uint32_t id, LightUniforms& upload);

  int Count() const { return mCount; }
  std::optional<uint32_t> SlotOf(uint32_t id) const;
  // The light's values read back from its slot (w dropped); false for an unknown id.
  bool GetPointLight(uint32_t id, PointLightData& data) const;

  const std::array<gmath::vec4, kMaxPointLights>& Positions() const { return mPosition; }
  const std::array<gmath::vec4, kMaxPointLights>& Ambients() const { return mAmbient; }
  const std::array<gmath::vec4, kMaxPointLights>& Diffuses() const { return mDiffuse; }
  const std::array<gmath::vec4, kMaxPointLights>& Speculars() const { return mSpecular; }
  const std::array<gmath::vec4, kMaxPointLights>& Coefficients() const { return mCoefficients; }
  const SpotLightTable& SpotLights() const { return mSpotLights; }

 private:
  uint32_t NextFreeId();
  void SwapSlots(uint32_t a, uint32_t b);
  void AppendSlot(uint32_t slot, LightUniforms& upload) const;

  std::array<gmath::vec4, kMaxPointLights> mPosition{};
  std::array<gmath::vec4, kMaxPointLights> mAmbient{};
  std::array<gmath::vec4, kMaxPointLights> mDiffuse{};
  std::array<gmath::vec4, kMaxPointLights> mSpecular{};
  std::array<gmath::vec4, kMaxPointLights> mCoefficients{};
  SpotLightTable mSpotLights;
  int mCount = 0;
  std::unordered_map<uint32_t, uint32_t> mSlotById;
  std::array<uint32_t, kMaxPointLights> mIdBySlot{};
  uint32_t mNextId = 0;
};

// Everything that lights a frame.
struct SceneLights {
  DirectionalLight dirLight = kDefaultDirLight;
  DirectionalLight ambientLight = kAmbientLightBlock;
  PointLightTable pointLights;
};

// What a camera pass gives the lit programs besides the lights.
struct LitPassView {
  gmath::mat4 lightSpaceMatrix;
  gmath::mat4 view;
  gmath::mat4 projection;
  gmath::vec3 cameraPos;
};

// The uniforms each lit program receives at the start of a camera pass: both light blocks,
// the shadow matrix and sampler unit, the camera, the count and the live lights' positions.
// Colours and coefficients are not repeated here; they went up when they were set.
void AppendCameraLightUniforms(const SceneLights& lights, const LitPassView& pass, LightUniforms& upload);

// The animated-phong program's one-time start values: every slot's coefficients and the
// whole (empty) spot-light table.
void AppendStartLightUniforms(const PointLightTable& table, LightUniforms& upload);

}  // namespace Framework
