// The .optdeformation reader on arbitrary bytes; an accepted deformation plays on a small
// skinned vertex copy, so listed indices past the copy meet the upload's guard.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "animation/Deformation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Framework::DeformationLibrary library;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!library.AddOptimizedDeformation("Arm", "Fuzz", text, "Arm_Fuzz.optdeformation")) return 0;
  const std::vector<Framework::SkinnedVertex> source(8);
  std::vector<Framework::SkinnedVertex> copy = source;
  Framework::DeformationInstance instance(&library);
  library.AttachMesh(instance, "Arm", &copy, nullptr, &source);
  for (float speed : {1.0f, -3.0f}) {
    instance.speed = speed;
    for (int frame = 0; frame < 8; ++frame) instance.Step(0.02f);
  }
  instance.Seek(0.5f);
  return 0;
}
