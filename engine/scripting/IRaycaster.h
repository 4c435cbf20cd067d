#pragma once
#include <string>
#include <vector>

#include "math/gmath.h"

namespace Framework {

class IComposition;

// Ray casts, console printing and debug shapes for the script module. Called by slot position:
// the order of the operations must not change.
class IRaycaster {
 public:
  // The first object the segment hits whose name is exactly `name`, or null.
  virtual IComposition* RayCastFind(const gmath::vec3& from, const gmath::vec3& to, const std::string& name) = 0;
  // Every object the segment hits, in hit order, but cameras ("Cam" in the name) and the
  // player's checkers (names beginning "PlayerChecker").
  virtual std::vector<IComposition*> RayCastAll(const gmath::vec3& from, const gmath::vec3& to) = 0;
  virtual void PrintInt(const int& value) = 0;
  virtual void Print(const char* text) = 0;  // shown as it is: a % is not a format
  virtual void PrintBool(const bool& value) = 0;
  virtual void PrintFloat(const float& value) = 0;
  virtual void PrintVec3(const gmath::vec3& value) = 0;
  virtual void PrintVec4(const gmath::vec4& value) = 0;
  virtual void PrintMat3(const gmath::mat3& value) = 0;
  virtual void PrintMat4(const gmath::mat4& value) = 0;
  virtual void DrawArrow(const gmath::vec3& start, const gmath::vec3& direction, const float& length,
                         const char& red, const char& green, const char& blue) = 0;
  virtual void DrawSphere(const gmath::vec3& centre, const float& radius, const char& red, const char& green,
                          const char& blue, const char& alpha) = 0;

 protected:
  ~IRaycaster() = default;  // owned by the engine, never deleted through the interface
};

}  // namespace Framework
