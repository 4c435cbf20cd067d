#include "platform/Paths.h"

#include <algorithm>
#include <cstdlib>

namespace Platform {

std::string DocumentsFolder() {
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents)
    return documents;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Documents";
  return {};
}

std::string NormalizeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace Platform
