#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "math/gmath.h"

// Static meshes on the CPU side: the vertex layout the GL buffers hold, the text mesh file
// (.modl) reader and writer, and the two built-in meshes. Nothing here touches GL.
namespace Framework {

// 32 bytes, uploaded as is: attribute 0 position (offset 0), 1 normal (12), 2 uv (24).
struct Vertex {
  gmath::vec3 position;
  gmath::vec3 normal;
  gmath::vec2 texCoord;
};
static_assert(sizeof(Vertex) == 32);

inline constexpr float kLargestFloat = 3.4028235e38f;

// An empty box is inside out (minimum +max float, maximum -max float) so the first point
// extended into it becomes both corners.
struct BoundingBox {
  gmath::vec3 minimum{kLargestFloat, kLargestFloat, kLargestFloat};
  gmath::vec3 maximum{-kLargestFloat, -kLargestFloat, -kLargestFloat};

  void Extend(const gmath::vec3& point);
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangle list, three per triangle
  BoundingBox bounds;
  std::string name;

  // Back to the empty mesh (no vertices, no indices, the inside-out box); the name stays.
  void Clear();
};

// Reads the text of a .modl file into the mesh:
//   line 1: free text;
//   a label word, the vertex count V, V positions "x y z";
//   then three sections (normals "x y z", texture coordinates "u v", indices), each preceded
//   by the rest of the previous section's last line and one more whole line, each a label
//   word, a count and its values.
// Normal and uv counts may be below V (the rest stay zero; a warning line is logged) but not
// above it; every index must be below V; counts are bounded by the text's length. A refused
// text leaves the mesh empty and returns false with the reason in `error`.
// Logs the reader's progress lines ("Reading <label> data", "position data loaded", the count
// warnings); the caller logs the failure reason.
bool ParseModelText(std::string_view text, MeshData& mesh, std::string& error);

// Opens the file and parses it as above, logging "MODEL LOADER TEST" first and
// "Finished loading: <path>" after a good read. A file that cannot be opened gives the reason
// "Error opening file <path>".
bool ReadModelFile(const std::string& path, MeshData& mesh, std::string& error);

// What loading a library model does on the CPU side: logs "Loading file at: <path>", reads the
// file, and on failure logs the reason and "Data will not be loaded" and leaves the mesh empty.
bool LoadModelFile(const std::string& path, MeshData& mesh);

// The text a .modl file of the mesh holds; floats are written so that they read back exactly.
std::string FormatModelText(const MeshData& mesh);
// Writes FormatModelText to the path (replacing the file whole); false with the reason.
bool WriteModelFile(const std::string& path, const MeshData& mesh, std::string& error);

// The model name of a file in the Models folder: the file name up to its last ".".
std::string ModelNameForFile(const std::string& fileName);

// The built-in cube: 24 vertices (four per face), 36 indices, box (-1,-1,-1) to (1,1,1).
MeshData MakeCubeMesh();
// The built-in ground plane at y = -1 spanning -10..10, texture coordinates 0..repeat.
MeshData MakePlaneMesh(float repeat);

}  // namespace Framework
