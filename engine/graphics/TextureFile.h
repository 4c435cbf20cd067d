#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Texture files on the CPU side: DDS (DXT1, DXT3, DXT5) and Truevision TGA (uncompressed and
// run-length encoded, 24 and 32 bits) read into plain byte blocks ready for upload, and written
// back. Nothing here touches GL. Readers never read past the bytes they were given; a refused
// file returns false with one line of reason for the caller to log.
namespace Framework {

enum class TextureFormat {
  DXT1,   // 8-byte 4x4 blocks
  DXT3,   // 16-byte blocks, explicit 4-bit alpha
  DXT5,   // 16-byte blocks, interpolated alpha
  RGB8,   // 3 bytes a pixel, R G B, rows packed without padding
  RGBA8,  // 4 bytes a pixel, R G B A
};

// Larger textures are refused by the readers (the software renderer's GL limit).
inline constexpr int kMaxTextureDimension = 16384;

struct TextureLevel {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;
};

// Rows run bottom to top in file order, as GL takes them.
struct TextureData {
  int width = 0;
  int height = 0;
  TextureFormat format = TextureFormat::RGBA8;
  std::vector<TextureLevel> levels;  // level 0 first; TGA images have exactly one
};

bool IsCompressed(TextureFormat format);
// Bytes of one 4x4 block (compressed formats) or of one pixel (the others).
int BlockOrPixelBytes(TextureFormat format);
// The bytes a level of that size takes: ((w+3)/4)*((h+3)/4) blocks, or w*h pixels.
size_t LevelByteSize(TextureFormat format, int width, int height);

// DDS: the magic "DDS ", a 124-byte header (height at 8, width at 12, linear size at 16,
// mip-map count at 24, FourCC at 80) and linear size bytes of data; when the count is above 1,
// twice that or the declared chain's size, whichever is more. A count of 0 means one level. Levels halve down to 1 x 1 and stop at the end of
// the full chain or at the first level the data cannot hold; a file whose data cannot hold
// level 0, a zero or oversized width or height, or a FourCC other than DXT1/DXT3/DXT5 is
// refused.
bool ParseDDS(const uint8_t* bytes, size_t size, TextureData& texture, std::string& error);
bool ReadDDSFile(const std::string& path, TextureData& texture, std::string& error);
// The DDS file of a compressed texture: linear size is level 0's size, the mip-map count the
// number of levels.
std::vector<uint8_t> FormatDDS(const TextureData& texture);
bool WriteDDSFile(const std::string& path, const TextureData& texture, std::string& error);

// TGA messages, as the session log shows them.
inline constexpr const char* kTgaFileNotFound = "File Not Found.";
inline constexpr const char* kTgaNotTrueColour = "Invalid File Format. Required: 24 or 32 Bit TGA File.";
inline constexpr const char* kTgaWrongBits = "Invalid File Format. Required: 24 or 32 Bit Image.";

// TGA: an 18-byte header whose first 12 bytes are 00 00 02 (or 0A for run-length encoded) and
// nine zeros, width and height (uint16 at 12 and 14), bits per pixel (byte 16: 24 or 32), then
// the pixels B G R (A), rows unpadded. The image descriptor is not read and the rows keep
// their file order. The result is RGB8 or RGBA8. Run-length packets are clipped at the last
// pixel; a file that ends before the last pixel, or a zero or oversized size, is refused, and
// run-length data too short to cover the image is refused before the image is allocated.
bool ParseTGA(const uint8_t* bytes, size_t size, TextureData& texture, std::string& error);
bool ReadTGAFile(const std::string& path, TextureData& texture, std::string& error);
// The TGA file of an RGB8 (24-bit) or RGBA8 (32-bit) texture's level 0, uncompressed or
// run-length encoded; empty for any other format.
std::vector<uint8_t> FormatTGA(const TextureData& texture, bool runLengthEncoded);
bool WriteTGAFile(const std::string& path, const TextureData& texture, bool runLengthEncoded, std::string& error);

// Compresses RGBA8 pixels (4 bytes each, width x height) into one level of DXT1, DXT3 or DXT5;
// edge blocks repeat the last row and column. An empty texture for any other format.
TextureData CompressDXT(const uint8_t* rgba, int width, int height, TextureFormat format);
// Every pixel the colour (r, g, b, a).
std::vector<uint8_t> SolidRGBA(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace Framework
