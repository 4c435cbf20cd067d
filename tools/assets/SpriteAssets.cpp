/*
 * Three commands for 2D content: baking a TrueType font, drawing a sprite sheet as a DXT1 texture,
 * and writing the tables that describe a sheet and one animation on it. Each command checks its
 * argument count first, since the later steps index the list directly, then bounds its numbers
 * with ParseBounded, then builds and writes. Usage returns 2 for wrong arguments and Fail returns
 * 1 when the work itself fails.
 */
#include "SpriteAssets.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "FontBake.h"
#include "SpriteSheetImage.h"
#include "graphics/FontFile.h"
#include "graphics/SpriteTables.h"
#include "graphics/TextureFile.h"

namespace Assets {

namespace {

using Args = std::vector<std::string>;

constexpr int kDefaultGlyphCount = 128;

int Fail(const std::string& message) {
  std::fprintf(stderr, "orx-assets: %s\n", message.c_str());
  return 1;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "orx-assets: %s\n", message.c_str());
  return 2;
}

// Base 10 only, with nothing allowed after the digits. A number too large for `long` is clamped by
// strtol and then fails the range test, and `value` changes only on success.
bool ParseBounded(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < low || parsed > high) return false;
  value = int(parsed);
  return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int FontCommand(const Args& args) {
  if (args.size() != 4 && args.size() != 5) return Usage("font takes IN.ttf PIXELS OUT.font [GLYPHS]");
  int pixels = 0, glyphs = kDefaultGlyphCount;
  if (!ParseBounded(args[2], 4, 512, pixels)) return Usage("the pixel height is 4 to 512");
  // The fifth argument is parsed only when present; otherwise `glyphs` keeps the default of 128.
  if (args.size() == 5 && !ParseBounded(args[4], 1, 255, glyphs)) return Usage("the glyph count is 1 to 255");
  Framework::FontData font;
  std::string error;
  if (!BakeTrueTypeFont(args[1], pixels, glyphs, font, error)) return Fail(error);
  if (!WriteBytes(args[3], Framework::FontBytes(font))) return Fail("cannot write " + args[3]);
  std::printf("%s: %d glyphs at %d pixels\n", args[3].c_str(), glyphs, pixels);
  return 0;
}

int SpriteSheetCommand(const Args& args) {
  if (args.size() != 5 && args.size() != 6) return Usage("spritesheet takes COLUMNS ROWS CELL OUT.dds [numbered|plain]");
  int columns = 0, rows = 0, cell = 0;
  if (!ParseBounded(args[1], 1, 64, columns) || !ParseBounded(args[2], 1, 64, rows))
    return Usage("columns and rows are 1 to 64");
  // DXT1 compresses blocks of 4 x 4 pixels, so a cell size divisible by 4 keeps each block inside
  // one cell and neighbouring colours do not mix. At the limits, 64 cells of 256 pixels make a
  // side of 16384.
  if (!ParseBounded(args[3], 4, 256, cell) || cell % 4 != 0) return Usage("the cell size is a multiple of 4 from 4 to 256");
  const std::string style = args.size() == 6 ? args[5] : "numbered";
  if (style != "numbered" && style != "plain") return Usage("the style is numbered or plain");
  const std::vector<uint8_t> rgba = SpriteSheetImage(columns, rows, cell, style == "numbered");
  const int width = columns * cell, height = rows * cell;
  std::string error;
  const Framework::TextureData texture = Framework::CompressDXT(rgba.data(), width, height, Framework::TextureFormat::DXT1);
  if (!Framework::WriteDDSFile(args[4], texture, error)) return Fail(error);
  std::printf("%s: %d x %d cells of %d pixels\n", args[4].c_str(), columns, rows, cell);
  return 0;
}

int SpriteTablesCommand(const Args& args) {
  if (args.size() < 7) return Usage("sprite-tables takes FOLDER SHEET COLUMNS ROWS ANIMATION FRAME...");
  Framework::SheetTableEntry sheet{args[2], 0, 0};
  if (!ParseBounded(args[3], 1, 4096, sheet.columns) || !ParseBounded(args[4], 1, 4096, sheet.rows))
    return Usage("columns and rows are 1 to 4096");
  // The animation refers to its sheet by the same name the sheet entry carries, so both are taken
  // from args[2].
  Framework::Animation2DTableEntry animation{args[5], args[2], {}};
  if (!Framework::IsTableName(sheet.textureName) || !Framework::IsTableName(animation.name))
    return Usage("names are single words");
  for (size_t i = 6; i < args.size(); ++i) {
    int frame = 0;
    // Must follow the parsing of the grid, which sets the limit: a 4 x 2 sheet allows frames 0 to
    // 7. Frames keep the order given and may repeat.
    if (!ParseBounded(args[i], 0, sheet.columns * sheet.rows - 1, frame)) return Usage("frames are cells of the grid");
    animation.frames.push_back(frame);
  }
  const std::string folder = args[1] + "/";
  // The sheet table goes first, and if it fails the animation table is not attempted; if only the
  // second fails, the new sheet table stays on disk.
  if (!Framework::WriteTableFile(folder + "spritesheets.dat", Framework::FormatSheetTable({sheet})) ||
      !Framework::WriteTableFile(folder + "animation2d.dat", Framework::FormatAnimation2DTable({animation})))
    return Fail("cannot write the tables in " + args[1]);
  std::printf("%s: sheet %s %d x %d, animation %s of %zu frames\n", args[1].c_str(), sheet.textureName.c_str(),
              sheet.columns, sheet.rows, animation.name.c_str(), animation.frames.size());
  return 0;
}

}  // namespace Assets
