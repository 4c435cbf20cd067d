#pragma once
#include <string>

namespace Platform {

// The whole file as bytes (separators normalised first); false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& text);

}  // namespace Platform
