#pragma once
#include <map>
#include <string>
#include <vector>

namespace Framework {

// Character name -> (diffuse texture name -> skin name), both ordered by name.
using SkinTable = std::map<std::string, std::map<std::string, std::string>>;
const SkinTable& GetSkinTable();

// The skin name of a diffuse texture: from the first character (in name order) that lists it,
// else the texture's own name.
std::string SkinNameOf(const std::string& texture);
// The skins of the first character that lists the texture, in texture-name order; empty if none.
std::vector<std::string> SkinListOf(const std::string& texture);
// The texture of the first skin called `skin` (characters, then textures, in name order), else
// `skin` itself taken as a texture name.
std::string TextureOfSkin(const std::string& skin);

}  // namespace Framework
