/*
 * Converts meshes to and from a sectioned text format and builds a cube and a plane in code.
 * Loading runs from LoadModelFile through ReadModelFile and ParseModelText to ModelTextReader,
 * which checks each count and index against the text size or the vertex count. Errors travel back
 * as strings until LoadModelFile logs them, and a failed load leaves the mesh without vertices or
 * indices. Saving goes through FormatModelText, whose section order and blank lines must stay in
 * step with what the reader expects.
 */
#include "graphics/MeshFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/Logger.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace Framework {

void BoundingBox::Extend(const gmath::vec3& point) {
  for (int axis = 0; axis < 3; ++axis) {
    minimum[axis] = std::min(minimum[axis], point[axis]);
    maximum[axis] = std::max(maximum[axis], point[axis]);
  }
}

void MeshData::Clear() {
  vertices.clear();
  indices.clear();
  bounds = BoundingBox{};
}

namespace {

// Reads a .modl text section by section; each step returns false after setting mError.
class ModelTextReader {
 public:
  // The stream gets its own copy of the text, so the view need not outlive this call; the mesh is
  // held by reference and must.
  ModelTextReader(std::string_view text, MeshData& mesh)
      : mStream(std::string(text)), mTextSize(text.size()), mMesh(mesh) {}

  bool Read() {
    mStream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    // Positions come first because their count sets the vertex count that the later sections are
    // checked against. The chain stops at the first failure, so mError keeps that reason.
    return ReadPositions() && SkipSeparator() && ReadNormals() && SkipSeparator() && ReadTexCoords() &&
           SkipSeparator() && ReadIndices();
  }
  const std::string& Error() const { return mError; }

 private:
  bool Fail(std::string reason) {
    mError = std::move(reason);
    return false;
  }

  // The label word and the count of a section. A count is refused when it is negative or when
  // the rest of the text could not hold that many values of `numbersPerItem` numbers (each at
  // least one character and a separator), so no count from a file allocates beyond its size.
  bool ReadHeader(const char* section, int numbersPerItem, std::string& label, int& count) {
    if (!(mStream >> label)) return Fail(std::string("the file ends before the ") + section + " section");
    if (!(mStream >> count)) return Fail(std::string("the ") + section + " count is missing or not a number");
    if (count < 0) return Fail(std::string("the ") + section + " count " + std::to_string(count) + " is negative");
    // tellg gives -1 when the count was the last thing in the text; nothing remains then, and just
    // a count of 0 passes.
    const std::streamoff position = mStream.tellg();
    const size_t remaining = position < 0 ? 0 : mTextSize - static_cast<size_t>(position);
    // One number takes at least two bytes, except that the last may lack its separator, hence the
    // + 1. With 35 bytes left, (35 + 1) / 6 allows 6 positions: 18 digits and 17 separators.
    const size_t most = (remaining + 1) / (2 * static_cast<size_t>(numbersPerItem));
    if (static_cast<size_t>(count) > most) {
      return Fail(std::string("the ") + section + " count " + std::to_string(count) + " is more than the " +
                  std::to_string(remaining) + " bytes after it can hold");
    }
    return true;
  }

  bool ValuesEndEarly(const char* section, int read, int count) {
    return Fail(std::string("the ") + section + " data ends early or holds a non-number (value " +
                std::to_string(read + 1) + " of " + std::to_string(count) + ")");
  }

  // The rest of the line after the last number, then one more whole line.
  bool SkipSeparator() {
    // The second call drops the blank line that FormatModelText puts between sections, whatever it
    // holds. Running out of text is not reported here; the next ReadHeader does that.
    mStream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    mStream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return true;
  }

  bool ReadPositions() {
    std::string label;
    int count = 0;
    if (!ReadHeader("position", 3, label, count)) return false;
    LogLine("Reading " + label + " data");
    // Normals and texture coordinates start at the defaults of Vertex and keep them wherever a
    // later section is shorter.
    mMesh.vertices.assign(static_cast<size_t>(count), Vertex{});
    for (int i = 0; i < count; ++i) {
      gmath::vec3& position = mMesh.vertices[static_cast<size_t>(i)].position;
      if (!(mStream >> position.x >> position.y >> position.z)) return ValuesEndEarly("position", i, count);
      mMesh.bounds.Extend(position);
    }
    LogLine("position data loaded");
    return true;
  }

  // Normal and uv counts above the vertex count would write past the vertices: refused.
  bool CheckPerVertexCount(const char* section, int count) {
    const size_t vertexCount = mMesh.vertices.size();
    if (static_cast<size_t>(count) <= vertexCount) return true;
    return Fail(std::string("the ") + section + " count " + std::to_string(count) + " is above the vertex count " +
                std::to_string(vertexCount));
  }

  bool ReadNormals() {
    std::string label;
    int count = 0;
    if (!ReadHeader("normal", 3, label, count) || !CheckPerVertexCount("normal", count)) return false;
    // Larger counts were refused above, so this is the case of too few: it is logged and loading
    // goes on.
    if (static_cast<size_t>(count) != mMesh.vertices.size()) {
      LogLine("Something is wrong with model file. Normal Count is wrong");
    }
    for (int i = 0; i < count; ++i) {
      gmath::vec3& normal = mMesh.vertices[static_cast<size_t>(i)].normal;
      if (!(mStream >> normal.x >> normal.y >> normal.z)) return ValuesEndEarly("normal", i, count);
    }
    return true;
  }

  bool ReadTexCoords() {
    std::string label;
    int count = 0;
    if (!ReadHeader("texture coordinate", 2, label, count) || !CheckPerVertexCount("texture coordinate", count)) {
      return false;
    }
    if (static_cast<size_t>(count) != mMesh.vertices.size()) {
      LogLine("Something is wrong with model file. UV count is wrong");
    }
    for (int i = 0; i < count; ++i) {
      gmath::vec2& uv = mMesh.vertices[static_cast<size_t>(i)].texCoord;
      if (!(mStream >> uv.x >> uv.y)) return ValuesEndEarly("texture coordinate", i, count);
    }
    return true;
  }

  bool ReadIndices() {
    std::string label;
    int count = 0;
    if (!ReadHeader("index", 1, label, count)) return false;
    mMesh.indices.resize(static_cast<size_t>(count));
    const size_t vertexCount = mMesh.vertices.size();
    for (int i = 0; i < count; ++i) {
      uint32_t& index = mMesh.indices[static_cast<size_t>(i)];
      if (!(mStream >> index)) return ValuesEndEarly("index", i, count);
      // With 4 vertices, indices 0 to 3 pass and 4 is refused, so later users can index the
      // vertices without reading past them.
      if (index >= vertexCount) {
        return Fail("index " + std::to_string(index) + " (number " + std::to_string(i + 1) +
                    ") is not below the vertex count " + std::to_string(vertexCount));
      }
    }
    return true;
  }

  std::istringstream mStream;
  size_t mTextSize;
  MeshData& mMesh;
  std::string mError;
};

void AppendFloat(std::string& text, float value) {
  char buffer[32];
  // Nine significant digits are enough to get the same float back on reading: 0.1f is written as
  // 0.100000001. The longest result, such as -1.23456789e-38, has 15 characters and fits the
  // buffer.
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  text += buffer;
}

// The reader takes any word as the label, so the order of the sections, not their names, tells
// them apart.
void AppendSectionHeader(std::string& text, const char* label, size_t count) {
  text += label;
  text += ' ';
  text += std::to_string(count);
  text += '\n';
}

}  // namespace

bool ParseModelText(std::string_view text, MeshData& mesh, std::string& error) {
  mesh.Clear();
  ModelTextReader reader(text, mesh);
  if (reader.Read()) return true;
  // A failure can leave some sections filled in, so the mesh is emptied again and callers never
  // see half a model.
  mesh.Clear();
  error = reader.Error();
  return false;
}

bool ReadModelFile(const std::string& path, MeshData& mesh, std::string& error) {
  LogLine("MODEL LOADER TEST");
  mesh.Clear();
  std::ifstream file(Platform::NormalizeSeparators(path), std::ios::binary);
  if (!file) {
    error = "Error opening file " + path;
    return false;
  }
  std::ostringstream contents;
  // An empty file gives an empty string, which the parser refuses because the position section is
  // missing.
  contents << file.rdbuf();
  if (file.bad()) {
    error = "Error reading file " + path;
    return false;
  }
  if (!ParseModelText(contents.str(), mesh, error)) {
    error = "Malformed model file " + path + ": " + error;
    return false;
  }
  LogLine("Finished loading: " + path);
  return true;
}

bool LoadModelFile(const std::string& path, MeshData& mesh) {
  LogLine("Loading file at: " + path);
  std::string error;
  if (ReadModelFile(path, mesh, error)) return true;
  LogLine(error);
  LogLine("Data will not be loaded");
  return false;
}

std::string FormatModelText(const MeshData& mesh) {
  std::string firstLine = mesh.name.empty() ? "mesh" : mesh.name;
  // A line break in the name would end the title early, and its remainder would be read as the
  // Vertex header.
  std::replace_if(firstLine.begin(), firstLine.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  std::string text = "ORX model " + firstLine + "\n";
  const size_t vertexCount = mesh.vertices.size();

  AppendSectionHeader(text, "Vertex", vertexCount);
  for (const Vertex& vertex : mesh.vertices) {
    for (int axis = 0; axis < 3; ++axis) {
      AppendFloat(text, vertex.position[axis]);
      text += axis < 2 ? ' ' : '\n';
    }
  }
  // SkipSeparator drops one whole line here; without this blank line it would swallow the Normal
  // header.
  text += "\n";
  AppendSectionHeader(text, "Normal", vertexCount);
  for (const Vertex& vertex : mesh.vertices) {
    for (int axis = 0; axis < 3; ++axis) {
      AppendFloat(text, vertex.normal[axis]);
      text += axis < 2 ? ' ' : '\n';
    }
  }
  text += "\n";
  AppendSectionHeader(text, "UV", vertexCount);
  for (const Vertex& vertex : mesh.vertices) {
    AppendFloat(text, vertex.texCoord.x);
    text += ' ';
    AppendFloat(text, vertex.texCoord.y);
    text += '\n';
  }
  text += "\n";
  AppendSectionHeader(text, "Index", mesh.indices.size());
  for (size_t i = 0; i < mesh.indices.size(); ++i) {
    text += std::to_string(mesh.indices[i]);
    text += (i % 3 == 2 || i + 1 == mesh.indices.size()) ? '\n' : ' ';
  }
  return text;
}

bool WriteModelFile(const std::string& path, const MeshData& mesh, std::string& error) {
  std::string reason;
  if (Platform::ReplaceFileContents(Platform::NormalizeSeparators(path), FormatModelText(mesh), reason)) return true;
  error = "Could not write model file " + path + ": " + reason;
  return false;
}

std::string ModelNameForFile(const std::string& fileName) {
  // crate.v2.modl gives crate.v2, and a name without a dot comes back unchanged. A folder in the
  // path is not stripped, so a dot there could be where the cut falls.
  const size_t dot = fileName.find_last_of('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

MeshData MakeCubeMesh() {
  // Each face lists its corners counter-clockwise seen from outside, starting bottom left, so
  // the face's two triangles together show the whole texture once, upright.
  struct Face {
    gmath::vec3 positions[4];
    gmath::vec3 normal;
  };
  static const Face kFaces[6] = {
      {{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {0, 0, -1}},
      {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {0, 0, 1}},
      {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {-1, 0, 0}},
      {{{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}, {1, 0, 0}},
      {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {0, -1, 0}},
      {{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}, {0, 1, 0}},
  };
  static const gmath::vec2 kCornerTexCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  MeshData mesh;
  mesh.name = "cube";
  for (uint32_t face = 0; face < 6; ++face) {
    for (int corner = 0; corner < 4; ++corner) {
      mesh.vertices.push_back({kFaces[face].positions[corner], kFaces[face].normal, kCornerTexCoords[corner]});
      mesh.bounds.Extend(kFaces[face].positions[corner]);
    }
    // Corners are not shared between faces because their normals differ, which makes 24 vertices.
    // Face 2 starts at vertex 8 and gives the triangles 8, 9, 10 and 8, 10, 11.
    const uint32_t first = 4 * face;
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  return mesh;
}

MeshData MakePlaneMesh(float repeat) {
  MeshData mesh;
  mesh.name = "plane";
  const gmath::vec3 up{0, 1, 0};
  // Wound counter-clockwise seen from above, to match the normal. With repeat = 4, the 20-unit
  // side spans four texture repeats of 5 units, provided the sampler wraps.
  mesh.vertices = {
      {{-10, -1, -10}, up, {0, 0}},
      {{-10, -1, 10}, up, {0, repeat}},
      {{10, -1, 10}, up, {repeat, repeat}},
      {{10, -1, -10}, up, {repeat, 0}},
  };
  for (const Vertex& vertex : mesh.vertices) mesh.bounds.Extend(vertex.position);
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

}  // namespace Framework
