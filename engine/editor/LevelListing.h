#pragma once
#include <string>
#include <vector>

namespace Framework {

// Whether a LevelData entry is shown in the level dialogs: its text after the last "." is
// exactly "xml" (entries without a "." are not).
bool IsListedLevelFile(const std::string& entry);
// The entry up to its last "." ("a.b.xml" gives "a.b"); the whole entry when it has no ".".
std::string LevelNameOfEntry(const std::string& entry);
// The listed entries, in the order given.
std::vector<std::string> ListedLevelFiles(const std::vector<std::string>& entries);

}  // namespace Framework
