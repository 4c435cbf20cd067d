/*
 * Converts the sprite-sheet and animation tables between text and entry lists, and moves that text
 * to and from disk. Parsing and formatting work on strings alone, so they need no file;
 * ReadTableFile and WriteTableFile carry the text. Both parsers share ReadCount for the leading
 * number and EntryFault for the message. What the formatters write reads back as the same entries,
 * provided that the names pass IsTableName.
 */
#include "graphics/SpriteTables.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Logger.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace Framework {

namespace {

// The count line of a table: an empty table has none.
bool ReadCount(std::istream& in, int& count, std::string& error) {
  count = 0;
  in >> std::ws;
  // Text of nothing but white space also ends here, as an empty table with a count of 0.
  if (in.peek() == std::char_traits<char>::eof()) return true;
  if (!(in >> count) || count < 0) {
    error = "the entry count is not a number of 0 or more";
    // A failed or negative read leaves some other value in count, so it is put back to 0 for the
    // caller.
    count = 0;
    return false;
  }
  return true;
}

// The message counts from 1: index 0 of 3 reads "entry 1 of 3".
std::string EntryFault(int index, int count, const char* what) {
  return "entry " + std::to_string(index + 1) + " of " + std::to_string(count) + " " + what;
}

}  // namespace

bool ParseSheetTable(const std::string& text, std::vector<SheetTableEntry>& entries, std::string& error) {
  entries.clear();
  std::istringstream in(text);
  int count = 0;
  if (!ReadCount(in, count, error)) return false;
  for (int i = 0; i < count; ++i) {
    SheetTableEntry entry;
    // Only the shape is checked here, so a column or row count of 0 gets through; SetSheetGrid is
    // where such a grid is refused.
    if (!(in >> entry.textureName >> entry.columns >> entry.rows)) {
      error = EntryFault(i, count, "is missing or not a name and two numbers");
      return false;
    }
    // An entry is added only once it is complete, so a fault never leaves half of one in the list.
    entries.push_back(std::move(entry));
  }
  return true;
}

bool ParseAnimation2DTable(const std::string& text, std::vector<Animation2DTableEntry>& entries, std::string& error) {
  entries.clear();
  std::istringstream in(text);
  int count = 0;
  if (!ReadCount(in, count, error)) return false;
  for (int i = 0; i < count; ++i) {
    Animation2DTableEntry entry;
    int frameCount = 0;
    if (!(in >> entry.name >> entry.sheetName >> frameCount) || frameCount < 0) {
      error = EntryFault(i, count, "is missing or has no frame count of 0 or more");
      return false;
    }
    // The frames are read one by one, never reserved from the count: the file bounds them.
    for (int f = 0; f < frameCount; ++f) {
      int frame = 0;
      if (!(in >> frame)) {
        error = EntryFault(i, count, "has fewer frames than it says");
        return false;
      }
      entry.frames.push_back(frame);
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

std::string FormatSheetTable(const std::vector<SheetTableEntry>& entries) {
  std::string text = std::to_string(entries.size()) + "\n";
  for (const SheetTableEntry& entry : entries)
    text += entry.textureName + "\n" + std::to_string(entry.columns) + "\n" + std::to_string(entry.rows) + "\n";
  return text;
}

std::string FormatAnimation2DTable(const std::vector<Animation2DTableEntry>& entries) {
  std::string text = std::to_string(entries.size()) + "\n";
  for (const Animation2DTableEntry& entry : entries) {
    text += entry.name + "\n" + entry.sheetName + "\n" + std::to_string(entry.frames.size()) + "\n";
    for (int frame : entry.frames) text += std::to_string(frame) + "\n";
  }
  return text;
}

bool IsTableName(const std::string& name) {
  if (name.empty()) return false;
  // std::isspace is undefined for negative values, hence the unsigned char for bytes above 127.
  for (unsigned char c : name)
    if (std::isspace(c)) return false;
  return true;
}

std::string ReadTableFile(const std::string& path) {
  const std::string file = Platform::NormalizeSeparators(path);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code ignored;
    // The error_code overload reports failure by returning false instead of throwing. A missing
    // file is created empty, which parses as an empty table on the next run.
    if (!std::filesystem::exists(file, ignored)) {
      std::ofstream created(file, std::ios::binary | std::ios::trunc);
      if (!created) LogLine("Cannot create the table " + file);
    } else {
      LogLine("Cannot read the table " + file);
    }
    return {};
  }
  std::ostringstream text;
  // An empty file inserts no characters and sets the fail bit on text, but str() still returns the
  // empty string.
  text << in.rdbuf();
  return text.str();
}

bool WriteTableFile(const std::string& path, const std::string& text) {
  const std::string file = Platform::NormalizeSeparators(path);
  std::string reason;
  if (Platform::ReplaceFileContents(file, text, reason)) return true;
  LogLine("Failed to write " + file + " (the old table is kept): " + reason);
  return false;
}

}  // namespace Framework
