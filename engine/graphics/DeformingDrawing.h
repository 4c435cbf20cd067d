#pragma once
#include <functional>

#include "objects/ObjectId.h"

namespace Framework {

// The deforming meshes' part of the frame, provided by the animation system (which owns their
// instances) and registered with the graphics system. They use the static vertex layout, so the
// static programs draw them.
class DeformingMeshDrawing {
 public:
  virtual ~DeformingMeshDrawing() = default;
  // Every drawn deforming renderer with the phong program and its material.
  virtual void DrawDeformingShaded() = 0;
  // Every drawn deforming renderer with the program in use; "model" is set for each after
  // beforeDraw (when given).
  virtual void DrawDeformingWithCurrentProgram(const std::function<void(ObjectId owner)>& beforeDraw) = 0;
};

}  // namespace Framework
