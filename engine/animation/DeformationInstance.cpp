/*
 * Plays one deformation by blending two neighbouring frames into vertex positions. Step and Seek
 * turn time into a frame pair and a weight, and Upload writes the blend to a CPU copy and then, if
 * GL is in use, to its vertex buffer. Frames with an index list write to the borrowed skinned
 * vertex copy; those without one write to the instance's own model. The set and frames pointers
 * refer to library entries, so the library has to outlive the instance.
 */
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "animation/Deformation.h"
#include "animation/SkinnedMeshBuffers.h"
#include "graphics/ModelLibrary.h"

namespace Framework {
namespace {

constexpr float kStep = kDeformationFrameTime;
// A seek this close to the end time is the end: frame times written in a file or a script
// rarely equal (n - 1) x 0.016 to the last bit.
constexpr float kEndTolerance = 1e-6f;

gmath::vec3 Blend(const gmath::vec3& a, const gmath::vec3& b, float weight) {
  return (1.0f - weight) * a + weight * b;
}

}  // namespace

DeformationInstance::~DeformationInstance() { ReleaseGpu(); }

void DeformationInstance::ReleaseGpu() {
  // GpuReady reads the library's upload flag. Once that is off, as after the system's shutdown,
  // the destructor makes no GL call.
  if (model && GpuReady()) ReleaseModelBuffers(*model);
}

void DeformationInstance::SelectDeformation(const std::string& name) {
  frames = nullptr;
  if (set) {
    const auto found = set->deformations.find(name);
    if (found != set->deformations.end()) frames = &found->second;
  }
  frame = 0;
  nextFrame = 1;
  time = 0.0f;
  deformationName = name;
  // A deformation lists only the vertices it moves, so the whole copy is restored; otherwise
  // vertices moved by the previous one would stay displaced. The pointer comparison skips copying
  // a vector onto itself.
  if (vertexCopy && sourceVertices && vertexCopy != sourceVertices && !vertexCopy->empty() &&
      !sourceVertices->empty())
    *vertexCopy = *sourceVertices;
}

void DeformationInstance::SetPairFromTime() {
  // Time 0.040 is 2.5 frame times, which gives frame 2, next frame 3 and weight 0.5.
  frame = int(time / kStep);
  nextFrame = frame + 1;
  weight = (time - float(frame) * kStep) / kStep;
}

// Without loop the ends hold: forward at the last frame, backward at the first.
void DeformationInstance::HoldAtEnd() {
  // The pair stays inside the list, with all the weight on its later frame. Five frames give time
  // 0.064, frame 3, next frame 4 and weight 1.
  const int last = FrameCount() - 1;
  time = float(last) * kStep;
  frame = last - 1;
  nextFrame = last;
  weight = 1.0f;
}

void DeformationInstance::HoldAtStart() {
  time = 0.0f;
  frame = 0;
  nextFrame = 1;
  weight = 0.0f;
}

void DeformationInstance::Step(float dt) {
  const float step = dt * speed;
  // A zero step returns before Upload, so neither a zero dt nor a zero speed rewrites the
  // vertices.
  if (!frames || step == 0.0f || paused) return;
  const int n = FrameCount();
  // With two frames Step leaves the time and weight alone and only uploads the current blend; Seek
  // is what moves between them.
  if (n == 2) {
    Upload();
    return;
  }
  const int last = n - 1;
  const float t = time + step;
  time = t;
  SetPairFromTime();
  if (step > 0.0f) {
    // The second test catches a time that has reached the end although the division rounded down
    // to the frame before. With five frames looping, t = 0.070 gives frame 4, and wrapping leaves
    // time 0.006 in frame 0; the weight of 0.375 still fits.
    const bool atEnd = frame >= last || (nextFrame >= last && t >= float(last) * kStep);
    if (atEnd && !loop) HoldAtEnd();
    else if (atEnd) {
      time = t - float(frame) * kStep;
      frame = 0;
      nextFrame = 1;
    }
  } else {
    // Conversion to int truncates toward zero: t = -0.004 still gives frame 0, so the sign of t
    // has to be tested too, while t = -0.020 gives frame -1 and next frame 0.
    const bool atStart = nextFrame <= 0 || (frame <= 0 && t <= 0.0f);
    if (atStart && !loop) HoldAtStart();
    else if (atStart) {
      const float overshoot = t - float(frame) * kStep;
      nextFrame = last;
      frame = last - 1;
      time = std::max(0.0f, float(last) * kStep - overshoot - kStep);
      weight = (time - float(last - 1) * kStep) / kStep;
    }
  }
  Upload();
}

void DeformationInstance::Seek(float t) {
  if (!frames) return;
  const int n = FrameCount();
  const float end = float(n - 1) * kStep;
  time = t < 0.0f ? 0.0f : (t >= end - kEndTolerance ? end : t);
  if (n == 2) {
    frame = 0;
    nextFrame = 1;
    weight = time / kStep;
  } else if (time >= end) {
    HoldAtEnd();
  } else {
    frame = int(time / kStep);
    nextFrame = frame + 1;
    weight = time / kStep - float(frame);
  }
  Upload();
}

bool DeformationInstance::FitsCopy() const {
  // Comparing the largest index alone covers the whole list. Upload has already checked that
  // frames is not null.
  return vertexCopy && !frames->vertexIndices.empty() && frames->largestIndex < vertexCopy->size();
}

void DeformationInstance::Upload() {
  if (!frames || frames->frames.empty()) return;
  const int last = FrameCount() - 1;
  // Frame, next frame and weight are public fields, so they are clamped here to keep the reads in
  // range and the blend between its two frames.
  const std::vector<gmath::vec3>& from = frames->frames[size_t(std::clamp(frame, 0, last))];
  const std::vector<gmath::vec3>& to = frames->frames[size_t(std::clamp(nextFrame, 0, last))];
  const float w = std::clamp(weight, 0.0f, 1.0f);
  if (!frames->vertexIndices.empty()) {
    if (!FitsCopy()) return;
    for (size_t i = 0; i < frames->vertexIndices.size(); ++i)
      (*vertexCopy)[frames->vertexIndices[i]].position = Blend(from[i], to[i], w);
    // The CPU copy is already updated at this point, so playback without GL still yields the
    // deformed positions.
    if (!GpuReady() || !skinnedBuffers || !skinnedBuffers->HasBuffers()) return;
    glBindVertexArray(skinnedBuffers->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, skinnedBuffers->vertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexCopy->size() * sizeof(SkinnedVertex)), vertexCopy->data());
    return;
  }
  // The frames hold one position per vertex and are indexed like the mesh, so a different vertex
  // count would read or write past an end.
  if (!model || from.size() != model->mesh.vertices.size()) return;
  std::vector<Vertex>& vertices = model->mesh.vertices;
  for (size_t i = 0; i < vertices.size(); ++i) vertices[i].position = Blend(from[i], to[i], w);
  if (!GpuReady() || model->mVertexArray == 0) return;
  glBindVertexArray(model->mVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, model->mVertexBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data());
}

float DeformationInstance::Duration() const {
  const int n = FrameCount();
  if (n == 2) return kStep;
  // The clamp keeps the duration from going negative when no frames are selected.
  return std::max(0.0f, float(n - 1) * kStep - 2.0f * kStep);
}

bool DeformationInstance::IsFinished() const {
  const int n = FrameCount();
  if (n <= 1) return true;
  // HoldAtEnd computes its time with the same expression, so this float comparison holds exactly
  // after a forward hold. A backward hold at time 0 does not count as finished.
  return nextFrame == n - 1 && time >= float(n - 1) * kStep;
}

std::vector<std::string> DeformationInstance::GetDeformationList() const {
  std::vector<std::string> names;
  if (set)
    for (const auto& [name, frameList] : set->deformations) names.push_back(name);
  return names;
}

std::vector<std::string> DeformationInstance::GetMeshList() const {
  return library ? library->MeshList() : std::vector<std::string>{};
}

}  // namespace Framework
