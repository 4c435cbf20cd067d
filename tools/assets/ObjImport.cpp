/*
 * Reads OBJ text line by line into an indexed triangle mesh. Positions, texture coordinates and
 * normals collect in lists, and faces refer back into them, so an entry must come before the face
 * that uses it. Vertices are made when a face first names a combination, which leaves unused
 * positions out of the mesh and its bounds. Missing normals are worked out after the last line,
 * once all triangles are known. On a parse failure the mesh is left empty.
 */
#include "ObjImport.h"

#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace Assets {

namespace {

using gmath::vec2;
using gmath::vec3;

// Positions in a corner are 1-based, 0 means "not given".
struct Corner {
  long position = 0, texCoord = 0, normal = 0;
  bool operator<(const Corner& other) const {
    // Orders by position, then texture coordinate, then normal, so a corner can be a map key.
    // References are resolved first, so -1 and the number it stands for compare equal.
    return std::tie(position, texCoord, normal) < std::tie(other.position, other.texCoord, other.normal);
  }
};

// Holds the state of one parse. Read drives it and the helpers return false after storing a reason
// in mError, to which Read adds the line number. Use a new reader for each text, since the lists
// are not reset.
class ObjReader {
 public:
  explicit ObjReader(Framework::MeshData& mesh) : mMesh(mesh) {}

  bool Read(std::string_view text, std::string& error) {
    std::istringstream lines{std::string(text)};
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
      ++lineNumber;
      if (!ReadLine(line)) {
        error = "line " + std::to_string(lineNumber) + ": " + mError;
        return false;
      }
    }
    if (mMesh.indices.empty()) {
      error = "the file has no faces";
      return false;
    }
    FillMissingNormals();
    return true;
  }

 private:
  bool Fail(std::string reason) {
    mError = std::move(reason);
    return false;
  }

  bool ReadLine(const std::string& line) {
    std::istringstream words(line);
    std::string kind;
    // Blank lines end here too, including one holding just a carriage return, which counts as
    // white space.
    if (!(words >> kind) || kind[0] == '#') return true;
    if (kind == "v") return ReadVec3(words, mPositions, "position");
    if (kind == "vn") return ReadVec3(words, mNormals, "normal");
    if (kind == "vt") {
      vec2 uv;
      if (!(words >> uv.x >> uv.y)) return Fail("a texture coordinate needs two numbers");
      mTexCoords.push_back(uv);
      return true;
    }
    if (kind == "f") return ReadFace(words);
    return true;
  }

  bool ReadVec3(std::istringstream& words, std::vector<vec3>& list, const char* what) {
    vec3 value;
    if (!(words >> value.x >> value.y >> value.z)) return Fail(std::string("a ") + what + " needs three numbers");
    list.push_back(value);
    return true;
  }

  // A 1-based or negative reference into a list of `count` entries, as a 1-based position.
  bool Resolve(const std::string& field, size_t count, const char* what, long& resolved) {
    // Leaves resolved at 0, the mark for a part that was not given.
    if (field.empty()) return true;
    size_t used = 0;
    long value = 0;
    try {
      value = std::stol(field, &used);
    } catch (const std::exception&) {
      return Fail(std::string("the ") + what + " reference \"" + field + "\" is not a number");
    }
    // stol stops at the first character it cannot use, so "3x" is caught by comparing lengths.
    if (used != field.size()) return Fail(std::string("the ") + what + " reference \"" + field + "\" is not a number");
    // With 8 entries so far, -1 gives 8 and -8 gives 1, while -9 gives 0 and fails the range test.
    // A written 0 fails as well, so it cannot pass for "not given".
    resolved = value < 0 ? long(count) + value + 1 : value;
    if (resolved < 1 || resolved > long(count)) {
      return Fail(std::string("the ") + what + " reference " + field + " is out of range (" + std::to_string(count) +
                  " given so far)");
    }
    return true;
  }

  bool ReadCorner(const std::string& word, Corner& corner) {
    std::string fields[3];
    size_t field = 0;
    for (char c : word) {
      if (c == '/') {
        // The third slash is refused before it can index past fields. "7//3" fills the parts as
        // "7", "" and "3".
        if (++field > 2) return Fail("the corner \"" + word + "\" has too many parts");
      } else {
        fields[field] += c;
      }
    }
    if (fields[0].empty()) return Fail("the corner \"" + word + "\" has no position");
    return Resolve(fields[0], mPositions.size(), "position", corner.position) &&
           Resolve(fields[1], mTexCoords.size(), "texture coordinate", corner.texCoord) &&
           Resolve(fields[2], mNormals.size(), "normal", corner.normal);
  }

  uint32_t VertexFor(const Corner& corner) {
    // Corners that agree in all three references share a vertex; the same position with another
    // normal or texture coordinate gets its own.
    const auto found = mVertexOfCorner.find(corner);
    if (found != mVertexOfCorner.end()) return found->second;
    Framework::Vertex vertex{};
    vertex.position = mPositions[size_t(corner.position - 1)];
    if (corner.texCoord) vertex.texCoord = mTexCoords[size_t(corner.texCoord - 1)];
    if (corner.normal) vertex.normal = mNormals[size_t(corner.normal - 1)];
    const uint32_t index = uint32_t(mMesh.vertices.size());
    mMesh.vertices.push_back(vertex);
    // Must be pushed together with the vertex, because FillMissingNormals looks both up by the
    // same index.
    mHasNormal.push_back(corner.normal != 0);
    mMesh.bounds.Extend(vertex.position);
    mVertexOfCorner.emplace(corner, index);
    return index;
  }

  bool ReadFace(std::istringstream& words) {
    std::vector<uint32_t> face;
    for (std::string word; words >> word;) {
      Corner corner;
      if (!ReadCorner(word, corner)) return false;
      face.push_back(VertexFor(corner));
    }
    if (face.size() < 3) return Fail("a face needs at least three corners");
    // A five-cornered face becomes (0, 1, 2), (0, 2, 3) and (0, 3, 4), which keeps the winding of
    // the polygon.
    for (size_t i = 1; i + 1 < face.size(); ++i) mMesh.indices.insert(mMesh.indices.end(), {face[0], face[i], face[i + 1]});
    return true;
  }

  void FillMissingNormals() {
    std::vector<vec3> sums(mMesh.vertices.size());
    for (size_t i = 0; i + 2 < mMesh.indices.size(); i += 3) {
      const uint32_t a = mMesh.indices[i], b = mMesh.indices[i + 1], c = mMesh.indices[i + 2];
      const vec3 pa = mMesh.vertices[a].position;
      // Left unnormalized on purpose: the cross product is twice the triangle's area long, so
      // larger faces weigh more in the sum.
      const vec3 facing = gmath::Cross(mMesh.vertices[b].position - pa, mMesh.vertices[c].position - pa);
      for (uint32_t corner : {a, b, c}) sums[corner] = sums[corner] + facing;
    }
    // Sums belong to mesh vertices, not positions, so corners split by texture coordinate average
    // just their own faces. Normals given in the text are kept.
    for (size_t i = 0; i < mMesh.vertices.size(); ++i)
      if (!mHasNormal[i]) mMesh.vertices[i].normal = gmath::Normalize(sums[i]);
  }

  Framework::MeshData& mMesh;
  std::vector<vec3> mPositions, mNormals;
  std::vector<vec2> mTexCoords;
  std::vector<bool> mHasNormal;
  // Maps a resolved corner to its index in mMesh.vertices.
  std::map<Corner, uint32_t> mVertexOfCorner;
  std::string mError;
};

}  // namespace

bool ParseObjText(std::string_view text, Framework::MeshData& mesh, std::string& error) {
  mesh.Clear();
  ObjReader reader(mesh);
  if (reader.Read(text, error)) return true;
  // Drops the vertices and triangles read before the bad line, so the caller does not get half a
  // mesh.
  mesh.Clear();
  return false;
}

bool ReadObjFile(const std::string& path, Framework::MeshData& mesh, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  if (ParseObjText(contents.str(), mesh, error)) return true;
  error = path + ": " + error;
  return false;
}

}  // namespace Assets
