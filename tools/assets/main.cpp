// orx-assets: writes the engine's own mesh and texture files, so that fixtures and the sample
// game's content are made by us and can be made again.
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Glow.h"
#include "MipChain.h"
#include "ObjImport.h"
#include "Patterns.h"
#include "Shapes.h"
#include "VideoClip.h"
#include "SpriteAssets.h"
#include "Sounds.h"
#include "DeformationAssets.h"
#include "SkeletalAssets.h"
#include "graphics/MeshFile.h"
#include "graphics/TextureFile.h"

namespace {

using Framework::TextureData;
using Framework::TextureFormat;
using Args = std::vector<std::string>;

constexpr int kSkyboxFaceSize = 64;

const char* const kUsage =
    "usage:\n"
    "  orx-assets mesh cube|plane|sphere OUT.modl\n"
    "  orx-assets mesh-obj IN.obj OUT.modl\n"
    "  orx-assets dds solid R G B A W H OUT.dds [dxt1|dxt3|dxt5]\n"
    "  orx-assets dds image IN.png OUT.dds [dxt1|dxt3|dxt5]\n"
    "  orx-assets dds checker R G B R2 G2 B2 W H CELLS OUT.dds [dxt1|dxt3|dxt5]\n"
    "  orx-assets dds crate R G B R2 G2 B2 W H OUT.dds [dxt1|dxt3|dxt5]\n"
    "  orx-assets tga solid R G B A W H OUT.tga [raw|rle] [24|32]\n"
    "  orx-assets tga image IN.png OUT.tga [raw|rle] [24|32]\n"
    "  orx-assets skybox NAME FOLDER R G B\n"
    "  orx-assets video W H FPS SECONDS R G B R2 G2 B2 OUT.mp4\n"
    "  orx-assets glow R G B SIZE OUT.dds\n"
    "  orx-assets font IN.ttf PIXELS OUT.font [GLYPHS]\n"
    "  orx-assets spritesheet COLUMNS ROWS CELL OUT.dds [numbered|plain]\n"
    "  orx-assets sprite-tables FOLDER SHEET COLUMNS ROWS ANIMATION FRAME...\n"
    "  orx-assets sound tone SECONDS FREQ OUT.ogg|OUT.wav\n"
    "  orx-assets sound chirp SECONDS FROM TO OUT.ogg|OUT.wav\n"
    "  orx-assets sound noise SECONDS OUT.ogg|OUT.wav\n"
    "  orx-assets bank OUT.bank PATH=FILE[,loop][,volume=V][,fadeout=S][,param=NAME:MIN:MAX:DEFAULT]...\n"
    "  orx-assets skeletal arm|figure MODELFOLDER CLIPFOLDER\n"
    "  orx-assets deformation pulse FRAMES OUT.deformation\n"
    "  orx-assets optdeformation arm|figure FRAMES OUT.optdeformation\n"
    "  orx-assets scene two-objects OUT\n"
    "DDS textures carry their mip-map chain; sky-box faces are one 64 x 64 level each.\n";

// Status 1 marks work that failed on well-formed arguments, such as an unreadable file; UsageError
// returns 2 and prints the command list as well.
int Fail(const std::string& message) {
  std::fprintf(stderr, "orx-assets: %s\n", message.c_str());
  return 1;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "orx-assets: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Accepts a whole decimal number and nothing after it, so "12px" fails. A number too long for
// `long` comes back from strtol as its largest or smallest value, which lies outside the ranges
// used here and is refused too. `value` keeps its old content on failure.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < low || parsed > high) return false;
  value = int(parsed);
  return true;
}

// Colour channels (0..255) from args[first..first+count-1].
bool ParseChannels(const Args& args, size_t first, int count, uint8_t channels[4]) {
  // The index is not checked against the list, so the caller must have tested args.size() first.
  // Channels past `count` stay as the caller set them, and a bad value midway leaves the earlier
  // ones already written.
  for (int i = 0; i < count; ++i) {
    int value = 0;
    if (!ParseInt(args[first + size_t(i)], 0, 255, value)) return false;
    channels[i] = uint8_t(value);
  }
  return true;
}

// Reads two neighbouring arguments, width then height; like ParseChannels, it needs the argument
// count checked beforehand.
bool ParseSize(const Args& args, size_t first, int& width, int& height) {
  return ParseInt(args[first], 1, Framework::kMaxTextureDimension, width) &&
         ParseInt(args[first + 1], 1, Framework::kMaxTextureDimension, height);
}

// A missing argument means dxt1, which lets callers pass the index just past the output path
// without testing whether it exists. Names are matched exactly, so "DXT1" is refused.
bool ParseDxtFormat(const Args& args, size_t at, TextureFormat& format) {
  const std::string name = at < args.size() ? args[at] : "dxt1";
  if (name == "dxt1") format = TextureFormat::DXT1;
  else if (name == "dxt3") format = TextureFormat::DXT3;
  else if (name == "dxt5") format = TextureFormat::DXT5;
  else return false;
  return true;
}

// The last step of both mesh commands; its result is used directly as their exit status, as
// WriteDds's is for the DDS commands.
int WriteMesh(const Framework::MeshData& mesh, const std::string& path) {
  std::string error;
  if (!Framework::WriteModelFile(path, mesh, error)) return Fail(error);
  std::printf("%s: %zu vertices, %zu indices\n", path.c_str(), mesh.vertices.size(), mesh.indices.size());
  return 0;
}

int WriteDds(const TextureData& texture, const std::string& path) {
  std::string error;
  if (!Framework::WriteDDSFile(path, texture, error)) return Fail(error);
  std::printf("%s: %d x %d, %zu levels\n", path.c_str(), texture.width, texture.height, texture.levels.size());
  return 0;
}

int MeshCommand(const Args& args) {
  if (args.size() != 3) return UsageError("mesh takes a shape and an output file");
  const std::string& shape = args[1];
  if (shape == "cube") return WriteMesh(Framework::MakeCubeMesh(), args[2]);
  if (shape == "plane") return WriteMesh(Framework::MakePlaneMesh(1), args[2]);
  if (shape == "sphere") return WriteMesh(Assets::MakeSphereMesh(32, 16), args[2]);
  return UsageError("unknown shape \"" + shape + "\"");
}

int MeshObjCommand(const Args& args) {
  if (args.size() != 3) return UsageError("mesh-obj takes an input and an output file");
  Framework::MeshData mesh;
  std::string error;
  if (!Assets::ReadObjFile(args[1], mesh, error)) return Fail(error);
  // The mesh is named after the input file without folder or extension: models/barrel.obj gives
  // "barrel". Setting it after the read replaces any name the reader may have put there.
  mesh.name = std::filesystem::path(args[1]).stem().string();
  return WriteMesh(mesh, args[2]);
}

int DdsSolid(const Args& args) {
  // The colour is args[2] to args[5], the size 6 and 7, the output 8 and the optional format 9,
  // hence 9 or 10 arguments.
  if (args.size() != 9 && args.size() != 10) return UsageError("dds solid takes R G B A W H OUT.dds [format]");
  uint8_t colour[4];
  int width = 0, height = 0;
  TextureFormat format{};
  if (!ParseChannels(args, 2, 4, colour)) return UsageError("colour channels are 0 to 255");
  if (!ParseSize(args, 6, width, height)) return UsageError("width and height are 1 to 16384");
  if (!ParseDxtFormat(args, 9, format)) return UsageError("the format is dxt1, dxt3 or dxt5");
  const std::vector<uint8_t> pixels = Framework::SolidRGBA(width, height, colour[0], colour[1], colour[2], colour[3]);
  return WriteDds(Assets::CompressWithMips(pixels.data(), width, height, format), args[8]);
}

// Images are stored bottom row first, the way GL's texture coordinates (and OBJ's) run.
int DdsImage(const Args& args) {
  if (args.size() != 4 && args.size() != 5) return UsageError("dds image takes IN OUT.dds [format]");
  TextureFormat format{};
  if (!ParseDxtFormat(args, 4, format)) return UsageError("the format is dxt1, dxt3 or dxt5");
  int width = 0, height = 0, channels = 0;
  // This is a global setting of stb_image that stays on for later loads, so it has to be set
  // before the load, not after.
  stbi_set_flip_vertically_on_load(1);
  // Asking for 4 channels makes stb deliver RGBA whatever the file holds; `channels` receives the
  // file's own count and is not used afterwards.
  stbi_uc* pixels = stbi_load(args[2].c_str(), &width, &height, &channels, 4);
  if (!pixels) return Fail("cannot read image " + args[2] + ": " + stbi_failure_reason());
  if (width > Framework::kMaxTextureDimension || height > Framework::kMaxTextureDimension) {
    stbi_image_free(pixels);
    return Fail(args[2] + " is larger than 16384 pixels a side");
  }
  const TextureData texture = Assets::CompressWithMips(pixels, width, height, format);
  stbi_image_free(pixels);
  return WriteDds(texture, args[3]);
}

// dds checker|crate R G B R2 G2 B2 W H [CELLS] OUT.dds [format]
int DdsPattern(const Args& args) {
  const bool checker = args[1] == "checker";
  // With CELLS present the output path sits one place later: for a checker args[10] is CELLS and
  // args[11] the path, for a crate args[10] is the path. The optional format follows directly.
  const size_t outAt = checker ? 11 : 10;
  if (args.size() != outAt + 1 && args.size() != outAt + 2)
    return UsageError("dds " + args[1] + " takes R G B R2 G2 B2 W H " + (checker ? "CELLS " : "") + "OUT.dds [format]");
  uint8_t first[4] = {0, 0, 0, 255}, second[4] = {0, 0, 0, 255};
  int width = 0, height = 0, cells = 0;
  TextureFormat format{};
  if (!ParseChannels(args, 2, 3, first) || !ParseChannels(args, 5, 3, second))
    return UsageError("colour channels are 0 to 255");
  if (!ParseSize(args, 8, width, height)) return UsageError("width and height are 1 to 16384");
  // Runs after ParseSize because its upper limit comes from the size: a 64 x 32 image allows 1 to
  // 32. A crate skips the test and leaves `cells` at 0, which CrateImage does not take.
  if (checker && !ParseInt(args[10], 1, std::min(width, height), cells))
    return UsageError("the cells are 1 to the smaller side");
  if (!ParseDxtFormat(args, outAt + 1, format)) return UsageError("the format is dxt1, dxt3 or dxt5");
  const Assets::Colour a{first[0], first[1], first[2], 255}, b{second[0], second[1], second[2], 255};
  const std::vector<uint8_t> pixels =
      checker ? Assets::CheckerImage(width, height, cells, a, b) : Assets::CrateImage(width, height, a, b);
  return WriteDds(Assets::CompressWithMips(pixels.data(), width, height, format), args[outAt]);
}

int DdsCommand(const Args& args) {
  // The size is tested before args[1] is read, so a bare "dds" falls through to the usage message.
  // The called functions then check the full count for their own form.
  if (args.size() >= 2 && args[1] == "solid") return DdsSolid(args);
  if (args.size() >= 2 && args[1] == "image") return DdsImage(args);
  if (args.size() >= 2 && (args[1] == "checker" || args[1] == "crate")) return DdsPattern(args);
  return UsageError("dds takes solid, image, checker or crate");
}

// Both options are positional, so the bits can be given only after an encoding: "rle 24" works,
// while "24" alone is read as an encoding and refused. Left out, they mean raw and 32. The outputs
// are set once both words have passed.
bool ParseTgaOptions(const Args& args, size_t at, bool& runLength, int& pixelBytes) {
  const std::string encoding = args.size() > at ? args[at] : "raw";
  const std::string bits = args.size() > at + 1 ? args[at + 1] : "32";
  if ((encoding != "raw" && encoding != "rle") || (bits != "24" && bits != "32")) return false;
  runLength = encoding == "rle";
  pixelBytes = bits == "32" ? 4 : 3;
  return true;
}

// RGBA pixels, width x height, as a TGA of 3 or 4 bytes a pixel.
int WriteTga(const uint8_t* rgba, int width, int height, int pixelBytes, bool runLength, const std::string& path) {
  TextureData image{width, height, pixelBytes == 4 ? TextureFormat::RGBA8 : TextureFormat::RGB8, {}};
  image.levels.push_back({width, height, {}});
  std::vector<uint8_t>& bytes = image.levels[0].bytes;
  // The factors are widened to size_t before multiplying: at 65535 x 65535, which TgaImage lets
  // through, the pixel count of 4294836225 would overflow an int.
  bytes.reserve(size_t(width) * size_t(height) * size_t(pixelBytes));
  // Copies the first 3 or 4 bytes of each RGBA pixel, so 24 bits simply drop the alpha. For pixel
  // 1 at 3 bytes, source bytes 4 to 6 land at 3 to 5.
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) bytes.insert(bytes.end(), rgba + 4 * i, rgba + 4 * i + pixelBytes);
  std::string error;
  if (!Framework::WriteTGAFile(path, image, runLength, error)) return Fail(error);
  std::printf("%s: %d x %d, %d bits, %s\n", path.c_str(), width, height, pixelBytes * 8, runLength ? "rle" : "raw");
  return 0;
}

// The alpha argument is required even for 24 bits, where WriteTga then leaves it out.
int TgaSolid(const Args& args) {
  if (args.size() < 9 || args.size() > 11) return UsageError("tga solid takes R G B A W H OUT.tga [raw|rle] [24|32]");
  uint8_t colour[4];
  int width = 0, height = 0, pixelBytes = 4;
  bool runLength = false;
  if (!ParseChannels(args, 2, 4, colour)) return UsageError("colour channels are 0 to 255");
  if (!ParseSize(args, 6, width, height)) return UsageError("width and height are 1 to 16384");
  if (!ParseTgaOptions(args, 9, runLength, pixelBytes)) return UsageError("the encoding is raw or rle, the bits 24 or 32");
  const std::vector<uint8_t> pixels = Framework::SolidRGBA(width, height, colour[0], colour[1], colour[2], colour[3]);
  return WriteTga(pixels.data(), width, height, pixelBytes, runLength, args[8]);
}

// Like dds image, rows bottom first.
int TgaImage(const Args& args) {
  if (args.size() < 4 || args.size() > 6) return UsageError("tga image takes IN OUT.tga [raw|rle] [24|32]");
  int pixelBytes = 4;
  bool runLength = false;
  if (!ParseTgaOptions(args, 4, runLength, pixelBytes)) return UsageError("the encoding is raw or rle, the bits 24 or 32");
  int width = 0, height = 0, channels = 0;
  stbi_set_flip_vertically_on_load(1);
  stbi_uc* pixels = stbi_load(args[2].c_str(), &width, &height, &channels, 4);
  if (!pixels) return Fail("cannot read image " + args[2] + ": " + stbi_failure_reason());
  // Keeping the status in a variable lets one call free the pixels on both paths, and only after
  // WriteTga has read them. A TGA header stores each side in 16 bits, hence 65535 here rather than
  // the 16384 of the DDS commands.
  const int status = width > 0xFFFF || height > 0xFFFF
                         ? Fail(args[2] + " is larger than a TGA file holds (65535 pixels a side)")
                         : WriteTga(pixels, width, height, pixelBytes, runLength, args[3]);
  stbi_image_free(pixels);
  return status;
}

// Writes a skinned character of ours: its .smodl into one folder and its clips into another.
int SkeletalCommand(const Args& args) {
  if (args.size() != 4 || (args[1] != "arm" && args[1] != "figure"))
    return UsageError("skeletal takes arm or figure, then the model and clip folders");
  std::string error;
  const Assets::Rig rig = args[1] == "arm" ? Assets::MakeArmRig() : Assets::MakeFigureRig();
  // WriteRig leaves its reason in `error`, which Fail prints while turning the failure into status
  // 1.
  return Assets::WriteRig(rig, args[2], args[3], error) ? 0 : Fail(error);
}

int TgaCommand(const Args& args) {
  if (args.size() >= 2 && args[1] == "solid") return TgaSolid(args);
  if (args.size() >= 2 && args[1] == "image") return TgaImage(args);
  return UsageError("tga takes solid or image");
}

// The faces are named so that the folder's sorted listing (back, bottom, front, left, right,
// top) puts right at +X, left at -X, top at +Y, bottom at -Y, back at +Z and front at -Z.
// The sides take the colour, the top is lighter and the bottom darker.
int SkyboxCommand(const Args& args) {
  if (args.size() != 6) return UsageError("skybox takes NAME FOLDER R G B");
  uint8_t colour[4] = {0, 0, 0, 255};
  if (!ParseChannels(args, 3, 3, colour)) return UsageError("colour channels are 0 to 255");
  // The files land in FOLDER/NAME, although NAME comes first on the command line: "skybox dusk out
  // 90 120 200" fills out/dusk.
  const std::filesystem::path folder = std::filesystem::path(args[2]) / args[1];
  std::error_code made;
  // With an error_code the call reports trouble instead of throwing. A folder that already exists
  // is no error, so a sky box can be written again in place.
  std::filesystem::create_directories(folder, made);
  if (made) return Fail("cannot make " + folder.string() + ": " + made.message());

  // Moves a channel 35 percent of the way to 255 in whole numbers: 100 becomes 100 + 155 * 35 /
  // 100 = 154. The sum cannot pass 255, so the cast loses nothing. `darker` halves, giving 50.
  auto lighter = [&](int c) { return uint8_t(colour[c] + (255 - colour[c]) * 35 / 100); };
  auto darker = [&](int c) { return uint8_t(colour[c] / 2); };
  struct Face {
    const char* file;
    uint8_t r, g, b;
  };
  const Face faces[] = {
      {"back.dds", colour[0], colour[1], colour[2]},  {"bottom.dds", darker(0), darker(1), darker(2)},
      {"front.dds", colour[0], colour[1], colour[2]}, {"left.dds", colour[0], colour[1], colour[2]},
      {"right.dds", colour[0], colour[1], colour[2]}, {"top.dds", lighter(0), lighter(1), lighter(2)},
  };
  for (const Face& face : faces) {
    const std::vector<uint8_t> pixels = Framework::SolidRGBA(kSkyboxFaceSize, kSkyboxFaceSize, face.r, face.g, face.b, 255);
    const TextureData texture = Framework::CompressDXT(pixels.data(), kSkyboxFaceSize, kSkyboxFaceSize, TextureFormat::DXT1);
    // WriteDds has already printed the reason when its status is not 0. The loop stops there, and
    // faces written earlier stay on disk.
    if (const int status = WriteDds(texture, (folder / face.file).string())) return status;
  }
  return 0;
}

}  // namespace

// Drops the program name, so args[0] is the command and each handler finds its operands from
// args[1] on. The handler's result becomes the exit status; argument counts are left to the
// handlers, since they differ by command.
int main(int argc, char** argv) {
  const Args args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("no command");
  const std::string& command = args[0];
  if (command == "mesh") return MeshCommand(args);
  if (command == "mesh-obj") return MeshObjCommand(args);
  if (command == "dds") return DdsCommand(args);
  if (command == "tga") return TgaCommand(args);
  if (command == "skybox") return SkyboxCommand(args);
  if (command == "video") return VideoCommand(args);
  if (command == "glow") return Assets::GlowCommand(args);
  if (command == "font") return Assets::FontCommand(args);
  if (command == "spritesheet") return Assets::SpriteSheetCommand(args);
  if (command == "sprite-tables") return Assets::SpriteTablesCommand(args);
  if (command == "sound") return Assets::SoundCommand(args);
  if (command == "bank") return Assets::BankCommand(args);
  if (command == "skeletal") return SkeletalCommand(args);
  if (command == "deformation") return Assets::DeformationCommand(args);
  if (command == "optdeformation") return Assets::OptimizedDeformationCommand(args);
  if (command == "scene") return Assets::SceneCommand(args);
  // Help that was asked for goes to standard output with status 0; the same text after a mistake
  // goes to standard error with status 2.
  if (command == "help" || command == "--help" || command == "-h") {
    std::printf("%s", kUsage);
    return 0;
  }
  return UsageError("unknown command \"" + command + "\"");
}
