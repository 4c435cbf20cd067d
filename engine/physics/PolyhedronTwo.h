#pragma once
#include <string>

#include "physics/Polyhedron.h"

namespace Framework {

// A hull built from the owner's mesh (through the physics system's mesh-hull cache, under the
// model name of the owner's MeshRenderer). It saves, loads and edits like the box.
class PolyhedronTwo final : public Polyhedron {
 public:
  PolyhedronTwo() = default;
  PolyhedronTwo(const PolyhedronTwo& source) = default;
  ~PolyhedronTwo() override = default;

  void Initialize() override;
  void Refresh() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(PolyhedronTwo)); }
  void Draw() override;
  gmath::vec3 GetHalfExtents() const override;

  // The model the hull is read from ("" when the owner has no mesh).
  const std::string& ModelName() const { return mModelName; }

 protected:
  void BuildHull(const gmath::vec3& ownerScale) override;

 private:
  void FindModelName();

  std::string mModelName;
};

// Gives the model name of a mesh index; graphics sets it. Unset, no owner has a mesh.
using ModelNameLookup = std::string (*)(ObjectId owner);
extern ModelNameLookup gMeshHullModelName;

}  // namespace Framework
