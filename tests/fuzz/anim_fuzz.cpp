// The .anim reader on arbitrary bytes against the hand-written two-bone arm of the animation
// tests; a clip it accepts is played forwards, backwards, blended and sought, so playback meets
// whatever times it holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "animation/AnimationController.h"
#include "animation/AnimationLibrary.h"
#include "../animation/SkeletalFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Framework::AnimationLibrary library;
  if (!library.AddSkeletalModel("Arm", OrxTest::kArmModel, "Arm.smodl")) return 0;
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
