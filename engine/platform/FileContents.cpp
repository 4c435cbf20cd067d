/*
 * Empties the caller's string, then appends the file in 64 KiB chunks, bytes unchanged.
 */
#include "platform/FileContents.h"

#include <cstdio>

namespace Platform {

bool ReadFileContents(const std::string& path, std::string& contents) {
  contents.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
  // fread returns 0 both at the end and on error; ferror tells which.
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read;
}

}  // namespace Platform
