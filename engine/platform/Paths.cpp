/*
 * Derives folder names from path strings and the environment, and creates a path's own folder when
 * it is missing.
 */
#include "platform/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Platform {

std::string DocumentsFolder() {
  // A variable set to nothing counts as unset and falls through to the next choice.
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents)
    return documents;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Documents";
  return {};
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/a.txt" the substr below would give an empty string instead of the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool CreateFolderOf(const std::string& path, std::string& reason) {
  const std::string folder = FolderOf(path);
  if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
  reason = "cannot make the folder " + folder + ": " + std::strerror(errno);
  return false;
}

std::string NormalizeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace Platform
