// The real engine under Xvfb: a level with a floor and a falling box, stepped by the physics
// system for six seconds and saved by the engine's own level writer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/CommandRun.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

const std::string kHarness = std::string(ORX_BINARY_DIR) + "/bin/orx-harness";
const std::string kGameFolder = std::string(ORX_SOURCE_DIR) + "/game";

// Runs the harness (our own fixed arguments) with a private HOME for its session log.
std::string RunHarness(const std::string& home, const std::string& arguments, int& exitCode) {
  const OrxTest::CommandResult result =
      OrxTest::RunCommand("HOME=" + home + " XDG_DOCUMENTS_DIR= " + kHarness + " " + arguments + " 2>&1");
  exitCode = result.exitCode;
  return result.output;
}

std::string BoxObject(const char* name, const char* guid, float y, const char* scale, int bodyType,
                      float gravityScale) {
  char text[2048];
  std::snprintf(text, sizeof text, R"(
    <GameObject GameObjectName="%s" ComponentCount="3">
      <ObjectTag Value="0"/><GUID Value="%s"/><Active Value="true"/><Parent Value="0"/><Children/>
      <Transform><Active Value="true"/><Translation X="0" Y="%g" Z="0"/><Scale %s/>
        <Rotation M00="1" M01="0" M02="0" M10="0" M11="1" M12="0" M20="0" M21="0" M22="1"/></Transform>
      <Body><Active Value="true"/><BodyType Value="%d"/><Mass Value="1"/><GravityScale Value="%g"/>
        <FixedRotationX Value="false"/><FixedRotationY Value="false"/><FixedRotationZ Value="false"/></Body>
      <Polyhedron><Active Value="true"/><Friction Value="0.5"/><Restitution Value="0"/>
        <Scale X="1" Y="1" Z="1"/><Offset X="0" Y="0" Z="0"/><Ghost Value="false"/></Polyhedron>
    </GameObject>)",
                name, guid, double(y), scale, bodyType, double(gravityScale));
  return text;
}

// A static floor of scale 10 x 1 x 10 at the origin (its top face at y = 1: a Polyhedron's half
// extents are its Scale times the Transform's) and a dynamic unit box dropped from y = 5.
std::string DropLevel() {
  return R"(<Level1>
  <Settings>
    <World_Ambient X="0.3" Y="0.3" Z="0.3"/><World_Diffuse X="1" Y="1" Z="1"/>
    <World_Direction X="1" Y="-1" Z="-1"/><World_Specular X="1" Y="1" Z="1"/>
    <Gamma Value="1.5"/><SkyBox Value="Sky"/><World_Gravity Value="9.8"/>
  </Settings>
  <GameObjects GameObjectsCount="2">)" +
         BoxObject("Floor", "1337-0000-0000-00F1", 0.0f, R"(X="10" Y="1" Z="10")", 0, 0.0f) +
         BoxObject("Box", "1337-0000-0000-00B1", 5.0f, R"(X="1" Y="1" Z="1")", 2, 1.0f) + R"(
  </GameObjects>
</Level1>
)";
}

const tinyxml2::XMLElement* FindObject(const tinyxml2::XMLDocument& document, const char* name) {
  const tinyxml2::XMLElement* objects = document.RootElement()->FirstChildElement("GameObjects");
  for (const tinyxml2::XMLElement* object = objects ? objects->FirstChildElement() : nullptr; object;
       object = object->NextSiblingElement())
    if (const char* objectName = object->Attribute("GameObjectName"); objectName && std::string(objectName) == name)
      return object;
  return nullptr;
}

TEST(PhysicsHarness, DroppedBoxIsSavedRestingOnTheFloor) {
  OrxTest::ScratchFolder scratch;
  fs::copy(kGameFolder, scratch / "game", fs::copy_options::recursive);
  fs::create_directories(scratch / "home");
  OrxTest::WriteWholeFile(scratch / "game/Resources/LevelData/Level1.xml", DropLevel());

  int exitCode = -1;
  const std::string output = RunHarness(scratch / "home", "--workdir " + (scratch / "game") +
                                            " --state 1 --dt 0.016667 --frames 360 --save-level Out",
                                        exitCode);
  ASSERT_EQ(exitCode, 0) << output;

  tinyxml2::XMLDocument saved;
  ASSERT_EQ(saved.LoadFile((scratch / "game/Resources/LevelData/Out.xml").c_str()), tinyxml2::XML_SUCCESS) << output;
  const tinyxml2::XMLElement* box = FindObject(saved, "Box");
  const tinyxml2::XMLElement* floor = FindObject(saved, "Floor");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(floor, nullptr);
  const tinyxml2::XMLElement* position = box->FirstChildElement("Transform")->FirstChildElement("Translation");
  EXPECT_NEAR(position->FloatAttribute("Y"), 2.0f, 0.02f);
  EXPECT_NEAR(position->FloatAttribute("X"), 0.0f, 0.01f);
  EXPECT_NEAR(position->FloatAttribute("Z"), 0.0f, 0.01f);
  const tinyxml2::XMLElement* floorPosition = floor->FirstChildElement("Transform")->FirstChildElement("Translation");
  EXPECT_EQ(floorPosition->FloatAttribute("Y"), 0.0f);
  // The saved body is the one that was loaded.
  const tinyxml2::XMLElement* body = box->FirstChildElement("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->FirstChildElement("BodyType")->IntAttribute("Value"), 2);
  EXPECT_EQ(body->FirstChildElement("GravityScale")->FloatAttribute("Value"), 1.0f);
}

}  // namespace
