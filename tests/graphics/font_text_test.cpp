// Glyph font files, the text renderer's fonts and queue, and the glyph quad maths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "graphics/FontFile.h"
#include "graphics/TextRenderer.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;

namespace {

// Builds a glyph whose coverage bytes all differ at the sizes used here (0, 7, 14 up to 35), so a
// shifted or swapped byte shows up in a comparison.
GlyphBitmap Bitmap(int width, int height, int bearingX, int bearingY, int advance) {
  GlyphBitmap glyph{width, height, bearingX, bearingY, advance, {}};
  for (int i = 0; i < width * height; ++i) glyph.coverage.push_back(uint8_t(i * 7));
  return glyph;
}

// Three glyphs: an empty one, a 2 x 3 and a 4 x 1.
FontData ThreeGlyphs() { return {{Bitmap(0, 0, 0, 0, 0), Bitmap(2, 3, 1, 2, 640), Bitmap(4, 1, -1, 0, 128)}}; }

// Overwrites four bytes in place, lowest first, so -4 becomes FC FF FF FF. The cast to unsigned
// keeps the shift well defined for negative values.
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// Offset of glyph 2's header in ThreeGlyphs' bytes.
constexpr size_t kThirdHeader = 1 + 20 + 0 + 20 + 6;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Binary mode stops the platform from translating newline bytes. The temporary stream closes at
  // the end of the statement, so the file is complete when the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

TEST(FontFile, GlyphsReadBackInCodeOrder) {
  const FontData written = ThreeGlyphs();
  const std::vector<uint8_t> bytes = FontBytes(written);
  FontData read;
  std::string error;
  ASSERT_TRUE(ParseFontBytes(bytes.data(), bytes.size(), read, error)) << error;
  ASSERT_EQ(read.glyphs.size(), 3u);
  EXPECT_EQ(read.glyphs[1].width, 2);
  EXPECT_EQ(read.glyphs[1].bearingY, 2);
  EXPECT_EQ(read.glyphs[1].advance, 640);
  EXPECT_EQ(read.glyphs[2].bearingX, -1);
  EXPECT_EQ(read.glyphs[2].coverage, written.glyphs[2].coverage);
  // Writing the parsed font again must give identical bytes, which covers the fields not compared
  // one by one above.
  EXPECT_EQ(FontBytes(read), bytes);
}

TEST(FontFile, ADamagedGlyphIsRefusedWithTheGlyphsBeforeItKept) {
  // A glyph header is five 32-bit fields, so offsets 0, 4 and 16 from the third header reach its
  // width, height and advance. That header starts at byte 47; keeping 57 bytes cuts it in half.
  const std::vector<uint8_t> good = FontBytes(ThreeGlyphs());
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    // Glyphs that were complete before the damage. A count of 200 over three glyphs still yields
    // those three before the data runs out.
    size_t kept;
  } cases[] = {
      {"empty file", {}, 0},
      {"count only", {5}, 0},
      {"header cut short", {good.begin(), good.begin() + kThirdHeader + 10}, 2},
      {"bitmap cut short", {good.begin(), good.end() - 1}, 2},
      {"negative width", [&] { auto b = good; PutInt32(b, kThirdHeader, -4); return b; }(), 2},
      {"huge height", [&] { auto b = good; PutInt32(b, kThirdHeader + 4, 1 << 30); return b; }(), 2},
      {"count past the glyphs", [&] { auto b = good; b[0] = 200; return b; }(), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FontData read;
    std::string error;
    EXPECT_FALSE(ParseFontBytes(c.bytes.data(), c.bytes.size(), read, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read.glyphs.size(), c.kept);
  }
}

TEST(FontFile, ANegativeAdvanceReadsAsZero) {
  std::vector<uint8_t> bytes = FontBytes(ThreeGlyphs());
  // Offset 16 is the fifth field, the advance; the rest of the glyph stays valid, so the parse
  // succeeds.
  PutInt32(bytes, kThirdHeader + 16, -640);
  FontData read;
  std::string error;
  ASSERT_TRUE(ParseFontBytes(bytes.data(), bytes.size(), read, error));
  EXPECT_EQ(read.glyphs[2].advance, 0);
}

// ---------------------------------------------------------------- glyph quads

TEST(TextLayout, AdvanceIsWholePixelsTimesTheScale) {
  // Advances are in 1/64 pixel and lose their fraction before scaling: 639 / 64 gives 9, and 100 /
  // 64 gives 1, which at scale 0.5 is 0.5. Scaling first would turn that last case into 0.
  const struct {
    int advance;
    float scale;
    float pixels;
  } cases[] = {{640, 1.0f, 10.0f}, {640, 2.0f, 20.0f}, {639, 1.0f, 9.0f}, {100, 0.5f, 0.5f}, {0, 3.0f, 0.0f}};
  for (const auto& c : cases) {
    Glyph glyph;
    glyph.advance = c.advance;
    EXPECT_FLOAT_EQ(GlyphAdvance(glyph, c.scale), c.pixels) << c.advance << " at " << c.scale;
  }
}

TEST(TextLayout, TheQuadSitsOnTheBaselineByItsBearings) {
  Glyph glyph{0, 8, 20, 3, 14, 640};
  // Six vertices of x, y, u, v. Left is 100 + 3 = 103 and right 103 + 8 = 111; top is 50 + 14 = 64
  // and bottom 64 - 20 = 44. The v coordinate is 0 at the top edge.
  const auto v = GlyphQuad(glyph, 100.0f, 50.0f, 1.0f);
  // Drawn from 6 pixels below the pen (height 20, 14 above the baseline), 3 to its right.
  const std::array<float, 24> expected = {103, 64, 0, 0, 103, 44, 0, 1, 111, 44, 1, 1,
                                          103, 64, 0, 0, 111, 44, 1, 1, 111, 64, 1, 0};
  for (size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
  // Scale applies to bearings and size but not to the pen: left is 100 + 2 * 3 = 106, and right is
  // 106 + 2 * 8 = 122.
  const auto doubled = GlyphQuad(glyph, 100.0f, 50.0f, 2.0f);
  EXPECT_FLOAT_EQ(doubled[0], 106.0f);
  EXPECT_FLOAT_EQ(doubled[5], 38.0f);  // 12 below the pen
  EXPECT_FLOAT_EQ(doubled[8], 122.0f);
}

TEST(TextLayout, TheProjectionMapsWindowPixelsToClipSpace) {
  // Pixel (0, 0) is the bottom left corner, with y growing upwards, which matches the quads above.
  const gmath::mat4 p = TextProjection(800, 600);
  const gmath::vec4 corner = p * gmath::vec4(800, 600, 0, 1);
  const gmath::vec4 origin = p * gmath::vec4(0, 0, 0, 1);
  EXPECT_FLOAT_EQ(corner.x, 1.0f);
  EXPECT_FLOAT_EQ(corner.y, 1.0f);
  EXPECT_FLOAT_EQ(origin.x, -1.0f);
  EXPECT_FLOAT_EQ(origin.y, -1.0f);
}

// ---------------------------------------------------------------- fonts and the queue (no GL)

class TextRendererFonts : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the scratch folder already exists and is the
  // working folder when the fonts are written.
  TextRendererFonts() {
    std::filesystem::create_directories(scratch / "Resources/fonts");
    WriteBytes(scratch / "Resources/fonts/Title.font", FontBytes(ThreeGlyphs()));
    WriteBytes(scratch / "Resources/fonts/Arial.32.font", FontBytes(ThreeGlyphs()));
    WriteBytes(scratch / "Resources/fonts/Body.font", FontBytes(ThreeGlyphs()));
  }
  void Start(const std::vector<std::string>& entries) { text.Initialize(entries, 800, 600, false); }

  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  // Declared after scratch because it needs its path; members are destroyed in reverse order, so
  // the working folder is restored before scratch goes.
  OrxTest::ScopedWorkingFolder workingFolder{scratch.Path()};
  TextRenderer text;
};

TEST_F(TextRendererFonts, FontsAreNamedUpToTheFirstDotAndOnlyDotFontLoads) {
  // Arial.32.font exists on disk but is still skipped, because what follows its first dot is not
  // just "font". Title is listed twice and gives two fonts, at indices 1 and 2.
  Start({"Arial.32.font", "Body.font", "calibri.ttf", "README", "Title.font", "Title.font"});
  EXPECT_EQ(text.FontNames(), (std::vector<std::string>{"Body", "Title", "Title"}));
  EXPECT_EQ(text.GetFont(0).glyphs.size(), 3u);
  text.QueueText("hi", "Title", 0.5f, 0.25f, 2.0f, {1, 0, 0});
  text.QueueText("hi", "Nobody", 0.0f, 0.0f, 1.0f, {1, 1, 1});
  ASSERT_EQ(text.EntryCount(), 2);
  EXPECT_EQ(text.Entry(0).font, 1);  // the first font of a name keeps it
  EXPECT_EQ(text.Entry(1).font, 0);  // an unknown name draws with the first font
  EXPECT_FLOAT_EQ(text.Entry(0).x, 0.5f);
  text.ClearQueue();
  EXPECT_EQ(text.EntryCount(), 0);
}

TEST_F(TextRendererFonts, AnUnreadableFontStillTakesItsName) {
  Start({"Missing.font"});
  // The font keeps its place in the list although it has no glyphs, so the load failure costs one
  // log line and not the entry.
  ASSERT_EQ(text.FontCount(), 1);
  EXPECT_TRUE(text.GetFont(0).glyphs.empty());
  EXPECT_EQ(log.CountLinesWith("Missing.font"), 1);
}

TEST_F(TextRendererFonts, WithoutAnyFontTextIsDroppedWithOneLogLine) {
  Start({"calibri.ttf"});
  // Three calls stand for three frames: the message must appear once, not once per frame.
  for (int frame = 0; frame < 3; ++frame) text.QueueText("title", "Title", 0.5f, 0.5f, 1.0f, {1, 1, 1});
  EXPECT_EQ(text.EntryCount(), 0);
  EXPECT_EQ(log.CountLinesWith("glyph font"), 1);
}

TEST_F(TextRendererFonts, ResizeKeepsTheLastRealSize) {
  Start({"Body.font"});
  text.Resize(1024, 512);
  text.Resize(0, 0);  // a minimised window
  EXPECT_EQ(text.WindowWidth(), 1024);
  EXPECT_EQ(text.WindowHeight(), 512);
}
