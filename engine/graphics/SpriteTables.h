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

// Reads a table's text. Empty text is an empty table. A malformed or short table keeps the
// entries read before the fault and returns false with the reason.
bool ParseSheetTable(const std::string& text, std::vector<SheetTableEntry>& entries, std::string& error);
bool ParseAnimation2DTable(const std::string& text, std::vector<Animation2DTableEntry>& entries, std::string& error);

std::string FormatSheetTable(const std::vector<SheetTableEntry>& entries);
std::string FormatAnimation2DTable(const std::vector<Animation2DTableEntry>& entries);

// A name the tables can hold: not empty, no white space.
bool IsTableName(const std::string& name);

// The file's text, or empty when it cannot be read; creates an empty file when there is none.
std::string ReadTableFile(const std::string& path);
// Replaces the file atomically; false with one log line when it failed (the old file stays).
bool WriteTableFile(const std::string& path, const std::string& text);

}  // namespace Framework
