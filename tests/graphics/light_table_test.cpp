/*
 * Exercises a table of at most 80 point lights and the lists of named uniform values built from it
 * and from the scene's light blocks. Adding, setting and removing a light append the matching
 * values to a list the caller passes in, so a test makes a call and then looks names up in that
 * list. A light is addressed by an id, while its data sits in a slot that can change when another
 * light is removed. Tests clear the list before a call whose entries they count, so that older
 * ones don't mix in.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "graphics/LightTable.h"
#include "objects/WorldSettings.h"
#include "support/CapturedLog.h"

using Framework::kMaxPointLights;
using Framework::kNoLight;
using Framework::LightUniform;
using Framework::LightUniforms;
using Framework::PointLightData;
using Framework::PointLightTable;
using gmath::vec3;
using gmath::vec4;

namespace {

using Floats4 = std::array<float, 4>;
// Turns a vector into an array, which has the == that the checks need. The comparison is exact,
// with no tolerance for rounding.
Floats4 F(const vec4& v) { return {v.x, v.y, v.z, v.w}; }

// Returns the first entry with this name, so an older entry left in the list would hide a newer
// one. The pointer leads into the list and holds only until the list grows or is cleared.
const LightUniform* Find(const LightUniforms& list, const std::string& name) {
  for (const LightUniform& uniform : list)
    if (name == uniform.name) return &uniform;
  return nullptr;
}

// A missing name or a value of another type fails the test here and yields zeros. Where the caller
// expects zeros, this failure is the one sign of it.
Floats4 Vec4Of(const LightUniforms& list, const std::string& name) {
  const LightUniform* uniform = Find(list, name);
  if (!uniform || !std::holds_alternative<vec4>(uniform->value)) {
    ADD_FAILURE() << "no vec4 uniform " << name;
    return {};
  }
  return F(std::get<vec4>(uniform->value));
}

int IntOf(const LightUniforms& list, const std::string& name) {
  const LightUniform* uniform = Find(list, name);
  if (!uniform || !std::holds_alternative<int>(uniform->value)) {
    ADD_FAILURE() << "no int uniform " << name;
    return -1;
  }
  return std::get<int>(uniform->value);
}

// A light whose every value tells which light it is.
PointLightData LightNumbered(float n) {
  // For n = 3 this gives position (3, 3.5, -3) and coefficients (1, 0.03, 0.003). Ambient, diffuse
  // and specular hold n / 10 in a different component each, so values that land in the wrong array
  // are noticed.
  return {{n, n + 0.5f, -n}, {n / 10, 0, 0}, {0, n / 10, 0}, {0, 0, n / 10}, {1, n / 100, n / 1000}};
}

// A table with lights P, Q, R added and set in that order.
struct LightTableWithThree : ::testing::Test {
  // Leaves P, Q and R in slots 0, 1 and 2 with x positions 1, 2 and 3, by which the tests
  // recognise them. The list is emptied last so that a test starts without these entries.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      ids[i] = table.AddPointLight(upload);
      table.SetPointLight(ids[i], LightNumbered(float(i + 1)), upload);
    }
    upload.clear();
  }
  PointLightData Data(uint32_t id) const {
    PointLightData data{};
    EXPECT_TRUE(table.GetPointLight(id, data));
    return data;
  }

  PointLightTable table;
  LightUniforms upload;
  uint32_t ids[3] = {};
  uint32_t& P = ids[0];
  uint32_t& Q = ids[1];
  uint32_t& R = ids[2];
};

}  // namespace

TEST(LightDefaults, BlocksAndAFreshTableHoldTheirStartValues) {
  const Framework::SceneLights lights;
  EXPECT_EQ(F(lights.dirLight.direction), (Floats4{1, -1, -1, 0}));
  EXPECT_EQ(F(lights.dirLight.ambient), (Floats4{0.3f, 0.3f, 0.3f, 0.3f}));
  EXPECT_EQ(F(lights.dirLight.diffuse), (Floats4{1, 1, 1, 1}));
  EXPECT_EQ(F(lights.dirLight.specular), (Floats4{1, 1, 1, 1}));
  EXPECT_EQ(F(lights.ambientLight.direction), (Floats4{1, -1, -1, 0}));
  for (const vec4& colour : {lights.ambientLight.ambient, lights.ambientLight.diffuse, lights.ambientLight.specular})
    EXPECT_EQ(F(colour), (Floats4{0, 0, 0, 0}));

  const PointLightTable& table = lights.pointLights;
  EXPECT_EQ(table.Count(), 0);
  for (int i = 0; i < kMaxPointLights; ++i) {
    EXPECT_EQ(F(table.Coefficients()[i]), (Floats4{1, 0.1f, 0.1f, 0})) << i;
    for (const auto* array : {&table.Positions(), &table.Ambients(), &table.Diffuses(), &table.Speculars()})
      EXPECT_EQ(F((*array)[i]), (Floats4{0, 0, 0, 0})) << i;
  }
  EXPECT_EQ(table.SpotLights().count, 0);
  EXPECT_EQ(table.SpotLights().falloff[29], 0.0f);
}

TEST(LightDefaults, TheSunTakesTheLevelsWorldSettings) {
  Framework::WorldSettings settings;
  settings.direction = {0, -1, 0, 1};
  settings.ambient = {0.1f, 0.2f, 0.3f, 1};
  settings.diffuse = {0.4f, 0.5f, 0.6f, 1};
  settings.specular = {0.7f, 0.8f, 0.9f, 1};
  const Framework::DirectionalLight sun = Framework::DirLightFromWorldSettings(settings);
  EXPECT_EQ(F(sun.direction), F(settings.direction));
  EXPECT_EQ(F(sun.ambient), F(settings.ambient));
  EXPECT_EQ(F(sun.diffuse), F(settings.diffuse));
  EXPECT_EQ(F(sun.specular), F(settings.specular));
}

TEST(LightTable, LightsTakeSlotsInOrderAndEachAddUploadsTheCount) {
  PointLightTable table;
  LightUniforms upload;
  std::set<uint32_t> ids;
  for (int n = 1; n <= 3; ++n) {
    upload.clear();
    const uint32_t id = table.AddPointLight(upload);
    EXPECT_NE(id, kNoLight);
    ids.insert(id);
    EXPECT_EQ(table.SlotOf(id), uint32_t(n - 1));
    EXPECT_EQ(table.Count(), n);
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(IntOf(upload, "pointLights.count"), n);
  }
  EXPECT_EQ(ids.size(), 3u);
}

TEST_F(LightTableWithThree, SetStoresTheSlotAndUploadsItsFiveElements) {
  // Q was added second, so its data belongs in slot 1 of every array. The light has three
  // components per field and the uniforms four: the position gets a w of 1, the rest get 0.
  table.SetPointLight(Q, {{1, 2, 3}, {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, {1, 0.5f, 0.25f}},
                      upload);
  ASSERT_EQ(upload.size(), 5u);
  const char* names[5] = {"pointLights.position[1]", "pointLights.ambient[1]", "pointLights.diffuse[1]",
                          "pointLights.specular[1]", "pointLights.coefficients[1]"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(upload[i].name, names[i]);
  EXPECT_EQ(Vec4Of(upload, names[0]), (Floats4{1, 2, 3, 1}));
  EXPECT_EQ(Vec4Of(upload, names[1]), (Floats4{0.1f, 0.2f, 0.3f, 0}));
  EXPECT_EQ(Vec4Of(upload, names[2]), (Floats4{0.4f, 0.5f, 0.6f, 0}));
  EXPECT_EQ(Vec4Of(upload, names[3]), (Floats4{0.7f, 0.8f, 0.9f, 0}));
  EXPECT_EQ(Vec4Of(upload, names[4]), (Floats4{1, 0.5f, 0.25f, 0}));
  EXPECT_EQ(F(table.Positions()[1]), (Floats4{1, 2, 3, 1}));
  EXPECT_EQ(F(table.Coefficients()[1]), (Floats4{1, 0.5f, 0.25f, 0}));
}

TEST_F(LightTableWithThree, RemovingTheFirstMovesTheLastIntoItsSlot) {
  // Removal keeps the live lights packed: R, the last, fills slot 0, Q stays in slot 1 and the
  // count drops to 2. Ids outlive the move and slots don't, so a caller must hold on to ids.
  table.RemovePointLight(P, upload);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_FALSE(table.SlotOf(P));
  EXPECT_EQ(table.SlotOf(R), 0u);
  EXPECT_EQ(table.SlotOf(Q), 1u);
  EXPECT_EQ(Data(R).position.x, 3);
  EXPECT_EQ(Data(Q).position.x, 2);

  // The count, then all five arrays of all 80 slots, the moved light at its new slot.
  ASSERT_EQ(upload.size(), 1u + 5u * kMaxPointLights);
  EXPECT_STREQ(upload[0].name, "pointLights.count");
  EXPECT_EQ(IntOf(upload, "pointLights.count"), 2);
  EXPECT_EQ(Vec4Of(upload, "pointLights.position[0]"), (Floats4{3, 3.5f, -3, 1}));
  EXPECT_EQ(Vec4Of(upload, "pointLights.coefficients[0]"), (Floats4{1, 0.03f, 0.003f, 0}));
  EXPECT_STREQ(upload.back().name, "pointLights.coefficients[79]");

  // R now answers at slot 0.
  upload.clear();
  // If the id still led to R's old slot 2, this would write past the live lights and slot 0 would
  // keep x = 3.
  table.SetPointLight(R, LightNumbered(7), upload);
  EXPECT_EQ(Vec4Of(upload, "pointLights.position[0]"), (Floats4{7, 7.5f, -7, 1}));
  EXPECT_EQ(Data(Q).position.x, 2);

  // A new light takes slot 2 and an id no live light holds.
  const uint32_t S = table.AddPointLight(upload);
  EXPECT_EQ(table.SlotOf(S), 2u);
  // P's old id isn't ruled out here, so a copy kept after the removal could come to mean another
  // light.
  EXPECT_NE(S, Q);
  EXPECT_NE(S, R);
  EXPECT_NE(S, kNoLight);
}

TEST_F(LightTableWithThree, RemovingTheLastSlotOrEveryLightKeepsTheMapRight) {
  // R sits in the last slot, so there is nothing to move, yet its id must still leave the map.
  // Removing P then moves Q from slot 1 to 0, and removing Q empties the table.
  table.RemovePointLight(R, upload);
  EXPECT_FALSE(table.SlotOf(R));
  EXPECT_EQ(table.SlotOf(P), 0u);
  EXPECT_EQ(table.SlotOf(Q), 1u);
  table.RemovePointLight(P, upload);
  table.RemovePointLight(Q, upload);
  EXPECT_EQ(table.Count(), 0);
  for (uint32_t id : ids) EXPECT_FALSE(table.SlotOf(id));
}

TEST_F(LightTableWithThree, ANewLightShowsWhatItsSlotHeldUntilItIsSet) {
  table.RemovePointLight(P, upload);  // P's values now sit in the free slot 2
  const uint32_t S = table.AddPointLight(upload);
  // Adding a light doesn't reset its slot, so x is still P's 1. A caller must set a new light to
  // give it values of its own.
  EXPECT_EQ(Data(S).position.x, 1);
}

TEST_F(LightTableWithThree, BadRemovalsAndUnknownIdsChangeNothingAndLogOneLine) {
  OrxTest::CapturedLog log;
  const uint32_t unknown = 12345;
  // Both calls get an id that isn't in the table, and each is expected to leave a log line and no
  // upload. kNoLight is treated differently, as the full-table test shows.
  table.RemovePointLight(unknown, upload);
  table.SetPointLight(unknown, LightNumbered(9), upload);
  EXPECT_TRUE(upload.empty());
  EXPECT_EQ(log.CountLinesWith("invalid id"), 1);
  EXPECT_EQ(log.CountLinesWith("No point light with id 12345"), 1);
  EXPECT_EQ(table.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Data(ids[i]).position.x, float(i + 1));

  PointLightTable empty;
  empty.RemovePointLight(0, upload);
  EXPECT_TRUE(upload.empty());
  EXPECT_EQ(log.CountLinesWith("There are no lights to remove"), 1);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(LightTable, AFullTableRefusesThe81stWithOneLogLine) {
  OrxTest::CapturedLog log;
  PointLightTable table;
  LightUniforms upload;
  std::set<uint32_t> ids;
  for (int i = 0; i < kMaxPointLights; ++i) ids.insert(table.AddPointLight(upload));
  EXPECT_EQ(ids.size(), size_t(kMaxPointLights));
  EXPECT_FALSE(ids.count(kNoLight));
  EXPECT_EQ(log.Text().find("[ERROR]"), std::string::npos);

  upload.clear();
  const uint32_t refused = table.AddPointLight(upload);
  EXPECT_EQ(refused, kNoLight);
  EXPECT_EQ(table.Count(), kMaxPointLights);
  EXPECT_TRUE(upload.empty());
  EXPECT_EQ(log.CountLinesWith("No room for another point light"), 1);

  // The refused light's source still pushes and is destroyed: silently nothing.
  table.SetPointLight(refused, LightNumbered(1), upload);
  table.RemovePointLight(refused, upload);
  EXPECT_TRUE(upload.empty());
  EXPECT_EQ(table.Count(), kMaxPointLights);
  EXPECT_EQ(log.CountLinesWith("[ERROR]"), 1);

  // A freed slot takes a light again.
  table.RemovePointLight(*ids.begin(), upload);
  // Whichever light was removed, the last one fills the gap, so the free slot is 79, the end of
  // the table.
  const uint32_t again = table.AddPointLight(upload);
  EXPECT_NE(again, kNoLight);
  EXPECT_EQ(table.SlotOf(again), uint32_t(kMaxPointLights - 1));
}

TEST(LightUniforms, ACameraPassUploadsTheBlocksTheCameraAndTheLivePositions) {
  Framework::SceneLights lights;
  LightUniforms upload;
  lights.dirLight.diffuse = {0.5f, 0.25f, 1, 1};
  lights.pointLights.AddPointLight(upload);
  const uint32_t second = lights.pointLights.AddPointLight(upload);
  lights.pointLights.SetPointLight(second, LightNumbered(4), upload);
  upload.clear();

  Framework::LitPassView pass;
  pass.lightSpaceMatrix[0] = 2;
  pass.view[12] = -3;
  pass.projection[5] = 4;
  pass.cameraPos = {1, 2, 3};
  Framework::AppendCameraLightUniforms(lights, pass, upload);

  // The order is checked along with the names. Positions are sent for the 2 live lights and not
  // for all 80 slots, and the other four point light arrays don't appear at all.
  const std::vector<std::string> expected = {
      "dirLight.direction", "dirLight.ambient", "dirLight.diffuse", "dirLight.specular",
      "ambientLight.direction", "ambientLight.ambient", "ambientLight.diffuse", "ambientLight.specular",
      "lightSpaceMatrix", "shadowMap", "view", "projection", "cameraPos", "pointLights.count",
      "pointLights.position[0]", "pointLights.position[1]"};
  ASSERT_EQ(upload.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(upload[i].name, expected[i]) << i;

  EXPECT_EQ(Vec4Of(upload, "dirLight.diffuse"), (Floats4{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(Vec4Of(upload, "ambientLight.ambient"), (Floats4{0, 0, 0, 0}));
  EXPECT_EQ(IntOf(upload, "shadowMap"), 5);
  EXPECT_EQ(IntOf(upload, "pointLights.count"), 2);
  EXPECT_EQ(std::get<gmath::mat4>(Find(upload, "lightSpaceMatrix")->value)[0], 2);
  EXPECT_EQ(std::get<gmath::mat4>(Find(upload, "view")->value)[12], -3);
  EXPECT_EQ(std::get<gmath::mat4>(Find(upload, "projection")->value)[5], 4);
  const vec3 cameraPos = std::get<vec3>(Find(upload, "cameraPos")->value);
  EXPECT_EQ(cameraPos.z, 3);
  // Setting a light is what writes w = 1, so this slot still has w = 0.
  EXPECT_EQ(Vec4Of(upload, "pointLights.position[0]"), (Floats4{0, 0, 0, 0}));  // added, never set
  EXPECT_EQ(Vec4Of(upload, "pointLights.position[1]"), (Floats4{4, 4.5f, -4, 1}));
}

TEST(LightUniforms, TheStartUploadSendsEveryCoefficientAndTheEmptySpotTable) {
  PointLightTable table;
  LightUniforms upload;
  Framework::AppendStartLightUniforms(table, upload);
  // 80 coefficients, one spot light count and 8 values for each of the 30 spot slots: 80 + 1 + 240
  // = 321 entries. The other point light arrays aren't sent at the start.
  ASSERT_EQ(upload.size(), size_t(kMaxPointLights) + 1 + 8 * 30);
  EXPECT_STREQ(upload[0].name, "pointLights.coefficients[0]");
  EXPECT_EQ(Vec4Of(upload, "pointLights.coefficients[79]"), (Floats4{1, 0.1f, 0.1f, 0}));
  EXPECT_EQ(IntOf(upload, "spotLights.count"), 0);
  EXPECT_EQ(Vec4Of(upload, "spotLights.direction[29]"), (Floats4{0, 0, 0, 0}));
  EXPECT_TRUE(std::holds_alternative<gmath::vec2>(Find(upload, "spotLights.angles[3]")->value));
  EXPECT_EQ(std::get<float>(Find(upload, "spotLights.falloff[29]")->value), 0.0f);
  EXPECT_STREQ(upload.back().name, "spotLights.falloff[29]");
}
