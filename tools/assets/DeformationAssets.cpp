/*
 * Builds small vertex animations and a two-object scene as plain text and writes them to disk. The
 * commands check their arguments, build the text in memory and hand it to WriteText, so bad
 * arguments leave the output file alone. Status 0 means written, 1 a failed write and 2 bad
 * arguments. The frame count must pass ReadFrames before it reaches Swell, which divides by frames
 * - 1. The partial deformation reads its rest positions back from the skeletal model's text, so
 * its indices follow that model's vertex order.
 */
#include "DeformationAssets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "SkeletalAssets.h"
#include "graphics/MeshFile.h"
#include "platform/AtomicFile.h"

namespace Assets {
namespace {

constexpr float kPi = 3.14159265f;

// 1 at the first and last frame, 1 + amount halfway.
float Swell(int frame, int frames, float amount) {
  // Needs at least 2 frames, or the division is by zero. With 5 frames and amount 0.3, frame 2
  // gives 1 + 0.3 * sin(pi / 2) = 1.3. An even count has no frame exactly halfway, so its peak
  // stays lower: 4 frames reach about 1.26.
  return 1.0f + amount * std::sin(kPi * float(frame) / float(frames - 1));
}

int WriteText(const std::string& path, const std::string& text) {
  std::string reason;
  if (Platform::ReplaceFileContents(path, text, reason)) return 0;
  std::fprintf(stderr, "orx-assets: cannot write %s: %s\n", path.c_str(), reason.c_str());
  return 1;
}

bool ReadFrames(const std::string& text, int& frames) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Trailing characters leave end short of the terminator. A number too big for long comes back as
  // the largest long, so the range test rejects that too.
  if (text.empty() || *end != '\0' || value < 2 || value > 1000) return false;
  frames = int(value);
  return true;
}

int Usage(const char* message) {
  std::fprintf(stderr, "orx-assets: %s\n", message);
  return 2;
}

// The positions of a .smodl text's vertex section.
std::vector<Vec3> SkeletalPositions(const std::string& smodl) {
  std::istringstream in(smodl);
  std::string line, label;
  // Skips the title line; what follows must be the "Vertices N" header, so this depends on
  // SkeletalModelText writing positions first.
  std::getline(in, line);
  int count = 0;
  in >> label >> count;
  std::vector<Vec3> positions(size_t(std::max(count, 0)));
  for (Vec3& p : positions) in >> p.x >> p.y >> p.z;
  return positions;
}

struct Box {
  float x0, y0, z0, x1, y1, z1;
};

// The 8 corners of a box, 12 triangles; a wedge drops the top face's +x edge to the bottom.
void AppendBox(std::ostringstream& out, const Box& b, bool wedge) {
  // A wedge puts corners 2 and 6 onto corners 1 and 5, so the +x side collapses to no area while
  // the vertex and index counts stay the same.
  const float top = wedge ? b.y0 : b.y1;
  const float corners[8][3] = {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, top, b.z0},  {b.x0, b.y1, b.z0},
                               {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1}, {b.x1, top, b.z1},  {b.x0, b.y1, b.z1}};
  out << "Vertices 8\n";
  for (const auto& c : corners) out << c[0] << " " << c[1] << " " << c[2] << "\n";
  out << "\nNormals\n";
  for (const auto& c : corners) {
    // Normals point from the middle of the full box through the corner, which shades smoothly
    // across edges. The box needs some extent, or length can be zero.
    const float cx = c[0] - (b.x0 + b.x1) * 0.5f, cy = c[1] - (b.y0 + b.y1) * 0.5f, cz = c[2] - (b.z0 + b.z1) * 0.5f;
    const float length = std::sqrt(cx * cx + cy * cy + cz * cz);
    out << cx / length << " " << cy / length << " " << cz / length << "\n";
  }
  out << "\nTexCoords\n";
  for (int i = 0; i < 8; ++i) out << (i & 1) << " " << ((i >> 1) & 1) << "\n";
  out << "\nIndices 36\n"
         "0 2 1 0 3 2 4 5 6 4 6 7 0 1 5 0 5 4 3 6 2 3 7 6 0 4 7 0 7 3 1 2 6 1 6 5\n\n";
}

}  // namespace

std::string PulseDeformationText(int frames) {
  const Framework::MeshData cube = Framework::MakeCubeMesh();
  std::ostringstream out;
  out << "Deformation of the built-in cube: a pulse\nVertices " << cube.vertices.size() << "\nFrames " << frames
      << "\n";
  for (int k = 0; k < frames; ++k) {
    const float scale = Swell(k, frames, 0.3f);
    // Scaling about the origin keeps the cube centred. Each frame lists the full set of vertices
    // in mesh order, matching the count in the header.
    for (const Framework::Vertex& vertex : cube.vertices)
      out << vertex.position.x * scale << " " << vertex.position.y * scale << " " << vertex.position.z * scale << "\n";
  }
  return out.str();
}

std::string TwoObjectSceneText() {
  std::ostringstream out;
  out << "Scene of two coloured objects made by orx-assets\n"
         "Materials 2\n"
         "Material Red Diffuse none Colour 0.9,0.2,0.2 Ambient 0.1 Specular 0.5 Shininess 8\n"
         "Material Blue Diffuse none Colour 0.2,0.3,0.9 Ambient 0.1 Specular 0.5 Shininess 8\n"
         "Objects 2\n\n";
  out << "Material Red\n";
  AppendBox(out, {-150, 0, -50, -50, 100, 50}, false);
  out << "Material Blue\n";
  AppendBox(out, {50, 0, -50, 150, 100, 50}, true);
  return out.str();
}

int DeformationCommand(const std::vector<std::string>& args) {
  int frames = 0;
  if (args.size() != 4 || args[1] != "pulse" || !ReadFrames(args[2], frames))
    return Usage("deformation takes pulse, a frame count (2 to 1000) and the output file");
  return WriteText(args[3], PulseDeformationText(frames));
}

int OptimizedDeformationCommand(const std::vector<std::string>& args) {
  int frames = 0;
  if (args.size() != 4 || (args[1] != "arm" && args[1] != "figure") || !ReadFrames(args[2], frames))
    return Usage("optdeformation takes arm or figure, a frame count (2 to 1000) and the output file");
  const Rig rig = args[1] == "arm" ? MakeArmRig() : MakeFigureRig();
  const std::vector<Vec3> positions = SkeletalPositions(SkeletalModelText(rig));
  std::vector<float> heights;
  for (const Vec3& p : positions) heights.push_back(p.y);
  std::sort(heights.begin(), heights.end());
  // Three quarters of the way up the sorted heights. The arm has 72 vertices, so this is
  // heights[54] = 1.5. Vertices level with the threshold move as well, giving 28 rather than 18,
  // and keeping a ring's coinciding vertices together.
  const float threshold = heights.empty() ? 0.0f : heights[heights.size() * 3 / 4];
  std::vector<size_t> moving;
  for (size_t i = 0; i < positions.size(); ++i)
    if (positions[i].y >= threshold) moving.push_back(i);
  std::ostringstream out;
  out << "Deformation of " << rig.name << ": the top swells\nIndices " << moving.size() << "\n";
  for (size_t index : moving) out << index << "\n";
  out << "Frames " << frames << "\n";
  for (int k = 0; k < frames; ++k) {
    const float scale = Swell(k, frames, 0.25f);
    for (size_t index : moving) {
      const Vec3& p = positions[index];
      // Height is left alone; x and z scale about the vertical axis through the origin.
      out << p.x * scale << " " << p.y << " " << p.z * scale << "\n";
    }
  }
  return WriteText(args[3], out.str());
}

int SceneCommand(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[1] != "two-objects") return Usage("scene takes two-objects and the output file");
  return WriteText(args[2], TwoObjectSceneText());
}

}  // namespace Assets
