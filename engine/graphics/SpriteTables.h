#pragma once
#include <string>
#include <vector>

// The two text tables that keep the sprite-sheet grids and the 2D animations between runs:
// every value on its own line, read word by word (names hold no white space).
//
//   spritesheets.dat   count, then per sheet: texture name, columns, rows
//   animation2d.dat    count, then per animation: name, sheet (texture) name, frame count,
//                      one frame number a line
namespace Framework {

inline constexpr const char* kSpriteSheetTablePath = "Resources/spritesheets.dat";
inline constexpr const char* kAnimation2DTablePath = "Resources/animation2d.dat";

struct SheetTableEntry {
  std::string textureName;
  int columns = 1;
  int rows = 1;
  bool operator==(const SheetTableEntry&) const = default;
};

struct Animation2DTableEntry {
  std::string name;
  std::string sheetName;
  std::vector<int> frames;
  bool operator==(const Animation2DTableEntry&) const = default;
};

// Reads a table's text. Empty text is an empty table. A damaged entry is skipped and reading
// goes on at the next entry; false, with the first fault, when any entry (or the count) did not
// read or the table ends early. The entries that read well are kept either way.
bool ParseSheetTable(const std::string& text, std::vector<SheetTableEntry>& entries, std::string& error);
bool ParseAnimation2DTable(const std::string& text, std::vector<Animation2DTableEntry>& entries, std::string& error);

std::string FormatSheetTable(const std::vector<SheetTableEntry>& entries);
std::string FormatAnimation2DTable(const std::vector<Animation2DTableEntry>& entries);

// A name the tables can hold: not empty, no white space.
bool IsTableName(const std::string& name);

// The file's text; creates an empty file when there is none. False with why when the file
// exists but cannot be read (the text is then empty).
bool ReadTableFile(const std::string& path, std::string& text, std::string& why);
// Replaces the file atomically; false with one log line when it failed (the old file stays).
bool WriteTableFile(const std::string& path, const std::string& text);

}  // namespace Framework
