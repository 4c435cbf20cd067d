// The .smodl reader on arbitrary bytes; a model it accepts is bound to a controller, posed and
// its skinned vertices checked against its bone list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "animation/AnimationController.h"
#include "animation/AnimationLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Framework::AnimationLibrary library;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!library.AddSkeletalModel("Fuzz", text, "fuzz.smodl")) return 0;
  const Framework::SkeletalModel& model = *library.FindModel("Fuzz");
  for (const Framework::SkinnedVertex& vertex : model.vertices)
    for (int slot = 0; slot < 4; ++slot)
      if (vertex.boneWeights[slot] != 0.0f && vertex.boneIndices[slot] >= model.bones.size()) std::abort();
  for (uint32_t index : model.indices)
    if (index >= model.vertices.size()) std::abort();
  Framework::AnimationController controller(&library);
  if (!controller.SetModel("Fuzz")) std::abort();
  controller.Update(0.016f, gmath::mat4{});
  if (controller.skinnedData.finalMatrices.size() != model.bones.size()) std::abort();
  return 0;
}
