// The .deformation reader on arbitrary bytes against the built-in cube; an accepted deformation
// is attached, stepped both ways with and without loop, and sought past both ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "animation/Deformation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Framework::MeshData cube = Framework::MakeCubeMesh();
  Framework::DeformationLibrary library;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!library.AddDeformation("cube", "Fuzz", text, "cube_Fuzz.deformation", &cube)) return 0;
  Framework::DeformationInstance instance(&library);
  library.AttachMesh(instance, "cube", nullptr, nullptr, nullptr);
  for (bool loop : {true, false}) {
    instance.loop = loop;
    for (float speed : {1.0f, 7.0f, -1.0f, -9.0f}) {
      instance.speed = speed;
      for (int frame = 0; frame < 8; ++frame) instance.Step(0.02f);
    }
  }
  for (float time : {-1.0f, 0.0f, 0.02f, 1e9f}) instance.Seek(time);
  instance.Duration();
  instance.IsFinished();
  return 0;
}
