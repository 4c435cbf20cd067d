#pragma once
#include <functional>

#include "objects/ObjectId.h"

namespace Framework {

// The length of the "skeleton" bone-matrix array of the skinned vertex shaders. The shader
// compiler defines MAX_BONES from it, so C++ and GLSL share one value; models with more bones
// are refused when they are read.
inline constexpr int kMaxSkeletonBones = 100;
// Uniform components a skinned vertex shader needs besides the bone array (model, view,
// projection and light matrices, with room to spare).
inline constexpr int kSkinnedShaderExtraComponents = 128;

// The animated meshes' part of the frame. The animation system provides it (it builds on the
// renderer) and registers it with the graphics system; the renderer's passes and the editor's
// picking call it.
class SkinnedMeshDrawing {
 public:
  virtual ~SkinnedMeshDrawing() = default;
  // Every drawn animated renderer, blended, with the animated-phong program and its material.
  virtual void DrawShaded() = 0;
  // Every drawn animated renderer with the program in use: "model" and the bone matrices are set
  // for each, after beforeDraw (when given) has set what the pass needs, such as a pick colour.
  // "skinned" is 1 on that program while they draw and 0 afterwards, for programs that draw
  // static and skinned meshes alike.
  virtual void DrawWithCurrentProgram(const std::function<void(ObjectId owner)>& beforeDraw) = 0;
};

}  // namespace Framework
