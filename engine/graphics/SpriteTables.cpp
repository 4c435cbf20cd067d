#include "graphics/SpriteTables.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/Logger.h"
#include "platform/AtomicFile.h"
#include "platform/FileContents.h"
#include "platform/Paths.h"

namespace Framework {

namespace {

// The table's words (formatted extraction splits at white space, and names hold none).
std::vector<std::string_view> Words(const std::string& text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at > start) words.emplace_back(text.data() + start, at - start);
  }
  return words;
}

bool WholeNumber(std::string_view word, int& value) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  return !word.empty() && error == std::errc() && stop == end;
}

bool IsWholeNumber(std::string_view word) {
  int ignored = 0;
  return WholeNumber(word, ignored);
}

// Reads entries one after another. An entry that does not read is skipped: reading goes on at
// the next word that is not a number and starts a well-formed entry, so one damaged entry costs
// only itself. The count line says how many entries there are; when it does not read, every
// entry up to the end is read. Words after the last counted entry are never read (older
// writers left the tail of a longer table there).
class EntryReader {
 public:
  explicit EntryReader(const std::string& text) : mWords(Words(text)) {}

  // Reads the count; when it is not a number of 0 or more, error says so and every entry is read.
  void ReadCount(std::string& error) {
    if (mWords.empty()) return;
    mAt = 1;
    if (WholeNumber(mWords[0], mCount) && mCount >= 0) return;
    error = "the entry count is not a number of 0 or more";
    mCount = -1;
  }

  // Reads every entry with readEntry(first word, size_t& end) -> the word where the damage is,
  // or npos when the entry read well (end is then its end). startsEntry(word index) tells
  // where a damaged entry's successor may start.
  template <typename ReadEntry, typename StartsEntry>
  bool ReadAll(std::string& error, ReadEntry&& readEntry, StartsEntry&& startsEntry) {
    bool whole = error.empty();
    int damaged = 0;
    for (int index = 0; mCount < 0 || index < mCount; ++index) {
      if (mAt >= mWords.size()) {
        if (mCount >= 0) {
          if (whole) error = "it ends inside entry " + std::to_string(index + 1) + " of " + std::to_string(mCount);
          whole = false;
        }
        break;
      }
      size_t end = mAt;
      const size_t damage = readEntry(mAt, end);
      if (damage == std::string_view::npos) {
        mAt = end;
        continue;
      }
      if (whole) error = "entry " + std::to_string(index + 1) + " is damaged";
      whole = false;
      ++damaged;
      size_t next = std::max(damage, mAt + 1);
      while (next < mWords.size() && (IsWholeNumber(mWords[next]) || !startsEntry(next))) ++next;
      mAt = next;
    }
    if (damaged > 1) error += " (" + std::to_string(damaged) + " entries are)";
    return whole;
  }

  std::string_view Word(size_t index) const { return index < mWords.size() ? mWords[index] : std::string_view(); }
  bool NumberAt(size_t index, int& value) const { return index < mWords.size() && WholeNumber(mWords[index], value); }
  bool Has(size_t index) const { return index < mWords.size(); }

 private:
  std::vector<std::string_view> mWords;
  size_t mAt = 0;
  int mCount = 0;
};

constexpr size_t kEntryReadWell = std::string_view::npos;

}  // namespace

bool ParseSheetTable(const std::string& text, std::vector<SheetTableEntry>& entries, std::string& error) {
  entries.clear();
  error.clear();
  EntryReader reader(text);
  reader.ReadCount(error);
  // name, columns, rows
  const auto readEntry = [&](size_t at, size_t& end) {
    SheetTableEntry entry{std::string(reader.Word(at))};
    if (!reader.NumberAt(at + 1, entry.columns)) return at + 1;
    if (!reader.NumberAt(at + 2, entry.rows)) return at + 2;
    entries.push_back(std::move(entry));
    end = at + 3;
    return kEntryReadWell;
  };
  int ignored = 0;
  const auto startsEntry = [&](size_t at) { return reader.NumberAt(at + 1, ignored) && reader.NumberAt(at + 2, ignored); };
  return reader.ReadAll(error, readEntry, startsEntry);
}

bool ParseAnimation2DTable(const std::string& text, std::vector<Animation2DTableEntry>& entries, std::string& error) {
  entries.clear();
  error.clear();
  EntryReader reader(text);
  reader.ReadCount(error);
  // name, sheet name, frame count, the frames
  const auto readEntry = [&](size_t at, size_t& end) {
    if (!reader.Has(at + 1)) return at + 1;
    Animation2DTableEntry entry{std::string(reader.Word(at)), std::string(reader.Word(at + 1)), {}};
    int frameCount = 0;
    // A count that does not read is not a name: the next entry starts after it.
    if (!reader.NumberAt(at + 2, frameCount) || frameCount < 0) return at + 3;
    // The frames are read one by one, never reserved from the count: the file bounds them.
    for (int f = 0; f < frameCount; ++f) {
      int frame = 0;
      if (!reader.NumberAt(at + 3 + size_t(f), frame)) return at + 3 + size_t(f);
      entry.frames.push_back(frame);
    }
    entries.push_back(std::move(entry));
    end = at + 3 + size_t(frameCount);
    return kEntryReadWell;
  };
  int frameCount = 0;
  const auto startsEntry = [&](size_t at) {
    return reader.Has(at + 1) && reader.NumberAt(at + 2, frameCount) && frameCount >= 0;
  };
  return reader.ReadAll(error, readEntry, startsEntry);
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

bool ReadTableFile(const std::string& path, std::string& text, std::string& why) {
  text.clear();
  const std::string file = Platform::NormalizeSeparators(path);
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) {
    std::ofstream created(file, std::ios::binary | std::ios::trunc);
    if (!created) LogLine("Cannot create the table " + file);
    return true;
  }
  if (!Platform::ReadFileContents(file, text)) {
    why = std::string("it cannot be read: ") + std::strerror(errno);
    text.clear();
    return false;
  }
  return true;
}

bool WriteTableFile(const std::string& path, const std::string& text) {
  const std::string file = Platform::NormalizeSeparators(path);
  std::string reason;
  if (Platform::ReplaceFileContents(file, text, reason)) return true;
  LogLine("Failed to write " + file + " (the old table is kept): " + reason);
  return false;
}

}  // namespace Framework
