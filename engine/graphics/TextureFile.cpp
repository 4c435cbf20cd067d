/*
 * Reads and writes DDS files with DXT1, DXT3 or DXT5 data and true-colour TGA files, and
 * compresses RGBA pixels into DXT blocks. Parsers and formatters work on byte vectors, and the
 * file functions wrap them with whole-file reads and replacing writes. TextureData is the common
 * form: a format, a size and a list of levels, the largest first. A parser empties its output
 * first and fills it only with checked data, so a failed read leaves an empty texture and a
 * reason. Formatters return an empty vector for a texture they cannot store, which the write
 * functions turn into an error.
 */
#include "graphics/TextureFile.h"

#include <stb/stb_dxt.h>

#include <algorithm>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/FileContents.h"
#include "platform/Paths.h"

namespace Framework {

namespace {

constexpr size_t kDdsMagicSize = 4;
constexpr size_t kDdsHeaderSize = 124;
// The data starts at byte 128, right after the magic and the header.
constexpr size_t kDdsDataOffset = kDdsMagicSize + kDdsHeaderSize;
constexpr size_t kTgaHeaderSize = 18;
constexpr size_t kTgaMaxPacketPixels = 128;

// Header fields, as offsets within the 124-byte header.
constexpr size_t kDdsHeight = 8, kDdsWidth = 12, kDdsLinearSize = 16, kDdsMipCount = 24;
constexpr size_t kDdsPixelFormat = 72, kDdsFourCC = 80, kDdsCaps = 104;

// Assembles the value from single bytes, lowest first, so neither the host's byte order nor the
// pointer's alignment matters. The casts come before the shifts because a byte shifted left by 24
// can overflow a signed int.
uint32_t ReadUint32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void WriteUint32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t ReadUint16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// Null stands for a format that has no code here, and FormatDDS uses that to refuse uncompressed
// textures.
const char* FourCCOf(TextureFormat format) {
  switch (format) {
    case TextureFormat::DXT1: return "DXT1";
    case TextureFormat::DXT3: return "DXT3";
    case TextureFormat::DXT5: return "DXT5";
    default: return nullptr;
  }
}

// Compares exactly four bytes, as the code in the file has no terminator. On no match the format
// is left untouched.
bool FormatForFourCC(const uint8_t* fourCC, TextureFormat& format) {
  for (TextureFormat candidate : {TextureFormat::DXT1, TextureFormat::DXT3, TextureFormat::DXT5}) {
    if (std::memcmp(fourCC, FourCCOf(candidate), 4) == 0) {
      format = candidate;
      return true;
    }
  }
  return false;
}

// The bytes come straight from the file and go into an error message, so anything outside
// printable ASCII becomes a question mark.
std::string PrintableFourCC(const uint8_t* fourCC) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += (fourCC[i] >= 32 && fourCC[i] < 127) ? char(fourCC[i]) : '?';
  return text;
}

// The 64-bit parameters hold any unsigned 32-bit size from a DDS header. As an int, a width of
// 4000000000 could turn negative, and the message would show the wrong number.
bool CheckDimensions(const char* kind, int64_t width, int64_t height, std::string& error) {
  if (width > 0 && height > 0 && width <= kMaxTextureDimension && height <= kMaxTextureDimension) return true;
  error = std::string(kind) + " size " + std::to_string(width) + " x " + std::to_string(height) +
          " is zero or above " + std::to_string(kMaxTextureDimension);
  return false;
}

// Levels in a full chain from width x height down to 1 x 1.
int FullChainLength(int width, int height) {
  int length = 1;
  // Only the larger side counts, since the smaller one stays at 1 once it gets there. 256 x 64 has
  // 9 levels, and a side of 5 goes 5, 2, 1 for 3 levels.
  for (int largest = std::max(width, height); largest > 1; largest /= 2) ++length;
  return length;
}

// The bytes of the first levelCount levels of a chain that starts at width x height.
uint64_t ChainByteSize(TextureFormat format, int width, int height, int levelCount) {
  uint64_t total = 0;
  for (int level = 0; level < levelCount; ++level) {
    total += LevelByteSize(format, width, height);
    // Sides halve rounding down but never fall below 1. ParseDDS steps its levels the same way,
    // and the two must agree or the computed size would not match the levels it cuts out.
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  return total;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string contents;
  if (!Platform::ReadFileContents(Platform::NormalizeSeparators(path), contents)) return false;
  bytes.assign(contents.begin(), contents.end());
  return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::string reason;
  const std::string contents(bytes.begin(), bytes.end());
  if (Platform::ReplaceFileContents(Platform::NormalizeSeparators(path), contents, reason)) return true;
  error = "Could not write " + path + ": " + reason;
  return false;
}

// Reads one B G R (A) pixel from the file and stores it as R G B (A).
void StoreSwizzled(const uint8_t* source, uint8_t* target, int pixelBytes) {
  target[0] = source[2];
  target[1] = source[1];
  target[2] = source[0];
  if (pixelBytes == 4) target[3] = source[3];
}

bool ParseTGAUncompressed(const uint8_t* data, size_t size, int pixelBytes, TextureLevel& level, std::string& error) {
  const size_t pixelCount = size_t(level.width) * size_t(level.height);
  const size_t needed = pixelCount * size_t(pixelBytes);
  // Checked before the resize, so a short file cannot cause a large allocation or a read past its
  // end. Bytes after the last pixel are ignored, and rows keep the order they have in the file.
  if (size < needed) {
    error = "Truncated TGA file: " + std::to_string(needed) + " bytes of pixels expected, " + std::to_string(size) +
            " present";
    return false;
  }
  level.bytes.resize(needed);
  for (size_t i = 0; i < pixelCount; ++i) StoreSwizzled(data + i * pixelBytes, &level.bytes[i * pixelBytes], pixelBytes);
  return true;
}

// Packets that run past the last pixel are clipped there; nothing after the packet that
// completes the image is read.
bool ParseTGARunLength(const uint8_t* data, size_t size, int pixelBytes, TextureLevel& level, std::string& error) {
  const size_t pixelCount = size_t(level.width) * size_t(level.height);
  // A packet of 1 + pixelBytes bytes gives at most 128 pixels: refuse before allocating an image
  // that the data cannot fill.
  const size_t mostPixels = size / (1 + size_t(pixelBytes)) * kTgaMaxPacketPixels;
  if (pixelCount > mostPixels) {
    error = "Truncated TGA file: " + std::to_string(size) + " bytes of run-length data cannot hold " +
            std::to_string(pixelCount) + " pixels";
    return false;
  }
  level.bytes.resize(pixelCount * size_t(pixelBytes));
  size_t position = 0;
  size_t done = 0;
  while (done < pixelCount) {
    // The check above is only an upper bound. Short packets can still use up the data early, so
    // every packet is tested again here and once more for its pixels.
    if (position >= size) {
      error = "Truncated TGA file: the run-length data ends after " + std::to_string(done) + " of " +
              std::to_string(pixelCount) + " pixels";
      return false;
    }
    const uint8_t header = data[position++];
    const bool isRun = header >= 128;
    // Headers 0 to 127 announce header + 1 separate pixels, and 128 to 255 announce header - 127
    // repeats: 2 means three pixels that follow, 130 means one pixel used three times. The minimum
    // keeps the writes below inside level.bytes.
    const size_t packetPixels = std::min<size_t>(isRun ? header - 127u : header + 1u, pixelCount - done);
    const size_t sourceBytes = (isRun ? 1 : packetPixels) * size_t(pixelBytes);
    // position never passes size, so the subtraction cannot wrap around; adding sourceBytes to
    // position and comparing would have to rule out overflow instead.
    if (size - position < sourceBytes) {
      error = "Truncated TGA file: a packet ends past the end of the file after " + std::to_string(done) + " of " +
              std::to_string(pixelCount) + " pixels";
      return false;
    }
    for (size_t i = 0; i < packetPixels; ++i) {
      // A run reads its one stored pixel again each time, while a raw packet moves on through the
      // data.
      const uint8_t* source = data + position + (isRun ? 0 : i * pixelBytes);
      StoreSwizzled(source, &level.bytes[(done + i) * pixelBytes], pixelBytes);
    }
    position += sourceBytes;
    done += packetPixels;
  }
  return true;
}

bool SamePixel(const uint8_t* a, const uint8_t* b, int pixelBytes) { return std::memcmp(a, b, pixelBytes) == 0; }

// The inverse of StoreSwizzled: memory holds R G B (A), the file B G R (A).
void AppendFilePixel(std::vector<uint8_t>& out, const uint8_t* rgba, int pixelBytes) {
  out.push_back(rgba[2]);
  out.push_back(rgba[1]);
  out.push_back(rgba[0]);
  if (pixelBytes == 4) out.push_back(rgba[3]);
}

// Runs of two or more equal pixels become run packets, everything else raw packets; a packet
// holds at most 128 pixels.
void AppendRunLengthPixels(std::vector<uint8_t>& out, const uint8_t* pixels, size_t pixelCount, int pixelBytes) {
  size_t i = 0;
  while (i < pixelCount) {
    size_t run = 1;
    while (i + run < pixelCount && run < 128 && SamePixel(pixels + i * pixelBytes, pixels + (i + run) * pixelBytes, pixelBytes)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(127 + run));
      AppendFilePixel(out, pixels + i * pixelBytes, pixelBytes);
      i += run;
      continue;
    }
    size_t raw = 1;
    // The raw packet grows until the next pixel would start a run, leaving that run to the next
    // pass. A A A B C C becomes header 130 with A, header 0 with B and header 129 with C. The last
    // pixel has no neighbour to compare with and simply joins the packet.
    while (i + raw < pixelCount && raw < 128 &&
           !(i + raw + 1 < pixelCount &&
             SamePixel(pixels + (i + raw) * pixelBytes, pixels + (i + raw + 1) * pixelBytes, pixelBytes))) {
      ++raw;
    }
    // raw is 1 to 128, so the header is 0 to 127 and cannot be mistaken for a run.
    out.push_back(static_cast<uint8_t>(raw - 1));
    for (size_t k = 0; k < raw; ++k) AppendFilePixel(out, pixels + (i + k) * pixelBytes, pixelBytes);
    i += raw;
  }
}

// The 4x4 block at (blockX, blockY) of an RGBA8 image, edges clamped.
void GatherBlock(const uint8_t* rgba, int width, int height, int blockX, int blockY, uint8_t block[64]) {
  for (int y = 0; y < 4; ++y) {
    // Clamping repeats the last row and column into the unused part of an edge block. In an image
    // 5 pixels wide, the second block covers columns 4 to 7 and all four read column 4, so no read
    // leaves the image.
    const int sourceY = std::min(blockY * 4 + y, height - 1);
    for (int x = 0; x < 4; ++x) {
      const int sourceX = std::min(blockX * 4 + x, width - 1);
      std::memcpy(block + 4 * (4 * y + x), rgba + 4 * (size_t(sourceY) * size_t(width) + size_t(sourceX)), 4);
    }
  }
}

// DXT3's alpha: 4 bits a pixel in row order, low nibble first.
void EncodeExplicitAlpha(const uint8_t block[64], uint8_t out[8]) {
  for (int i = 0; i < 8; ++i) {
    // Adding 127 rounds to the nearest of the 16 steps instead of cutting off: 128 gives 2047 /
    // 255 = 8, and 255 gives 15. The result never exceeds 15, so it always fits its nibble.
    const int first = (block[4 * (2 * i) + 3] * 15 + 127) / 255;
    const int second = (block[4 * (2 * i + 1) + 3] * 15 + 127) / 255;
    out[i] = static_cast<uint8_t>(first | second << 4);
  }
}

// Writes 8 bytes for DXT1 and 16 for the other two, matching BlockOrPixelBytes, so out needs that
// much room. The block is 16 RGBA pixels in row order, as GatherBlock leaves them.
void CompressBlock(const uint8_t block[64], TextureFormat format, uint8_t* out) {
  switch (format) {
    // The 0 asks for a colour block alone, so the pixels' alpha is not stored.
    case TextureFormat::DXT1: stb_compress_dxt_block(out, block, 0, STB_DXT_HIGHQUAL); break;
    case TextureFormat::DXT3:
      EncodeExplicitAlpha(block, out);
      // A DXT3 block is 8 bytes of alpha followed by 8 of colour, hence the offset.
      stb_compress_dxt_block(out + 8, block, 0, STB_DXT_HIGHQUAL);
      break;
    // With alpha set to 1 the library writes an 8-byte alpha block and then the colour block, 16
    // bytes in all.
    case TextureFormat::DXT5: stb_compress_dxt_block(out, block, 1, STB_DXT_HIGHQUAL); break;
    default: break;
  }
}

}  // namespace

bool IsCompressed(TextureFormat format) {
  return format == TextureFormat::DXT1 || format == TextureFormat::DXT3 || format == TextureFormat::DXT5;
}

// The unit that LevelByteSize multiplies by: bytes per 4x4 block for the DXT formats, bytes per
// pixel for the others.
int BlockOrPixelBytes(TextureFormat format) {
  switch (format) {
    case TextureFormat::DXT1: return 8;
    case TextureFormat::DXT3:
    case TextureFormat::DXT5: return 16;
    case TextureFormat::RGB8: return 3;
    case TextureFormat::RGBA8: return 4;
  }
  return 4;
}

size_t LevelByteSize(TextureFormat format, int width, int height) {
  const size_t unit = size_t(BlockOrPixelBytes(format));
  if (!IsCompressed(format)) return size_t(width) * size_t(height) * unit;
  // Sides round up to whole blocks, so 5 x 5 in DXT1 is 2 * 2 blocks of 8 bytes, 32 in all, and a
  // 1 x 1 level still takes a full block.
  return (size_t(width) + 3) / 4 * ((size_t(height) + 3) / 4) * unit;
}

bool ParseDDS(const uint8_t* bytes, size_t size, TextureData& texture, std::string& error) {
  texture = TextureData{};
  // The size test comes first so that memcmp never reads past a shorter buffer; the header reads
  // further down rely on the next check in the same way.
  if (size < kDdsMagicSize || std::memcmp(bytes, "DDS ", 4) != 0) {
    error = "Not a DDS file: the magic \"DDS \" is missing";
    return false;
  }
  if (size < kDdsDataOffset) {
    error = "Truncated DDS file: the header needs " + std::to_string(kDdsDataOffset) + " bytes, the file has " +
            std::to_string(size);
    return false;
  }
  const uint8_t* header = bytes + kDdsMagicSize;
  const uint32_t height = ReadUint32(header + kDdsHeight);
  const uint32_t width = ReadUint32(header + kDdsWidth);
  // Held in 64 bits because it is doubled below, which could overflow 32.
  const uint64_t linearSize = ReadUint32(header + kDdsLinearSize);
  const uint32_t mipCount = ReadUint32(header + kDdsMipCount);
  TextureFormat format{};
  if (!FormatForFourCC(header + kDdsFourCC, format)) {
    error = "Unsupported DDS pixel format \"" + PrintableFourCC(header + kDdsFourCC) + "\" (DXT1, DXT3 or DXT5 expected)";
    return false;
  }
  if (!CheckDimensions("DDS", width, height, error)) return false;

  // A mip count of 0 means a single level. The upper limit matters as well: the count comes from
  // the file, and anything past the 1 x 1 level would only repeat it.
  const int levelCount = std::min<int64_t>(std::max<uint32_t>(mipCount, 1), FullChainLength(int(width), int(height)));
  // Twice the linear size holds a mip chain of all but the smallest textures, whose 4x4 blocks
  // leave the small levels larger than the halving suggests; the chain's own size covers those.
  const uint64_t declaredData =
      mipCount > 1 ? std::max<uint64_t>(linearSize * 2, ChainByteSize(format, int(width), int(height), levelCount))
                   : linearSize;
  // What the header declares never reaches beyond the bytes really present.
  const size_t dataSize = size_t(std::min<uint64_t>(declaredData, size - kDdsDataOffset));
  const uint8_t* data = bytes + kDdsDataOffset;

  texture.width = int(width);
  texture.height = int(height);
  texture.format = format;
  int levelWidth = int(width), levelHeight = int(height);
  size_t offset = 0;
  for (int level = 0; level < levelCount; ++level) {
    const size_t levelSize = LevelByteSize(format, levelWidth, levelHeight);
    // offset only grows by sizes that passed this test, so the subtraction cannot wrap. A level
    // that does not fit ends the chain and the whole levels before it are kept, so a texture may
    // have fewer levels than its header says.
    if (dataSize - offset < levelSize) break;
    texture.levels.push_back({levelWidth, levelHeight, std::vector<uint8_t>(data + offset, data + offset + levelSize)});
    offset += levelSize;
    levelWidth = std::max(1, levelWidth / 2);
    levelHeight = std::max(1, levelHeight / 2);
  }
  if (texture.levels.empty()) {
    error = "Truncated DDS file: " + std::to_string(dataSize) + " bytes of data cannot hold the first level of " +
            std::to_string(LevelByteSize(format, int(width), int(height))) + " bytes";
    // The size and format were already filled in above, so they are cleared again to leave nothing
    // of the failed read.
    texture = TextureData{};
    return false;
  }
  return true;
}

bool ReadDDSFile(const std::string& path, TextureData& texture, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    // ParseDDS is not reached on this path, so the old contents have to be dropped here.
    texture = TextureData{};
    error = "Cannot open DDS file " + path;
    return false;
  }
  if (ParseDDS(bytes.data(), bytes.size(), texture, error)) return true;
  error = path + ": " + error;
  return false;
}

// Writes the magic, the header and then the levels back to back. ParseDDS works out each level's
// size from the dimensions, so every level must hold exactly LevelByteSize bytes for the file to
// read back correctly.
std::vector<uint8_t> FormatDDS(const TextureData& texture) {
  const char* fourCC = FourCCOf(texture.format);
  if (!fourCC || texture.levels.empty()) return {};
  std::vector<uint8_t> file(kDdsDataOffset, 0);
  std::memcpy(file.data(), "DDS ", 4);
  uint8_t* header = file.data() + kDdsMagicSize;
  const bool hasMips = texture.levels.size() > 1;
  // Caps, height, width, pixel format, linear size; the mip-map count when there are mips.
  const uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | (hasMips ? 0x20000 : 0);
  WriteUint32(header + 0, uint32_t(kDdsHeaderSize));
  WriteUint32(header + 4, flags);
  WriteUint32(header + kDdsHeight, uint32_t(texture.height));
  WriteUint32(header + kDdsWidth, uint32_t(texture.width));
  WriteUint32(header + kDdsLinearSize, uint32_t(texture.levels[0].bytes.size()));
  WriteUint32(header + kDdsMipCount, uint32_t(texture.levels.size()));
  WriteUint32(header + kDdsPixelFormat, 32);
  WriteUint32(header + kDdsPixelFormat + 4, 0x4);  // the FourCC field is valid
  std::memcpy(header + kDdsFourCC, fourCC, 4);
  WriteUint32(header + kDdsCaps, 0x1000 | (hasMips ? 0x400008 : 0));  // texture; complex, mip map
  // Inserting may reallocate the vector and leave header dangling, so all header fields are
  // written before this.
  for (const TextureLevel& level : texture.levels) file.insert(file.end(), level.bytes.begin(), level.bytes.end());
  return file;
}

bool WriteDDSFile(const std::string& path, const TextureData& texture, std::string& error) {
  const std::vector<uint8_t> file = FormatDDS(texture);
  if (file.empty()) {
    error = "Cannot write " + path + ": only DXT1, DXT3 and DXT5 textures with at least one level go into DDS files";
    return false;
  }
  return WriteWholeFile(path, file, error);
}

bool ParseTGA(const uint8_t* bytes, size_t size, TextureData& texture, std::string& error) {
  static const uint8_t kUncompressed[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  static const uint8_t kRunLength[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  texture = TextureData{};
  if (size < kTgaHeaderSize) {
    error = "Truncated TGA file: the header needs 18 bytes, the file has " + std::to_string(size);
    return false;
  }
  // All twelve bytes have to match, so a file with an ID field, a colour map or a non-zero origin
  // is refused as well. That is also why the pixels can be taken to start right after the 18-byte
  // header.
  const bool runLength = std::memcmp(bytes, kRunLength, 12) == 0;
  if (!runLength && std::memcmp(bytes, kUncompressed, 12) != 0) {
    error = kTgaNotTrueColour;
    return false;
  }
  const int width = ReadUint16(bytes + 12);
  const int height = ReadUint16(bytes + 14);
  const int bits = bytes[16];
  if (bits != 24 && bits != 32) {
    error = kTgaWrongBits;
    return false;
  }
  if (!CheckDimensions("TGA", width, height, error)) return false;

  const int pixelBytes = bits / 8;
  // Pixels go into a local level first, and texture is filled only after the read has succeeded; a
  // partly decoded image is thrown away with it.
  TextureLevel level{width, height, {}};
  const uint8_t* data = bytes + kTgaHeaderSize;
  const size_t dataSize = size - kTgaHeaderSize;
  const bool read = runLength ? ParseTGARunLength(data, dataSize, pixelBytes, level, error)
                              : ParseTGAUncompressed(data, dataSize, pixelBytes, level, error);
  if (!read) return false;
  texture.width = width;
  texture.height = height;
  texture.format = bits == 32 ? TextureFormat::RGBA8 : TextureFormat::RGB8;
  texture.levels.push_back(std::move(level));
  return true;
}

bool ReadTGAFile(const std::string& path, TextureData& texture, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    texture = TextureData{};
    error = kTgaFileNotFound;
    return false;
  }
  return ParseTGA(bytes.data(), bytes.size(), texture, error);
}

std::vector<uint8_t> FormatTGA(const TextureData& texture, bool runLengthEncoded) {
  // TGA takes only the uncompressed formats; DXT data would have to be decoded first, which
  // nothing here does.
  if (texture.format != TextureFormat::RGB8 && texture.format != TextureFormat::RGBA8) return {};
  if (texture.levels.empty() || texture.width <= 0 || texture.height <= 0 || texture.width > 0xFFFF ||
      texture.height > 0xFFFF) {
    return {};
  }
  const int pixelBytes = BlockOrPixelBytes(texture.format);
  const size_t pixelCount = size_t(texture.width) * size_t(texture.height);
  const std::vector<uint8_t>& pixels = texture.levels[0].bytes;
  // Guards the loops below, which trust width and height and would otherwise read past a level
  // that is too short. Only level 0 is written, so mip maps are lost in a TGA file.
  if (pixels.size() < pixelCount * size_t(pixelBytes)) return {};

  std::vector<uint8_t> file(kTgaHeaderSize, 0);
  file[2] = runLengthEncoded ? 10 : 2;
  // The 16-bit fields are stored low byte first: 800 is 0x320, so 0x20 goes here and 0x03 into the
  // next byte. The limit of 0xFFFF above keeps higher bits from being cut off.
  file[12] = uint8_t(texture.width);
  file[13] = uint8_t(texture.width >> 8);
  file[14] = uint8_t(texture.height);
  file[15] = uint8_t(texture.height >> 8);
  file[16] = uint8_t(pixelBytes * 8);
  file[17] = pixelBytes == 4 ? 8 : 0;  // alpha bits; origin bottom left
  if (runLengthEncoded) {
    AppendRunLengthPixels(file, pixels.data(), pixelCount, pixelBytes);
  } else {
    // The uncompressed size is known in advance, so the vector is grown once; the run-length size
    // depends on the pixels.
    file.reserve(file.size() + pixelCount * size_t(pixelBytes));
    for (size_t i = 0; i < pixelCount; ++i) AppendFilePixel(file, &pixels[i * pixelBytes], pixelBytes);
  }
  return file;
}

bool WriteTGAFile(const std::string& path, const TextureData& texture, bool runLengthEncoded, std::string& error) {
  const std::vector<uint8_t> file = FormatTGA(texture, runLengthEncoded);
  // A valid image always has at least its header, so an empty result can only mean that FormatTGA
  // refused the texture.
  if (file.empty()) {
    error = "Cannot write " + path + ": only RGB8 and RGBA8 textures of 1 to 65535 pixels a side go into TGA files";
    return false;
  }
  return WriteWholeFile(path, file, error);
}

// Makes a texture of one level, with no mip maps. rgba must hold width * height * 4 bytes in rows
// without padding, even for DXT1, which drops the alpha. An uncompressed format or an empty size
// gives a texture without levels.
TextureData CompressDXT(const uint8_t* rgba, int width, int height, TextureFormat format) {
  if (!IsCompressed(format) || width <= 0 || height <= 0) return {};
  TextureData texture{width, height, format, {}};
  TextureLevel level{width, height, std::vector<uint8_t>(LevelByteSize(format, width, height))};
  const int blockBytes = BlockOrPixelBytes(format);
  const int blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
  uint8_t block[64];
  for (int blockY = 0; blockY < blocksHigh; ++blockY) {
    for (int blockX = 0; blockX < blocksWide; ++blockX) {
      GatherBlock(rgba, width, height, blockX, blockY, block);
      // Blocks are stored row by row. A 10 x 6 image has 3 x 2 blocks, so block (1, 1) is number 4
      // and starts at byte 64 in DXT5. The size_t cast keeps the product from overflowing an int.
      CompressBlock(block, format, &level.bytes[(size_t(blockY) * blocksWide + blockX) * blockBytes]);
    }
  }
  texture.levels.push_back(std::move(level));
  return texture;
}

std::vector<uint8_t> SolidRGBA(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // A negative side counts as 0 and gives an empty vector; converted directly to size_t it would
  // ask for an enormous one.
  const size_t pixelCount = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  std::vector<uint8_t> pixels(pixelCount * 4);
  for (size_t i = 0; i < pixelCount; ++i) {
    pixels[4 * i + 0] = r;
    pixels[4 * i + 1] = g;
    pixels[4 * i + 2] = b;
    pixels[4 * i + 3] = a;
  }
  return pixels;
}

}  // namespace Framework
