/*
 * Builds the text of a small level file in memory: a fixed settings block, then one GameObject
 * element for each LevelObject given. Values are joined in as they stand, without escaping, so
 * names and GUIDs must hold no quotes, ampersands or angle brackets.
 */
#pragma once
#include <string>
#include <vector>

// Small hand-written level files for the editor's tests: objects with a Transform only.
namespace OrxTest {

struct LevelObject {
  std::string guid;  // dashed hexadecimal
  std::string name;
  // Y and Z are written as 0, so objects differ in place along X alone.
  float x = 0.0f;
};

// std::to_string gives six decimals: the default gravity is written as "9.800000".
inline std::string LevelText(const std::vector<LevelObject>& objects, float gravity = 9.8f) {
  std::string text =
      "<Level>\n <Settings>\n  <World_Ambient X=\"0.2\" Y=\"0.2\" Z=\"0.2\"/>\n"
      "  <World_Diffuse X=\"0.8\" Y=\"0.8\" Z=\"0.8\"/>\n  <World_Direction X=\"1\" Y=\"-1\" Z=\"-1\"/>\n"
      "  <World_Specular X=\"1\" Y=\"1\" Z=\"1\"/>\n  <Gamma Value=\"1.5\"/>\n  <SkyBox Value=\"Sky\"/>\n"
      "  <World_Gravity Value=\"" + std::to_string(gravity) + "\"/>\n </Settings>\n";
  // Taken from the vector, so the count agrees with the elements the loop writes.
  text += " <GameObjects GameObjectsCount=\"" + std::to_string(objects.size()) + "\">\n";
  for (const LevelObject& object : objects) {
    text += "  <GameObject GameObjectName=\"" + object.name + "\" ComponentCount=\"1\">\n";
    text += "   <ObjectTag Value=\"0\"/><GUID Value=\"" + object.guid +
            "\"/><Active Value=\"true\"/><Parent Value=\"0\"/><Children/>\n";
    text += "   <Transform><Active Value=\"true\"/><Translation X=\"" + std::to_string(object.x) +
            "\" Y=\"0\" Z=\"0\"/><Scale X=\"1\" Y=\"1\" Z=\"1\"/>"
            "<Rotation M00=\"1\" M01=\"0\" M02=\"0\" M10=\"0\" M11=\"1\" M12=\"0\" M20=\"0\" M21=\"0\" M22=\"1\"/>"
            "</Transform>\n  </GameObject>\n";
  }
  return text + " </GameObjects>\n</Level>\n";
}

}  // namespace OrxTest
