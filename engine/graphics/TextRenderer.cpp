/*
 * Loads glyph fonts into one GL texture per character, queues strings during a frame and draws
 * them as textured quads. Initialize sets up the GL objects and the program, uploads the
 * projection and then loads the fonts. QueueText resolves a font name to an index and PushText
 * fills a queue slot; DrawQueued turns window fractions into pixels for DrawText. Drawing leaves
 * the queue as it is, so ClearQueue has to follow once a frame. With gpu off the same paths run on
 * metrics alone and DrawText returns at once.
 */
#include "graphics/TextRenderer.h"

#include <fstream>
#include <iterator>

#include "core/Logger.h"
#include "graphics/ShaderProgram.h"
#include "platform/Paths.h"

namespace Framework {

namespace {

constexpr const char* kFontExtension = ".font";
constexpr const char* kFontFolder = "Resources/fonts/";
constexpr GLsizeiptr kQuadBytes = 6 * 4 * sizeof(float);

Glyph UploadGlyph(const GlyphBitmap& bitmap, bool gpu) {
  Glyph glyph{0, bitmap.width, bitmap.height, bitmap.bearingX, bitmap.bearingY, bitmap.advance};
  // Texture 0 marks a glyph that has only metrics, and Release skips it.
  if (!gpu) return glyph;
  glGenTextures(1, &glyph.texture);
  glBindTexture(GL_TEXTURE_2D, glyph.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, bitmap.width, bitmap.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               bitmap.coverage.empty() ? nullptr : bitmap.coverage.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The default minifying filter expects mip maps. Only level 0 is uploaded, so without this line
  // the texture would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return glyph;
}

// The font name of a path: the file name up to its first dot.
std::string FontNameOf(const std::string& path) {
  // Only forward slashes separate folders here: "Resources/fonts/a.b.font" gives the name "a".
  const size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return file.substr(0, file.find('.'));
}

// The comparison runs from the first dot, so "a.font" passes while "a.b.font" and a name without a
// dot do not.
bool IsFontEntry(const std::string& entry) {
  const size_t dot = entry.find('.');
  return dot != std::string::npos && entry.compare(dot, std::string::npos, kFontExtension) == 0;
}

}  // namespace

std::array<float, 24> GlyphQuad(const Glyph& glyph, float penX, float penY, float scale) {
  const float x = penX + float(glyph.bearingX) * scale;
  // bearingY is the height of the glyph's top above the baseline, so whatever is left of its
  // height hangs below the pen. With height 10, bearingY 8, scale 2 and penY 100 the quad runs
  // from y 96 to 116.
  const float y = penY - (float(glyph.height) - float(glyph.bearingY)) * scale;
  const float w = float(glyph.width) * scale, h = float(glyph.height) * scale;
  // Two triangles that share a diagonal. v is 0 along the top edge because the first row of the
  // bitmap is the glyph's top.
  return {x, y + h, 0, 0, x, y, 0, 1, x + w, y, 1, 1, x, y + h, 0, 0, x + w, y, 1, 1, x + w, y + h, 1, 0};
}

// The division cuts to whole pixels before scaling: an advance of 650 is 10 pixels, and 15 at
// scale 1.5.
float GlyphAdvance(const Glyph& glyph, float scale) { return float(unsigned(glyph.advance) / 64u) * scale; }

// Maps 0 to -1 and the full size to 1: at width 800, x 400 becomes 400 * 2 / 800 - 1 = 0. Both
// sizes must be above 0, which UploadProjection checks before it calls this.
gmath::mat4 TextProjection(int width, int height) {
  gmath::mat4 projection;
  projection.at(0, 0) = 2.0f / float(width);
  projection.at(1, 1) = 2.0f / float(height);
  projection.at(0, 3) = -1.0f;
  projection.at(1, 3) = -1.0f;
  return projection;
}

bool ReadFontFile(const std::string& path, Font& font, bool gpu) {
  std::ifstream in(Platform::NormalizeSeparators(path), std::ios::binary);
  // The result is inverted compared with most loaders: true means failure to open, and LoadFont
  // logs on it.
  if (!in) return true;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FontData data;
  std::string error;
  if (!ParseFontBytes(bytes.data(), bytes.size(), data, error))
    LogLine("Font " + path + ": " + error + "; " + std::to_string(data.glyphs.size()) + " glyphs kept");
  // Glyph rows are single bytes with no padding. Under the default alignment of 4, GL would step 8
  // bytes for a row 5 pixels wide and shear the glyph. The setting is context state and stays at 1
  // afterwards.
  if (gpu) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Font::Find uses the character code as index, so the glyphs must go in order into a font that
  // starts empty.
  for (const GlyphBitmap& bitmap : data.glyphs) font.glyphs.push_back(UploadGlyph(bitmap, gpu));
  return false;
}

void TextRenderer::Initialize(const std::vector<std::string>& fontEntries, int windowWidth, int windowHeight,
                              bool gpu) {
  mGpu = gpu;
  // A size that is not positive leaves the stored one alone; the projection is then skipped until
  // Resize brings a usable size.
  if (windowWidth > 0 && windowHeight > 0) {
    mWindowWidth = windowWidth;
    mWindowHeight = windowHeight;
  }
  if (mGpu) {
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    glGenBuffers(1, &mVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(0));
    glBindVertexArray(0);
    if (LoadShaderProgram(mProgram, "Resources\\Shaders\\text.vert", "Resources\\Shaders\\text.frag")) {
      LogLine("Loaded text shader\n");
    } else {
      LogLine("Failed to load text shader\n");
    }
    // This has to follow the program load and the stored window size, since it needs both.
    UploadProjection();
    if (UseProgram(mProgram)) SetUniformInt("text", 0);
  }
  for (const std::string& entry : fontEntries)
    if (IsFontEntry(entry)) LoadFont(kFontFolder + entry);
  if (mFonts.empty()) {
    LogLine("No glyph font in Resources/fonts: screen text is dropped");
    mToldNoFont = true;  // one line for the whole run
  }
}

void TextRenderer::Release() {
  if (mGpu) {
    for (Font& font : mFonts)
      for (Glyph& glyph : font.glyphs)
        if (glyph.texture != 0) glDeleteTextures(1, &glyph.texture);
    if (mVertexArray != 0) glDeleteVertexArrays(1, &mVertexArray);
    if (mVertexBuffer != 0) glDeleteBuffers(1, &mVertexBuffer);
    if (mProgram != 0) glDeleteProgram(mProgram);
  }
  // Zeroed names keep a later Release from deleting twice. The queue keeps its slots, but the
  // entry count drops to 0, so no old entry is drawn with a font index that no longer exists.
  mVertexArray = mVertexBuffer = mProgram = 0;
  mFonts.clear();
  mFontNames.clear();
  mIndexByName.clear();
  mEntryCount = 0;
}

void TextRenderer::LoadFont(const std::string& path) {
  const std::string name = FontNameOf(path);
  Font font;
  if (ReadFontFile(path, font, mGpu)) LogLine("Cannot open font " + path + "; it has no glyphs");
  mFonts.push_back(std::move(font));
  // mFonts and mFontNames grow together, so the size of the name list before its push is the new
  // font's index. try_emplace leaves an existing name alone; a later font of that name can be
  // reached only by index.
  mIndexByName.try_emplace(name, int(mFontNames.size()));
  mFontNames.push_back(name);
}

void TextRenderer::QueueText(const std::string& text, const std::string& fontName, float x, float y, float scale,
                             const gmath::vec3& colour) {
  const auto found = mIndexByName.find(fontName);
  // With no fonts loaded, index 0 is out of range as well, so PushText does the dropping and
  // logging for both routes.
  PushText(text, found == mIndexByName.end() ? 0 : found->second, x, y, scale, colour);
}

void TextRenderer::PushText(const std::string& text, int font, float x, float y, float scale,
                            const gmath::vec3& colour) {
  if (font < 0 || font >= FontCount()) {
    if (!mToldNoFont) LogLine("Screen text dropped: there is no glyph font to draw it with");
    mToldNoFont = true;
    return;
  }
  // mEntryCount never exceeds the queue's size; a slot is added only when the ones left from
  // earlier frames are used up. Growing may move the entries, so a reference from Entry() must not
  // be held across this.
  if (mEntryCount == int(mQueue.size())) mQueue.emplace_back();
  TextEntry& entry = mQueue[size_t(mEntryCount++)];
  entry.text = text;  // assigned in place, so a reused slot keeps its storage
  entry.font = font;
  entry.x = x;
  entry.y = y;
  entry.scale = scale;
  entry.colour = colour;
}

void TextRenderer::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  mWindowWidth = width;
  mWindowHeight = height;
  UploadProjection();
}

void TextRenderer::UploadProjection() {
  if (!mGpu || mWindowWidth <= 0 || mWindowHeight <= 0 || !UseProgram(mProgram)) return;
  SetUniformMatrix("projection", TextProjection(mWindowWidth, mWindowHeight));
}

void TextRenderer::DrawText(const TextEntry& entry, float penX, float penY) {
  // UseProgram comes last in the test because the uniforms set below go to the program in use.
  if (!mGpu || mVertexArray == 0 || entry.font < 0 || entry.font >= FontCount() || !UseProgram(mProgram)) return;
  const Font& font = mFonts[size_t(entry.font)];
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  SetUniformVec3("textColor", entry.colour);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(mVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
  // Text is taken byte by byte. The unsigned type keeps bytes above 127 from becoming negative
  // codes.
  for (unsigned char code : entry.text) {
    const Glyph* glyph = font.Find(code);
    // A code without a glyph leaves the pen where it is, so it takes up no space.
    if (!glyph) continue;
    const std::array<float, 24> quad = GlyphQuad(*glyph, penX, penY, entry.scale);
    glBindTexture(GL_TEXTURE_2D, glyph->texture);
    // The same six vertices are overwritten for each glyph; GL runs commands in order, so each
    // draw sees its own upload.
    glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, quad.data());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    penX += GlyphAdvance(*glyph, entry.scale);
  }
  glBindVertexArray(0);
  // Blending ends switched off, whatever it was before the call.
  glDisable(GL_BLEND);
}

void TextRenderer::DrawQueued() {
  for (int i = 0; i < mEntryCount; ++i) {
    const TextEntry& entry = mQueue[size_t(i)];
    // At a window width of 800, an x of 0.5 starts the pen at pixel 400, so queued text keeps its
    // relative place after a resize.
    DrawText(entry, entry.x * float(mWindowWidth), entry.y * float(mWindowHeight));
  }
}

}  // namespace Framework
