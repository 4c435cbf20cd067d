#pragma once
#include <string>

namespace Platform {

// Writes the text to a temporary file beside the target and renames it over the target, so the
// target is either the old file or the whole new one; false with the reason when anything failed
// (the old file is then untouched).
bool ReplaceFileContents(const std::string& path, const std::string& text, std::string& reason);

}  // namespace Platform
