// The .anim reader on arbitrary bytes against a fixed two-bone model; a clip it accepts is
// played forwards, backwards, blended and sought, so playback meets whatever times it holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "animation/AnimationController.h"
#include "animation/AnimationLibrary.h"

namespace {

const char* kArm = R"(arm
Vertices 2
0 1 0
0 2 0

Normals 0

TexCoords 0

Indices 0
Bones 2
0 Upper -1
Node 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1
Offset 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1
Rotation 1 0 0 0
Scale 1 1 1
Translation 0 0 0
Weights 1
0 1
1 Lower 0
Node 1 0 0 0 0 1 0 1 0 0 1 0 0 0 0 1
Offset 1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1
Rotation 1 0 0 0
Scale 1 1 1
Translation 0 1 0
Weights 1
1 1
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Framework::AnimationLibrary library;
  if (!library.AddSkeletalModel("Arm", kArm, "Arm.smodl")) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!library.AddClip("Arm", "Fuzz", text, "Arm_Fuzz.anim")) return 0;
  Framework::AnimationController controller(&library);
  controller.SetModel("Arm");
  if (!controller.Play("Fuzz")) return 0;
  const gmath::mat4 root;
  for (float step : {0.3f, 5.0f, -0.7f, -5.0f, 0.2f}) {
    controller.speed = step;
    controller.Update(0.25f, root);
  }
  controller.Seek(0.5f);
  controller.BlendTo("Fuzz");
  for (int frame = 0; frame < 10; ++frame) controller.Update(0.05f, root);
  controller.ClipTime();
  controller.IsFinished();
  return 0;
}
