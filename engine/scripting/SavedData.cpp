#include "scripting/SavedData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Logger.h"
#include "core/NameCheck.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace Framework {

namespace {

// Offending lines are quoted in the log up to this many characters.
constexpr int kQuotedLength = 60;

std::string SystemError() { return std::strerror(errno); }

// --- Reading

// Hands out a text's lines one at a time, without the "\n" or "\r\n" ending, as std::getline
// would: a last line without a line end still counts, an empty text has no lines.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : mText(text) {}

  bool Next(std::string_view& line) {
    if (mPosition >= mText.size()) return false;
    size_t end = mText.find('\n', mPosition);
    if (end == std::string_view::npos) end = mText.size();
    line = mText.substr(mPosition, end - mPosition);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    mPosition = end + 1;
    ++mLineNumber;
    return true;
  }
  // The number of the line handed out last (1-based).
  int LineNumber() const { return mLineNumber; }

 private:
  std::string_view mText;
  size_t mPosition = 0;
  int mLineNumber = 0;
};

template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

bool ParseCount(std::string_view text, size_t& count) { return ParseWhole(text, count); }
bool ParseValue(std::string_view text, int32_t& value) { return ParseWhole(text, value); }
bool ParseValue(std::string_view text, float& value) { return ParseWhole(text, value); }

bool ParseValue(std::string_view text, bool& value) {
  if (text == "1" || text == "true") {
    value = true;
    return true;
  }
  if (text == "0" || text == "false") {
    value = false;
    return true;
  }
  return false;
}

bool ParseValue(std::string_view text, std::string& value) {
  value.assign(text);
  return true;
}

// What a value line failed to be, for the log.
const char* Expected(int32_t) { return "a 32-bit integer"; }
const char* Expected(float) { return "a float"; }
const char* Expected(bool) { return "1, 0, true or false"; }
const char* Expected(const std::string&) { return "text"; }

class TableReader {
 public:
  TableReader(const std::string& path, std::string_view text) : mPath(path), mLines(text) {}

  // Reads one table's count and entries. False when the file ends inside it.
  template <typename Value>
  bool Read(const char* tableName, std::unordered_map<std::string, Value>& table) {
    std::string_view line;
    if (!mLines.Next(line)) return false;
    size_t count = 0;
    if (!ParseCount(line, count)) {
      LogLinef("%s line %d: \"%.*s\" is not an entry count; the %s table is read as empty.",
               mPath.c_str(), mLines.LineNumber(), Quoted(line), line.data(), tableName);
      ++mBadLines;
      return true;
    }
    for (size_t entry = 0; entry < count; ++entry) {
      std::string_view key;
      std::string_view valueText;
      if (!mLines.Next(key) || !mLines.Next(valueText)) return false;
      Value value{};
      if (!ParseValue(valueText, value)) {
        LogLinef("%s line %d: \"%.*s\" is not %s; the entry is skipped.", mPath.c_str(),
                 mLines.LineNumber(), Quoted(valueText), valueText.data(), Expected(value));
        ++mBadLines;
        continue;
      }
      table[std::string(key)] = std::move(value);  // a repeated key keeps its last value
    }
    return true;
  }

  int LineNumber() const { return mLines.LineNumber(); }
  int BadLines() const { return mBadLines; }

 private:
  static int Quoted(std::string_view text) {
    return static_cast<int>(std::min(text.size(), static_cast<size_t>(kQuotedLength)));
  }

  const std::string& mPath;
  LineReader mLines;
  int mBadLines = 0;
};

bool ReadWholeFile(std::FILE* file, std::string& text) {
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  return !std::ferror(file);
}

// --- Writing

// Keys and string values are written as one line each, so a line break inside a string value
// cannot be represented: it is written as a blank. Keys are written as they are (see AppendTable).
void AppendLine(std::string& out, std::string_view text) {
  const size_t start = out.size();
  out.append(text);
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\n', ' ');
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\r', ' ');
  out += '\n';
}

void AppendValue(std::string& out, int32_t value) { AppendLine(out, std::to_string(value)); }
void AppendValue(std::string& out, bool value) { AppendLine(out, value ? "1" : "0"); }
void AppendValue(std::string& out, const std::string& value) { AppendLine(out, value); }

// The shortest form that reads back to the same float, independent of the locale.
void AppendValue(std::string& out, float value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  AppendLine(out, error == std::errc() ? std::string_view(buffer, static_cast<size_t>(end - buffer)) : "0");
}

// A key for the log: bytes outside printable ASCII are shown as \xNN.
std::string ShownKey(const std::string& key) {
  std::string shown;
  for (unsigned char c : key) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, c < 0x20 || c >= 0x7F ? "\\x%02X" : "%c", c);
    shown += escaped;
  }
  return shown;
}

template <typename Value>
void AppendTable(std::string& out, const std::unordered_map<std::string, Value>& table, bool reportUnwritable) {
  using Entry = std::pair<const std::string, Value>;
  std::vector<const Entry*> sorted;
  sorted.reserve(table.size());
  for (const Entry& entry : table) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->first < b->first; });
  // A key holding a line feed, or ending in a carriage return, would read back as another key
  // and could take its place; any other key reads back as itself.
  const auto unwritable = [](const Entry* entry) {
    const std::string& key = entry->first;
    return key.find('\n') != std::string::npos || (!key.empty() && key.back() == '\r');
  };
  for (const Entry* entry : sorted)
    if (reportUnwritable && unwritable(entry))
      LogLinef("[ERROR] The saved-value key \"%s\" holds a line break; it is not saved.",
               ShownKey(entry->first).c_str());
  sorted.erase(std::remove_if(sorted.begin(), sorted.end(), unwritable), sorted.end());
  AppendLine(out, std::to_string(sorted.size()));
  for (const Entry* entry : sorted) {
    out += entry->first;
    out += '\n';
    AppendValue(out, entry->second);
  }
}

std::string FormatTables(const SavedData& data, bool reportUnwritable = false) {
  std::string text;
  AppendTable(text, data.mInts, reportUnwritable);
  AppendTable(text, data.mFloats, reportUnwritable);
  AppendTable(text, data.mBools, reportUnwritable);
  AppendTable(text, data.mStrings, reportUnwritable);
  return text;
}

}  // namespace

bool SavedData::Load(const std::string& givenPath) {
  Clear();
  const std::string path = Platform::NormalizeSeparators(givenPath);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file && errno == ENOENT) {
    mFile.Read(path, true, {}, {});
    LogLinef("%s not found; starting with no saved values.", path.c_str());
    Save(path);  // creates the file; a failure is logged there
    return true;
  }
  std::string text;
  const bool read = file && ReadWholeFile(file, text);
  const std::string reason = read ? std::string() : SystemError();
  if (file) std::fclose(file);
  if (!read) {
    LogLinef("[ERROR] cannot read %s: %s; starting with no saved values.", path.c_str(), reason.c_str());
    mFile.Read(path, false, "it cannot be read: " + reason, FormatTables(*this));
    return false;
  }

  // Anything after the strings table is ignored: files written by earlier versions may carry
  // the tail of a longer save there.
  TableReader reader(path, text);
  const bool complete = reader.Read("integers", mInts) && reader.Read("floats", mFloats) &&
                        reader.Read("booleans", mBools) && reader.Read("strings", mStrings);
  std::string why;
  if (!complete && !text.empty()) {
    LogLinef("%s ends early after line %d; the values read so far are kept.", path.c_str(), reader.LineNumber());
    why = "it ends early";
  } else if (reader.BadLines() > 0) {
    why = std::to_string(reader.BadLines()) + " line(s) did not read";
  }
  mFile.Read(path, why.empty(), why, FormatTables(*this));
  return true;
}

bool SavedData::Save(const std::string& givenPath) const {
  const std::string path = Platform::NormalizeSeparators(givenPath);
  const std::string text = FormatTables(*this, true);
  const std::string target = mFile.SaveTarget(path, text);
  if (target.empty()) return true;  // not read whole and unchanged: the file stays as it is
  std::string reason;
  if (!Platform::CreateFolderOf(target, reason) || !Platform::ReplaceFileContents(target, text, reason)) {
    LogLinef("[ERROR] cannot save %s: %s; the old file is kept.", target.c_str(), reason.c_str());
    return false;
  }
  return true;
}

bool IsSavedValueKey(const std::string& key) {
  const char* fault = NameFault(key);
  if (!fault) return true;
  LogLinef("[ERROR] The saved-value key \"%s\" holds %s; the value is not kept.", ShownKey(key).c_str(), fault);
  return false;
}

void SavedData::Clear() {
  mInts.clear();
  mFloats.clear();
  mBools.clear();
  mStrings.clear();
}

}  // namespace Framework
