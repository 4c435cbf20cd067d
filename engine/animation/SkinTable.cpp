/*
 * Translates between diffuse texture names and skin names through one constant table. A lookup by
 * texture first finds the character that lists it and then works inside that character's map,
 * while a lookup by skin scans the pairs directly. A single name that the table lacks comes back
 * unchanged.
 */
#include "animation/SkinTable.h"

namespace Framework {

const SkinTable& GetSkinTable() {
  static const SkinTable table = {
      {"Bear", {{"Bear_Diffuse", "Comfy"}, {"Bear_GummyDiffuse", "Gummy"}, {"Bear_PandaDiffuse", "Panda"}}},
      {"Rabbit",
       {{"Rabbit_Diffuse", "Magician"}, {"Rabbit_HomieDiffuse", "Homie"}, {"Rabbit_GardenerDiffuse", "Gardener"}}},
      {"Penguin",
       {{"PenguinDiffuse", "Vagabond"},
        {"PenguinHighSchoolDiffuse", "HighSchool"},
        {"PenguinHuggyDiffuse", "Huggable"}}},
  };
  return table;
}

namespace {

// The pointer leads into the static table, so it stays valid after the return.
const std::map<std::string, std::string>* SkinsListing(const std::string& texture) {
  for (const auto& [character, skins] : GetSkinTable())
    if (skins.count(texture)) return &skins;
  return nullptr;
}

}  // namespace

std::string SkinNameOf(const std::string& texture) {
  const auto* skins = SkinsListing(texture);
  return skins ? skins->at(texture) : texture;
}

std::vector<std::string> SkinListOf(const std::string& texture) {
  std::vector<std::string> names;
  if (const auto* skins = SkinsListing(texture))
    for (const auto& [textureName, skin] : *skins) names.push_back(skin);
  return names;
}

// "Panda" gives "Bear_PandaDiffuse"; "Rabbit_Diffuse" is no skin name and comes back as it is.
std::string TextureOfSkin(const std::string& skin) {
  for (const auto& [character, skins] : GetSkinTable())
    for (const auto& [texture, skinName] : skins)
      if (skinName == skin) return texture;
  return skin;
}

}  // namespace Framework
