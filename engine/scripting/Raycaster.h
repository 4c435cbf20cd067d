#pragma once
#include "scripting/IRaycaster.h"

namespace Framework {

class Composition;

// The engine's side of IRaycaster: casts through the physics system's tree, prints to the
// developer console and queues debug shapes.
class Raycaster final : public IRaycaster {
 public:
  IComposition* RayCastFind(const gmath::vec3& from, const gmath::vec3& to, const std::string& name) override;
  std::vector<IComposition*> RayCastAll(const gmath::vec3& from, const gmath::vec3& to) override;
  void PrintInt(const int& value) override;
  void Print(const char* text) override;
  void PrintBool(const bool& value) override;
  void PrintFloat(const float& value) override;
  void PrintVec3(const gmath::vec3& value) override;
  void PrintVec4(const gmath::vec4& value) override;
  void PrintMat3(const gmath::mat3& value) override;
  void PrintMat4(const gmath::mat4& value) override;
  void DrawArrow(const gmath::vec3& start, const gmath::vec3& direction, const float& length, const char& red,
                 const char& green, const char& blue) override;
  void DrawSphere(const gmath::vec3& centre, const float& radius, const char& red, const char& green,
                  const char& blue, const char& alpha) override;

  // Every object the segment hits, in the order the tree reports them; queues the ray's green
  // debug line whether it hits or not.
  static std::vector<Composition*> CastRay(const gmath::vec3& from, const gmath::vec3& to);
};

// Whether RayCastAll leaves an object of this name out.
bool IsRayCastAllSkipped(const std::string& name);

}  // namespace Framework
