/*
 * Lists the names found under each content folder and serves those lists by folder key. The keys
 * are put in the global map during static initialization, and a scan only clears and refills the
 * lists behind them. A reference from ResourceList therefore stays valid across scans, but its
 * contents change.
 */
#include "core/ResourceIndex.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Logger.h"

namespace Framework {

namespace fs = std::filesystem;

namespace {

ResourceIndex MakeEmptyIndex() {
  ResourceIndex index;
  // operator[] on a missing key inserts an empty list, which is all this statement is for.
  for (const char* folder : kResourceFolders) index[folder];
  return index;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// Appends every entry under folder, depth first, each folder's entries sorted ignoring case.
// Returns false when some folder could not be read.
bool ListFolder(const fs::path& folder, std::vector<std::string>& names) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  bool complete = !error;
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return LessIgnoringCase(a.path().filename().string(), b.path().filename().string());
  });
  for (const fs::directory_entry& entry : entries) {
    // Stores the bare name, not the path: a folder "A" holding "c.dds", next to "b.dds", gives
    // "A", "c.dds", "b.dds".
    names.push_back(entry.path().filename().string());
    std::error_code typeError;
    // The recursive call stands first so that an earlier failure cannot short-circuit it. Symbolic
    // links are listed but not entered, which keeps a link cycle from recursing forever.
    if (entry.is_directory(typeError) && !entry.is_symlink(typeError))
      complete = ListFolder(entry.path(), names) && complete;
  }
  return complete;
}

}  // namespace

ResourceIndex gResourceIndex = MakeEmptyIndex();

void ScanResourcesAt(const std::string& resourcesRoot, ResourceIndex& index) {
  // Clearing before the root check means a failed scan leaves no stale names.
  for (auto& [folder, names] : index) names.clear();
  std::error_code error;
  if (!fs::is_directory(resourcesRoot, error)) {
    LogLinef("Resource folder \"%s\" is missing or unreadable; no content is listed.", resourcesRoot.c_str());
    return;
  }
  for (auto& [folder, names] : index) {
    const fs::path path = fs::path(resourcesRoot) / folder;
    if (!fs::is_directory(path, error)) continue;
    if (!ListFolder(path, names))
      LogLinef("Resource folder \"%s\" could not be read completely.", path.string().c_str());
  }
}

void ScanResources() { ScanResourcesAt("Resources", gResourceIndex); }

const std::vector<std::string>& ResourceList(const std::string& folder) {
  static const std::vector<std::string> kEmpty;
  const auto found = gResourceIndex.find(folder);
  return found == gResourceIndex.end() ? kEmpty : found->second;
}

}  // namespace Framework
