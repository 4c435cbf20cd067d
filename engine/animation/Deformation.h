#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/SkeletalTypes.h"
#include "graphics/MeshFile.h"
#include "graphics/ModelLibrary.h"
#include "math/gmath.h"

namespace Framework {

struct Model;
class SkinnedMeshBuffers;

// Deformations play at a fixed rate: frame k of a deformation is shown at k times this.
inline constexpr float kDeformationFrameTime = 0.016f;
inline constexpr const char* kNoDeformation = "NULL";

// The frames of one deformation. Static meshes give every vertex in every frame and no index
// list; skeletal models list the vertices that move and give only those.
struct DeformationFrames {
  std::vector<std::vector<gmath::vec3>> frames;
  std::vector<uint32_t> vertexIndices;
  uint32_t largestIndex = 0;  // of vertexIndices; checked against a vertex copy before it plays
};

// The deformations of one mesh. The geometry is the library model's mesh for static meshes and
// empty for skeletal ones.
struct DeformationSet {
  MeshData geometry;
  std::map<std::string, DeformationFrames> deformations;
};

// Reads a .deformation text: a discarded line, a label and the vertex count (which must equal
// `vertexCount`), a label and the frame count (two at least), then every position of every
// frame. False with the reason when it is cut short or does not fit.
bool ParseDeformation(const std::string& text, size_t vertexCount, DeformationFrames& frames, std::string& error);
// Reads an .optdeformation text: a discarded line, a label, the count and that many vertex
// indices, a label and the frame count (two at least), then the listed positions frame by frame.
bool ParseOptimizedDeformation(const std::string& text, DeformationFrames& frames, std::string& error);

class DeformationInstance;

// Every deformation of the run by mesh name, read once at the animation system's late start.
// Lookups never insert; every list handed out is in name order.
class DeformationLibrary {
 public:
  // Reads "<mesh>_<deformation>.deformation"; the mesh must be a model of the renderer's library,
  // whose geometry the set copies when it is made. A bad file logs one line and adds nothing.
  bool LoadDeformation(const std::string& path);
  bool LoadOptimizedDeformation(const std::string& path);
  // The same from text (tests and fuzz targets). `geometry` is the mesh to copy when the set is
  // new; null means the mesh is unknown.
  bool AddDeformation(const std::string& mesh, const std::string& name, const std::string& text,
                      const std::string& source, const MeshData* geometry);
  bool AddOptimizedDeformation(const std::string& mesh, const std::string& name, const std::string& text,
                               const std::string& source);

  // Binds an instance to the mesh's set and selects its first deformation. With a vertex copy and
  // source vertices the instance plays on that copy (a skeletal model); otherwise it gets its own
  // copy of the set's geometry (uploaded when the library uploads).
  void AttachMesh(DeformationInstance& instance, const std::string& mesh, std::vector<SkinnedVertex>* vertexCopy,
                  SkinnedMeshBuffers* skinnedBuffers, const std::vector<SkinnedVertex>* sourceVertices);
  const DeformationSet* FindSet(const std::string& mesh) const;
  // Meshes with geometry (the static ones), in name order.
  std::vector<std::string> MeshList() const;

  std::map<std::string, DeformationSet> sets;
  // Off (headless use and tests, and after the context is gone) nothing touches GL.
  bool gpuUpload = false;
};

// One playback of a deformation: the selected frames, the time, speed, pause, loop, and the pair
// of frames shown with the weight of the later one.
class DeformationInstance {
 public:
  explicit DeformationInstance(DeformationLibrary* owningLibrary) : library(owningLibrary) {}
  ~DeformationInstance();  // deletes the own model's GL objects
  DeformationInstance(const DeformationInstance&) = delete;
  DeformationInstance& operator=(const DeformationInstance&) = delete;

  // Selects the set's deformation of that name at frame 0, time 0 (no frames for a name the set
  // lacks). On a vertex copy it undoes earlier deformation. Nothing is uploaded.
  void SelectDeformation(const std::string& name);
  void Step(float dt);
  // Jumps to the time (clamped to the deformation) and uploads.
  void Seek(float t);
  // Writes the interpolated positions into the copy and sends them to the GPU.
  void Upload();
  // Deletes the own model's GL objects now (the context is about to go).
  void ReleaseGpu();

  bool Ready() const { return set && frames && library; }
  int FrameCount() const { return frames ? int(frames->frames.size()) : 0; }
  float Duration() const;
  bool IsFinished() const;
  std::vector<std::string> GetDeformationList() const;
  std::vector<std::string> GetMeshList() const;

  std::unique_ptr<Model> model;
  SkinnedMeshBuffers* skinnedBuffers = nullptr;
  std::vector<SkinnedVertex>* vertexCopy = nullptr;
  const std::vector<SkinnedVertex>* sourceVertices = nullptr;
  const DeformationSet* set = nullptr;
  const DeformationFrames* frames = nullptr;
  DeformationLibrary* library = nullptr;
  std::string deformationName = kNoDeformation;
  float time = 0.0f;
  float speed = 1.0f;
  bool paused = false;
  bool loop = true;
  int frame = 0;
  int nextFrame = 1;
  float weight = 0.0f;

 private:
  void SetPairFromTime();
  void HoldAtEnd();
  void HoldAtStart();
  bool FitsCopy() const;
  bool GpuReady() const { return library && library->gpuUpload; }
};

}  // namespace Framework
