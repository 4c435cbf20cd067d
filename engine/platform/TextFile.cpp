/*
 * Reads a file through a string stream in one go; an empty file gives empty text and still returns
 * true.
 */
#include "platform/TextFile.h"

#include <fstream>
#include <sstream>

#include "platform/Paths.h"

namespace Platform {

bool ReadTextFile(const std::string& path, std::string& text) {
  std::ifstream file(NormalizeSeparators(path), std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return true;
}

}  // namespace Platform
