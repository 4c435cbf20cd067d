#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/RewrittenFile.h"

namespace Framework {

inline constexpr const char* kPlayerDataPath = "Resources/SavedData/PlayerData.txt";

// Named values the game keeps between runs (progress, options). Keys are unique within a table;
// the same key may appear in several tables.
//
// File form, one item per line: for each table in the order ints, floats, bools, strings, the
// entry count, then each entry's key and value on two lines. Entries are written sorted by key.
// Bools are 1 or 0 (true and false are read too); floats are written in their shortest form that
// reads back to the same bits. Keys and string values are whole lines, so they may be empty or
// hold blanks, but not line breaks: Save writes those in string values as blanks, and does not
// write a key holding a line feed or ending in a carriage return (it would read back as another
// key).
class SavedData {
 public:
  // Replaces the tables with the file's values. A bad line is logged and its entry (or, for a
  // count, its table) skipped; a file that ends early keeps what was read. A missing file starts
  // empty and is created (with its folder). False only when the file exists but cannot be read;
  // the tables are empty then.
  bool Load(const std::string& path = kPlayerDataPath);
  // Writes a temporary file in the same folder (made when missing) and renames it over the
  // target. On any failure the old file stays as it was, the failure is logged and the result is
  // false. A file that was not read whole is kept (see RewrittenFile).
  bool Save(const std::string& path = kPlayerDataPath) const;
  void Clear();

  std::unordered_map<std::string, int32_t> mInts;
  std::unordered_map<std::string, float> mFloats;
  std::unordered_map<std::string, bool> mBools;
  std::unordered_map<std::string, std::string> mStrings;

 private:
  RewrittenFile mFile;
};

// Whether a script may make a saved value of this key: false, with one log line, for a key
// holding a control character or bytes that are not UTF-8, which would not read back as itself
// (or would take the place of another key).
bool IsSavedValueKey(const std::string& key);

}  // namespace Framework
