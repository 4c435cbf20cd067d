/*
 * Filters entry names down to the level files and cuts off their extension, working on the strings
 * alone without touching the disk.
 */
#include "editor/LevelListing.h"

namespace Framework {

bool IsListedLevelFile(const std::string& entry) {
  const size_t dot = entry.rfind('.');
  // The comparison respects case and starts at the last dot, so "a.XML" and "a.xml.bak" both fail.
  return dot != std::string::npos && entry.compare(dot, std::string::npos, ".xml") == 0;
}

std::string LevelNameOfEntry(const std::string& entry) {
  const size_t dot = entry.rfind('.');
  return dot == std::string::npos ? entry : entry.substr(0, dot);
}

std::vector<std::string> ListedLevelFiles(const std::vector<std::string>& entries) {
  std::vector<std::string> listed;
  for (const std::string& entry : entries)
    if (IsListedLevelFile(entry)) listed.push_back(entry);
  return listed;
}

}  // namespace Framework
