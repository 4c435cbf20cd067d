/*
 * Works on environment variables and path text without touching the disk, so a returned folder
 * need not exist.
 */
#include "platform/Paths.h"

#include <algorithm>
#include <cstdlib>

namespace Platform {

std::string DocumentsFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents)
    return documents;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Documents";
  return {};
}

std::string FolderOf(const std::string& path) {
  // Backslashes are not separators here, so normalize first.
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NormalizeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace Platform
