#pragma once
// What a test hands the helper module's slot callers: the arguments of one call and what it
// returned. The module calls the slot through the interface the engine bound, as a script would.
#include <string>
#include <vector>

#include "math/gmath.h"

namespace Framework {
class IComposition;
}

struct HelperProbe {
  std::string text;
  int integer = 0;
  bool flag = false;
  float number = 0.0f;
  double seconds = 0.0;
  gmath::vec3 from, to, third;
  gmath::vec2 size;
  gmath::vec4 colour;
  gmath::mat3 rotation;
  gmath::mat4 matrix;
  char bytes[4] = {0, 0, 0, 0};
  Framework::IComposition* object = nullptr;

  // Results.
  std::string textResult;
  int integerResult = 0;
  bool flagResult = false;
  float numberResult = 0.0f;
  double secondsResult = 0.0;
  Framework::IComposition* objectResult = nullptr;
  std::vector<Framework::IComposition*> objectsResult;
  const float* pointerResult = nullptr;
  bool bound = false;  // the interface was there to call
};

// Slot numbers count from 1 in each interface's declared order.
using CallSlotFn = void (*)(int slot, HelperProbe& probe);
