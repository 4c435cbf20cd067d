#pragma once
#include <string>

namespace Platform {

// Reads a whole file. False when it cannot be opened or read (a folder, for one), with errno
// telling why; never throws.
bool ReadFileContents(const std::string& path, std::string& contents);

}  // namespace Platform
