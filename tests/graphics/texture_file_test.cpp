/*
 * Checks the DDS and TGA readers and writers and the DXT compressor against files built byte by
 * byte in memory. The helpers at the top make headers, cut files short and decode single DXT
 * texels on their own, so the compressor is not judged by code it shares. Good input is parsed, or
 * written to a scratch folder and read back, and compared byte for byte. Bad input goes through
 * tables of cases, each with a fragment its error text must contain, and through loops that cut a
 * good file at each shorter length.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/TextureFile.h"
#include "support/TestFolders.h"

using Framework::TextureData;
using Framework::TextureFormat;
using Bytes = std::vector<uint8_t>;

namespace {

// Stores the value with its lowest byte first whatever the host's byte order: 124 becomes 7C 00 00
// 00. The vector must already reach offset + 4, since operator[] neither grows it nor checks.
void PutUint32(Bytes& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A DDS file: header fields as given, then `dataBytes` bytes counting up.
Bytes MakeDDS(const char* fourCC, uint32_t width, uint32_t height, uint32_t linearSize, uint32_t mipCount,
              size_t dataBytes) {
  // The 128 bytes are the 4-byte magic and a 124-byte header, which is why the offsets below are
  // written as 4 plus a place in the header. Fields not set here stay zero.
  Bytes file(128 + dataBytes, 0);
  std::memcpy(file.data(), "DDS ", 4);
  PutUint32(file, 4, 124);
  PutUint32(file, 4 + 8, height);
  PutUint32(file, 4 + 12, width);
  PutUint32(file, 4 + 16, linearSize);
  PutUint32(file, 4 + 24, mipCount);
  // Copies exactly four bytes rather than a string, so a code of four zero bytes works too; the
  // argument must have at least four.
  std::memcpy(file.data() + 4 + 80, fourCC, 4);
  // The value tells a byte's place in the data, modulo 256, which lets a test see where a level
  // was read from.
  for (size_t i = 0; i < dataBytes; ++i) file[128 + i] = static_cast<uint8_t>(i);
  return file;
}

// A TGA header: image type 2 or 10, size, bits.
Bytes MakeTGAHeader(uint8_t imageType, uint16_t width, uint16_t height, uint8_t bits) {
  // Bytes left at zero matter: the tests that set byte 0 or byte 8 of such a header expect a
  // refusal.
  Bytes header(18, 0);
  header[2] = imageType;
  // The cast keeps the low byte and the shifted one below the high byte: 16384 is stored as 0x00,
  // 0x40.
  header[12] = uint8_t(width);
  header[13] = uint8_t(width >> 8);
  header[14] = uint8_t(height);
  header[15] = uint8_t(height >> 8);
  header[16] = bits;
  return header;
}

// Returns a copy of the first bytes; length must not exceed the vector's size, or the end iterator
// is invalid.
Bytes Prefix(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + long(length)); }

// Takes the first vector by value, so the caller's header stays as it was and can be extended
// again.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 24- or 32-bit image with long runs, single pixels and a run longer than one packet holds.
TextureData PatternImage(int width, int height, TextureFormat format) {
  const int pixelBytes = Framework::BlockOrPixelBytes(format);
  TextureData image{width, height, format, {{width, height, {}}}};
  for (int i = 0; i < width * height; ++i) {
    // Pixels 0 to 149 share one colour, more than the 128 a packet can hold. After that, groups of
    // seven alternate: 150 to 153 finish a varied group (150 / 7 = 21, odd), 154 to 160 are a run
    // again (22, even).
    const bool inRun = i < 150 || (i / 7) % 2 == 0;
    // Run pixels are 40, 41, 42 and, with four channels, 43. Varied ones step by 13 per pixel,
    // modulo 256, so neighbours differ: pixel 150 starts with 1950 mod 256 = 158.
    for (int c = 0; c < pixelBytes; ++c) image.levels[0].bytes.push_back(uint8_t(inRun ? 40 + c : i * 13 + c * 5));
  }
  return image;
}

// Colour of one texel of a DXT colour block (4-colour mode, as DXT3 and DXT5 always are and
// DXT1 is when colour 0 > colour 1; a solid block that ties uses colour 0 only).
void DecodeColourTexel(const uint8_t* block, int texel, bool alwaysFourColours, uint8_t rgb[3]) {
  // The end colours are 16-bit values stored low byte first; the shift binds tighter than the |,
  // so no inner parentheses are needed.
  const uint16_t c0 = uint16_t(block[0] | block[1] << 8), c1 = uint16_t(block[2] | block[3] << 8);
  // Widens a 5-6-5 channel to 0..255, rounding down: red 24 of 31 gives 197, red 25 gives 205.
  auto expand = [](uint16_t c, int channel) {
    if (channel == 0) return ((c >> 11) & 31) * 255 / 31;
    if (channel == 1) return ((c >> 5) & 63) * 255 / 63;
    return (c & 31) * 255 / 31;
  };
  // Sixteen two-bit selectors fill the 32 bits, texel 0 lowest; texel 5 is read from bits 10 and
  // 11.
  const uint32_t selectors = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                             uint32_t(block[7]) << 24;
  const int selector = (selectors >> (2 * texel)) & 3;
  for (int channel = 0; channel < 3; ++channel) {
    const int a = expand(c0, channel), b = expand(c1, channel);
    // Selectors 2 and 3 are thirds of the way between the end colours: with 90 and 0 they give 60
    // and 30.
    const int values[4] = {a, b, (2 * a + b) / 3, (a + 2 * b) / 3};
    // Selectors 0 and 1 name an end colour in both modes, so the order of the end colours matters
    // only for the blended ones.
    rgb[channel] = uint8_t(alwaysFourColours || c0 > c1 || selector < 2 ? values[selector] : (a + b) / 2);
  }
}

// Reads a texel's alpha from the first 8 bytes of a DXT5 block: two end values, then sixteen 3-bit
// codes. The order of the end values picks the mode. With 70 and 0, code 2 gives (6 * 70 + 0) / 7
// = 60 and code 7 gives 10.
int DecodeDxt5AlphaTexel(const uint8_t* block, int texel) {
  const int a0 = block[0], a1 = block[1];
  uint64_t bits = 0;
  // The six bytes are joined first because a code can straddle two of them: texel 2 uses bits 6 to
  // 8. The widening cast must come before the shift, which goes up to 40.
  for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
  const int code = int((bits >> (3 * texel)) & 7);
  if (code == 0) return a0;
  if (code == 1) return a1;
  if (a0 > a1) return ((8 - code) * a0 + (code - 1) * a1) / 7;
  // When the first end value is not the larger, codes 6 and 7 mean fully clear and fully opaque,
  // leaving four blends in fifths: with 0 and 50, code 2 gives 10 and code 5 gives 40.
  if (code == 6) return 0;
  if (code == 7) return 255;
  return ((6 - code) * a0 + (code - 1) * a1) / 5;
}

}  // namespace

// The size is no multiple of four on purpose: the right and bottom blocks reach past the image,
// yet all 16 texels of each block are checked, so the padding must carry the colour too.
TEST(TextureFile, SolidColourBlocksDecodeToTheirColour) {
  const uint8_t colour[4] = {200, 100, 37, 90};
  const Bytes pixels = Framework::SolidRGBA(6, 5, colour[0], colour[1], colour[2], colour[3]);
  for (TextureFormat format : {TextureFormat::DXT1, TextureFormat::DXT3, TextureFormat::DXT5}) {
    SCOPED_TRACE(int(format));
    const TextureData texture = Framework::CompressDXT(pixels.data(), 6, 5, format);
    ASSERT_EQ(texture.levels.size(), 1u);
    const int blockBytes = Framework::BlockOrPixelBytes(format);
    ASSERT_EQ(texture.levels[0].bytes.size(), size_t(4 * blockBytes));  // 2 x 2 blocks for 6 x 5
    for (int block = 0; block < 4; ++block) {
      const uint8_t* data = texture.levels[0].bytes.data() + block * blockBytes;
      // DXT3 and DXT5 blocks hold 8 bytes of alpha before the colour part; a DXT1 block is the
      // colour part alone.
      const uint8_t* colourBlock = format == TextureFormat::DXT1 ? data : data + 8;
      for (int texel = 0; texel < 16; ++texel) {
        uint8_t rgb[3];
        DecodeColourTexel(colourBlock, texel, format != TextureFormat::DXT1, rgb);
        // Five-bit channels step by about 8, so a tolerance of 4 is roughly half a step.
        for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(rgb[channel], colour[channel], 4);
        if (format == TextureFormat::DXT3) {
          // Two texels share a byte, the even one in the low half: texel 5 is the high half of
          // byte 2.
          EXPECT_EQ((data[texel / 2] >> (4 * (texel % 2))) & 15, 5);  // 90 of 255 is 5.3 of 15
        } else if (format == TextureFormat::DXT5) {
          EXPECT_NEAR(DecodeDxt5AlphaTexel(data, texel), colour[3], 1);
        }
      }
    }
  }
}

TEST(TextureFile, DdsWrittenAndReadBackKeepsEveryLevel) {
  OrxTest::ScratchFolder folder;
  const Bytes pixels = Framework::SolidRGBA(8, 8, 10, 20, 30, 255);
  for (TextureFormat format : {TextureFormat::DXT1, TextureFormat::DXT3, TextureFormat::DXT5}) {
    SCOPED_TRACE(int(format));
    TextureData texture = Framework::CompressDXT(pixels.data(), 8, 8, format);
    // CompressDXT gives one level per call, so the smaller level is compressed separately and
    // appended to make a two-level chain.
    texture.levels.push_back(Framework::CompressDXT(pixels.data(), 4, 4, format).levels[0]);
    texture.levels[1].width = texture.levels[1].height = 4;
    // The same path serves all three formats, so each write has to replace the file of the round
    // before.
    const std::string path = folder / "t.dds";
    std::string error;
    ASSERT_TRUE(Framework::WriteDDSFile(path, texture, error)) << error;
    TextureData read;
    ASSERT_TRUE(Framework::ReadDDSFile(path, read, error)) << error;
    // DXT3 and DXT5 levels have equal sizes, so only this check would notice one being read as the
    // other.
    EXPECT_EQ(read.format, format);
    EXPECT_EQ(read.width, 8);
    EXPECT_EQ(read.height, 8);
    ASSERT_EQ(read.levels.size(), 2u);
    for (size_t level = 0; level < 2; ++level) {
      EXPECT_EQ(read.levels[level].width, texture.levels[level].width);
      EXPECT_EQ(read.levels[level].bytes, texture.levels[level].bytes);
    }
  }
}

TEST(TextureFile, DdsLevelsFollowTheCountAndTheBytesRead) {
  struct Case {
    const char* what;
    Bytes file;
    std::vector<int> levelSides;  // width of each level read
    std::vector<size_t> levelBytes;
  };
  // A level is counted in whole 4 x 4 blocks, so it never shrinks below one: the 8 x 4 DXT1 chain
  // takes 16 + 8 + 8 + 8 = 40 bytes, more than twice its linear size of 16. In the 39-byte file,
  // level 0 takes 32 and the 7 left cannot fill the 8-byte second level, which is dropped while
  // the parse still succeeds.
  const Case cases[] = {
      {"count 1 reads linear size only", MakeDDS("DXT1", 8, 8, 32, 1, 64), {8}, {32}},
      {"count 0 is one level", MakeDDS("DXT5", 4, 4, 16, 0, 16), {4}, {16}},
      {"4 x 4 DXT1 level is 8 bytes", MakeDDS("DXT1", 4, 4, 8, 1, 8), {4}, {8}},
      {"levels halve to 1 x 1, not below", MakeDDS("DXT3", 16, 16, 256, 9, 512), {16, 8, 4, 2, 1}, {256, 64, 16, 16, 16}},
      {"a small texture's whole chain is read past twice the linear size", MakeDDS("DXT1", 8, 4, 16, 4, 40),
       {8, 4, 2, 1}, {16, 8, 8, 8}},
      {"data beyond the declared chain is not read", MakeDDS("DXT1", 8, 4, 16, 2, 64), {8, 4}, {16, 8}},
      {"a short file keeps the levels it holds", MakeDDS("DXT1", 8, 8, 32, 4, 39), {8}, {32}},
      {"a huge linear size is bounded by the file", MakeDDS("DXT1", 4, 4, 0xFFFFFFFF, 3, 24), {4, 2, 1}, {8, 8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureData texture;
    std::string error;
    ASSERT_TRUE(Framework::ParseDDS(c.file.data(), c.file.size(), texture, error)) << error;
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the
    // expected count.
    ASSERT_EQ(texture.levels.size(), c.levelSides.size());
    for (size_t i = 0; i < c.levelSides.size(); ++i) {
      EXPECT_EQ(texture.levels[i].width, c.levelSides[i]);
      EXPECT_EQ(texture.levels[i].bytes.size(), c.levelBytes[i]);
    }
  }
  // The level bytes come from their place in the file.
  const Bytes file = MakeDDS("DXT1", 8, 8, 32, 2, 40);
  TextureData texture;
  std::string error;
  ASSERT_TRUE(Framework::ParseDDS(file.data(), file.size(), texture, error));
  // The data counts up from 0 and level 0 takes the first 32 bytes, so level 1 must begin with the
  // value 32.
  EXPECT_EQ(texture.levels[1].bytes.front(), 32);
}

TEST(TextureFile, BrokenDdsFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    Bytes file;
    const char* reasonPart;
  };
  Bytes wrongMagic = MakeDDS("DXT1", 4, 4, 8, 1, 8);
  wrongMagic[3] = 'X';
  // Several cases sit right at an edge. A file of 4 bytes has its full magic, so the header is
  // blamed; 63 data bytes are one short of the 64 that 8 x 8 DXT5 needs. A linear size of 16 is
  // refused although the file holds the 32 bytes level 0 takes. A side of 16384 gets as far as the
  // data check, while 16385 is above the limit.
  const Case cases[] = {
      {"empty", {}, "magic"},
      {"wrong magic", wrongMagic, "magic"},
      {"header cut at 4", Prefix(MakeDDS("DXT1", 4, 4, 8, 1, 8), 4), "header"},
      {"header cut at 100", Prefix(MakeDDS("DXT1", 4, 4, 8, 1, 8), 100), "header"},
      {"header cut at 127", Prefix(MakeDDS("DXT1", 4, 4, 8, 1, 8), 127), "header"},
      {"no data", MakeDDS("DXT1", 4, 4, 8, 1, 0), "first level"},
      {"data cut in level 0", MakeDDS("DXT5", 8, 8, 64, 1, 63), "first level"},
      {"linear size below level 0", MakeDDS("DXT1", 8, 8, 16, 1, 32), "first level"},
      {"huge size with little data", MakeDDS("DXT1", 16384, 16384, 0xFFFFFFFF, 1, 64), "first level"},
      {"unsupported FourCC", MakeDDS("ATI2", 4, 4, 16, 1, 16), "ATI2"},
      {"uncompressed DDS", MakeDDS("\0\0\0\0", 4, 4, 64, 1, 64), "Unsupported"},
      {"zero width", MakeDDS("DXT1", 0, 4, 8, 1, 8), "zero"},
      {"zero height", MakeDDS("DXT1", 4, 0, 8, 1, 8), "zero"},
      {"width above the limit", MakeDDS("DXT1", 16385, 4, 8, 1, 8), "above"},
      {"height far above the limit", MakeDDS("DXT1", 4, 0xFFFFFFFF, 8, 1, 8), "above"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureData texture;
    // A value other than zero, so the last check of the loop shows that a failed parse resets the
    // texture.
    texture.width = 7;
    std::string error;
    // A copy of exactly the file's size, so reading past it is caught by the address sanitizer.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[c.file.size() + 1]);
    // An empty vector's data() may be null, which memcpy must not be given even for a length of
    // zero.
    if (!c.file.empty()) std::memcpy(exact.get(), c.file.data(), c.file.size());
    EXPECT_FALSE(Framework::ParseDDS(exact.get(), c.file.size(), texture, error));
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    EXPECT_TRUE(texture.levels.empty());
    EXPECT_EQ(texture.width, 0);
  }
}

TEST(TextureFile, EveryCutOfADdsFileShorterThanItsFirstLevelIsRefused) {
  // The temporary pixel vector lives until the whole expression ends, so its pointer stays valid
  // through the compression.
  const Bytes file = Framework::FormatDDS(
      Framework::CompressDXT(Framework::SolidRGBA(8, 8, 1, 2, 3, 4).data(), 8, 8, TextureFormat::DXT5));
  // Header and one level of four 16-byte blocks, nothing else. With a second level the loop would
  // fail, since a cut past level 0 is accepted.
  ASSERT_EQ(file.size(), 128u + 64u);
  for (size_t length = 0; length < file.size(); ++length) {
    const Bytes cut = Prefix(file, length);
    TextureData texture;
    std::string error;
    EXPECT_FALSE(Framework::ParseDDS(cut.data(), cut.size(), texture, error)) << "cut at " << length;
  }
}

TEST(TextureFile, TgaPixelsComeOutRgbInFileRowOrder) {
  // 2 x 2, 24 bits: rows unpadded (6 bytes each), pixels B G R.
  const Bytes raw = Concat(MakeTGAHeader(2, 2, 2, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  TextureData texture;
  std::string error;
  ASSERT_TRUE(Framework::ParseTGA(raw.data(), raw.size(), texture, error)) << error;
  EXPECT_EQ(texture.format, TextureFormat::RGB8);
  EXPECT_EQ(texture.width, 2);
  EXPECT_EQ(texture.height, 2);
  ASSERT_EQ(texture.levels.size(), 1u);
  // Each pixel's first and third bytes are swapped and the rows keep their order: 1, 2, 3 from the
  // start of the file becomes 3, 2, 1 at the start of the level.
  EXPECT_EQ(texture.levels[0].bytes, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

  // Run-length, 32 bits: a run of three, then a raw packet of one; the alpha stays last.
  const Bytes rle = Concat(MakeTGAHeader(10, 4, 1, 32), {0x82, 1, 2, 3, 4, 0x00, 5, 6, 7, 8});
  // The texture still holds the 24-bit image here, so the checks also show that a parse replaces
  // earlier content.
  ASSERT_TRUE(Framework::ParseTGA(rle.data(), rle.size(), texture, error)) << error;
  EXPECT_EQ(texture.format, TextureFormat::RGBA8);
  EXPECT_EQ(texture.levels[0].bytes, (Bytes{3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(TextureFile, TgaRunLengthPacketsAreClippedAtTheLastPixel) {
  TextureData texture;
  std::string error;
  // A run of 128 into a 3-pixel image, then bytes that are never read.
  const Bytes longRun = Concat(MakeTGAHeader(10, 3, 1, 24), {0xFF, 1, 2, 3, 0xEE, 0xEE});
  ASSERT_TRUE(Framework::ParseTGA(longRun.data(), longRun.size(), texture, error)) << error;
  EXPECT_EQ(texture.levels[0].bytes, (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1}));
  // A raw packet of four into a 2-pixel image: the file need only hold the two that fit.
  const Bytes longRaw = Concat(MakeTGAHeader(10, 2, 1, 24), {0x03, 1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(Framework::ParseTGA(longRaw.data(), longRaw.size(), texture, error)) << error;
  EXPECT_EQ(texture.levels[0].bytes, (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(TextureFile, TgaWrittenAndReadBackIsTheSameImage) {
  OrxTest::ScratchFolder folder;
  for (TextureFormat format : {TextureFormat::RGB8, TextureFormat::RGBA8}) {
    for (bool rle : {false, true}) {
      SCOPED_TRACE(std::to_string(int(format)) + (rle ? " rle" : " raw"));
      // A row of 111 bytes is no multiple of four, so padding added by the writer or expected by
      // the reader would show.
      const TextureData image = PatternImage(37, 11, format);  // rows of 111 or 148 bytes
      const std::string path = folder / "t.tga";
      std::string error;
      ASSERT_TRUE(Framework::WriteTGAFile(path, image, rle, error)) << error;
      const std::string file = OrxTest::ReadWholeFile(path);
      // The header plus the bare pixels: 18 + 1221 = 1239 bytes at 24 bits and 18 + 1628 = 1646 at
      // 32. Equality in the raw case means that nothing follows the pixels.
      const size_t rawSize = 18u + 37u * 11u * size_t(Framework::BlockOrPixelBytes(format));
      if (rle) {
        EXPECT_LT(file.size(), rawSize);
      } else {
        EXPECT_EQ(file.size(), rawSize);
      }
      TextureData read;
      ASSERT_TRUE(Framework::ReadTGAFile(path, read, error)) << error;
      EXPECT_EQ(read.format, format);
      EXPECT_EQ(read.width, 37);
      EXPECT_EQ(read.height, 11);
      EXPECT_EQ(read.levels.at(0).bytes, image.levels[0].bytes);
    }
  }
}

TEST(TextureFile, BrokenTgaFilesAreRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    Bytes file;
    std::string reasonPart;
  };
  // The pixel data is complete in this file and the next, so the one changed header byte is the
  // only reason to refuse them.
  Bytes withId = Concat(MakeTGAHeader(2, 1, 1, 24), {1, 2, 3});
  withId[0] = 1;
  Bytes withOrigin = Concat(MakeTGAHeader(2, 1, 1, 24), {1, 2, 3});
  withOrigin[8] = 5;
  // Zero and oversized images come with no pixel data, yet the size must be what is blamed. Of the
  // run cases, 0x81 covers two of four pixels and then the file ends; 129 pixels need two packets,
  // as one holds at most 128, and the data has only one.
  const Case cases[] = {
      {"empty", {}, "header"},
      {"header cut at 12", Bytes(12, 0), "header"},
      {"colour-mapped", Concat(MakeTGAHeader(1, 1, 1, 24), {1, 2, 3}), Framework::kTgaNotTrueColour},
      {"grey", Concat(MakeTGAHeader(3, 1, 1, 24), {1, 2, 3}), Framework::kTgaNotTrueColour},
      {"image id present", withId, Framework::kTgaNotTrueColour},
      {"origin set", withOrigin, Framework::kTgaNotTrueColour},
      {"16 bits", Concat(MakeTGAHeader(2, 1, 1, 16), {1, 2}), Framework::kTgaWrongBits},
      {"8 bits", Concat(MakeTGAHeader(10, 1, 1, 8), {0, 1}), Framework::kTgaWrongBits},
      {"zero width", MakeTGAHeader(2, 0, 4, 32), "zero"},
      {"zero height", MakeTGAHeader(10, 4, 0, 24), "zero"},
      {"width above the limit", MakeTGAHeader(2, 65535, 1, 24), "above"},
      {"pixels cut short", Concat(MakeTGAHeader(2, 2, 2, 24), Bytes(11, 1)), "Truncated"},
      {"32-bit pixels cut short", Concat(MakeTGAHeader(2, 3, 1, 32), Bytes(11, 1)), "Truncated"},
      {"runs end early", Concat(MakeTGAHeader(10, 4, 1, 24), {0x81, 1, 2, 3}), "Truncated"},
      {"packet cut in its pixel", Concat(MakeTGAHeader(10, 4, 1, 24), {0x83, 1, 2}), "Truncated"},
      {"raw packet cut", Concat(MakeTGAHeader(10, 4, 1, 24), {0x03, 1, 2, 3, 4, 5, 6}), "Truncated"},
      // Refused before the 1 GiB image is allocated: the data cannot hold that many pixels.
      {"huge run-length image in 19 bytes", Concat(MakeTGAHeader(10, 16384, 16384, 32), {0xFF}), "cannot hold"},
      {"run-length data one packet short", Concat(MakeTGAHeader(10, 129, 1, 24), {0xFF, 1, 2, 3}), "cannot hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureData texture;
    std::string error;
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[c.file.size() + 1]);
    if (!c.file.empty()) std::memcpy(exact.get(), c.file.data(), c.file.size());
    EXPECT_FALSE(Framework::ParseTGA(exact.get(), c.file.size(), texture, error));
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    EXPECT_TRUE(texture.levels.empty());
  }
  TextureData texture;
  std::string error;
  EXPECT_FALSE(Framework::ReadTGAFile("/nonexistent/folder/a.tga", texture, error));
  // Compared as a whole, not by a fragment: a missing TGA file gives exactly this message.
  EXPECT_EQ(error, Framework::kTgaFileNotFound);
}

// On Linux a folder can be opened for reading and only the read fails, so a successful open alone
// does not prove there is a file.
TEST(TextureFile, AFolderInPlaceOfATextureIsRefusedLikeAMissingFile) {
  OrxTest::ScratchFolder folder;
  TextureData texture;
  std::string error;
  EXPECT_FALSE(Framework::ReadTGAFile(folder.Path(), texture, error));
  EXPECT_EQ(error, Framework::kTgaFileNotFound);
  EXPECT_FALSE(Framework::ReadDDSFile(folder.Path(), texture, error));
  EXPECT_NE(error.find("Cannot open"), std::string::npos) << error;
}

TEST(TextureFile, EveryCutOfAGoodTgaFileIsRefused) {
  for (bool rle : {false, true}) {
    // 180 pixels reach past the 150-pixel run, so the run-length file has both packet kinds to be
    // cut in.
    const Bytes file = Framework::FormatTGA(PatternImage(9, 20, TextureFormat::RGBA8), rle);
    // Stops one short of the full size, as the whole file is good. The last byte belongs to the
    // last pixel, so losing even that one must be noticed.
    for (size_t length = 0; length < file.size(); ++length) {
      const Bytes cut = Prefix(file, length);
      TextureData texture;
      std::string error;
      EXPECT_FALSE(Framework::ParseTGA(cut.data(), cut.size(), texture, error)) << "cut at " << length;
    }
  }
}

TEST(TextureFile, WritersRefuseFormatsTheirFilesCannotHold) {
  OrxTest::ScratchFolder folder;
  std::string error;
  const TextureData compressed =
      Framework::CompressDXT(Framework::SolidRGBA(4, 4, 0, 0, 0, 0).data(), 4, 4, TextureFormat::DXT1);
  EXPECT_FALSE(Framework::WriteTGAFile(folder / "a.tga", compressed, false, error));
  EXPECT_FALSE(Framework::WriteDDSFile(folder / "a.dds", PatternImage(4, 4, TextureFormat::RGBA8), error));
  // The format fits a DDS file here, but there is no level to write.
  EXPECT_FALSE(Framework::WriteDDSFile(folder / "a.dds", TextureData{4, 4, TextureFormat::DXT1, {}}, error));
  // The null pointer also shows that the format, and below it the zero width, is refused before
  // any pixel is read.
  EXPECT_TRUE(Framework::CompressDXT(nullptr, 4, 4, TextureFormat::RGBA8).levels.empty());
  EXPECT_TRUE(Framework::CompressDXT(nullptr, 0, 4, TextureFormat::DXT1).levels.empty());
}
