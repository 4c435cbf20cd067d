#pragma once
#include <string>
#include <vector>

// The asset tool's commands for 2D content; each takes the whole argument list (command first)
// and returns the process status.
namespace Assets {

// font IN.ttf PIXELS OUT.font [GLYPHS]: glyphs 0 .. GLYPHS - 1 (default 128) baked from a TrueType font.
int FontCommand(const std::vector<std::string>& args);
// spritesheet COLUMNS ROWS CELL OUT.dds [numbered|plain]: a DXT1 grid of coloured cells.
int SpriteSheetCommand(const std::vector<std::string>& args);
// sprite-tables FOLDER SHEET COLUMNS ROWS ANIMATION FRAME...: FOLDER/spritesheets.dat with the
// sheet's grid and FOLDER/animation2d.dat with one animation on it.
int SpriteTablesCommand(const std::vector<std::string>& args);

}  // namespace Assets
