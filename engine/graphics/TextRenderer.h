#pragma once
#include <GL/glew.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "graphics/FontFile.h"
#include "math/gmath.h"

namespace Framework {

// One character of a font, with its GL texture (single channel).
struct Glyph {
  GLuint texture = 0;
  int width = 0, height = 0;
  int bearingX = 0, bearingY = 0;
  int advance = 0;  // 1/64 pixel
};

// Glyphs by character code; a code past the end has no glyph and draws nothing.
struct Font {
  std::vector<Glyph> glyphs;
  const Glyph* Find(unsigned char code) const { return code < glyphs.size() ? &glyphs[code] : nullptr; }
};

// One queued string: x and y are fractions of the window from its bottom-left corner.
struct TextEntry {
  std::string text;
  int font = 0;
  float x = 0.0f, y = 0.0f;
  float scale = 1.0f;  // 1 = the glyphs' pixel size
  gmath::vec3 colour;
};

// The six (x, y, u, v) vertices of a glyph drawn with its pen at (penX, penY).
std::array<float, 24> GlyphQuad(const Glyph& glyph, float penX, float penY, float scale);
// How far the pen moves after the glyph: whole pixels of the advance, times the scale.
float GlyphAdvance(const Glyph& glyph, float scale);
// Orthographic over window pixels, (0, 0) at the bottom-left.
gmath::mat4 TextProjection(int width, int height);

// Reads a font file into GL textures. True when the file could not be opened (nothing added);
// a damaged glyph keeps the glyphs before it, with one log line.
bool ReadFontFile(const std::string& path, Font& font, bool gpu = true);

// Draws strings with the glyph fonts of the fonts folder. Strings are queued during a frame by
// font name and drawn once by the frame, which then empties the queue.
class TextRenderer {
 public:
  TextRenderer() = default;
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // GL objects, the text program and its projection at the given window size, then every
  // "<name>.font" entry of the fonts list (entries whose part from the first dot is not
  // exactly ".font" are skipped). With gpu off only the fonts' metrics are kept.
  void Initialize(const std::vector<std::string>& fontEntries, int windowWidth, int windowHeight, bool gpu);
  void Release();

  // Adds one font under its file name up to the first dot; an unreadable file still takes its
  // name, with no glyphs. The first font of a name keeps the name.
  void LoadFont(const std::string& path);

  // Queues a string by font name; an unknown name uses the first font. With no font at all
  // the string is dropped (logged once).
  void QueueText(const std::string& text, const std::string& fontName, float x, float y, float scale,
                 const gmath::vec3& colour);
  void PushText(const std::string& text, int font, float x, float y, float scale, const gmath::vec3& colour);

  // Stores the window size and rebuilds the text projection. Sizes below 1 are ignored.
  void Resize(int width, int height);

  // Draws one string with its pen starting at (penX, penY) window pixels.
  void DrawText(const TextEntry& entry, float penX, float penY);
  // Draws the queued strings in order at their window fractions.
  void DrawQueued();
  void ClearQueue() { mEntryCount = 0; }

  int EntryCount() const { return mEntryCount; }
  const TextEntry& Entry(int index) const { return mQueue[size_t(index)]; }
  int FontCount() const { return int(mFonts.size()); }
  const Font& GetFont(int index) const { return mFonts[size_t(index)]; }
  const std::vector<std::string>& FontNames() const { return mFontNames; }
  int WindowWidth() const { return mWindowWidth; }
  int WindowHeight() const { return mWindowHeight; }

  GLuint mProgram = 0;

 private:
  void UploadProjection();

  std::vector<Font> mFonts;
  std::vector<std::string> mFontNames;
  std::vector<TextEntry> mQueue;  // reused between frames
  int mEntryCount = 0;
  std::map<std::string, int> mIndexByName;
  GLuint mVertexArray = 0, mVertexBuffer = 0;
  int mWindowHeight = 0, mWindowWidth = 0;
  bool mGpu = false;
  bool mToldNoFont = false;
};

}  // namespace Framework
