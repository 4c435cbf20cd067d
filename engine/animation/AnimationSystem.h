#pragma once
#include <map>
#include <memory>
#include <string>

#include "animation/AnimationController.h"
#include "animation/AnimationLibrary.h"
#include "animation/Deformation.h"
#include "animation/SkinnedMeshBuffers.h"
#include "core/System.h"
#include "graphics/DeformingDrawing.h"
#include "graphics/SkinnedDrawing.h"
#include "objects/ObjectId.h"

namespace Framework {

class AnimatedMeshRenderer;

// One object's controller and the GPU buffers that draw it.
struct ControllerNode {
  ControllerNode(AnimationLibrary* library, DeformationLibrary* deformations) : controller(library) {
    controller.buffers = &buffers;
    controller.deformations = deformations;
  }
  AnimationController controller;
  SkinnedMeshBuffers buffers;
  const AnimatedMeshRenderer* renderer = nullptr;  // the one renderer that drives it
};

// System 6: owns the skeletal models and clips, the deformations and the deforming renderers'
// instances (keyed by owner id), one controller per object with an
// AnimatedMeshRenderer (keyed by owner id), and their skinned buffers. Every frame, in every
// game state and also while the game is paused, it advances the controllers by ascending owner
// id. It gives the renderer the skinned draws of the camera, shadow and picking passes.
class AnimationSystem final : public System, public SkinnedMeshDrawing, public DeformingMeshDrawing {
 public:
  AnimationSystem();
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Update(float dt) override;
  void Initialize() override;      // joins the renderer's frame
  void LateInitialize() override;  // reads every model, then every clip
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override {}
  std::string GetName() override { return "Animation System"; }
  void SendMessage(Message*) override {}
  void Shutdown() override;  // frees every skinned buffer while the context lives

  // A controller with the defaults and empty buffers for the object; null (and a log line) when
  // another renderer already drives that object's controller.
  AnimationController* CreateController(ObjectId owner, const AnimatedMeshRenderer* renderer);
  // Builds the object's buffers again from its controller's skinned data.
  void RebuildSkinnedBuffers(ObjectId owner);
  // Erases the object's node when `renderer` is the one that drives it.
  void EraseController(ObjectId owner, const AnimatedMeshRenderer* renderer);
  ControllerNode* FindNode(ObjectId owner);
  SkinnedMeshBuffers* FindBuffers(ObjectId owner);
  const std::map<ObjectId, std::unique_ptr<ControllerNode>>& Controllers() const { return controllers; }

  // The object's deformation instance, made empty when it has none yet.
  DeformationInstance* CreateDeformationInstance(ObjectId owner);
  // Destroys the object's instance and its own model.
  void EraseDeformationInstance(ObjectId owner);
  DeformationInstance* FindDeformationInstance(ObjectId owner);

  // The renderer's skinned passes (AnimatedMeshPasses.cpp).
  void DrawShaded() override;
  void DrawWithCurrentProgram(const std::function<void(ObjectId owner)>& beforeDraw) override;
  // The deforming renderers' passes (DeformingMeshPasses.cpp).
  void DrawDeformingShaded() override;
  void DrawDeformingWithCurrentProgram(const std::function<void(ObjectId owner)>& beforeDraw) override;

  AnimationLibrary library;
  std::map<ObjectId, std::unique_ptr<ControllerNode>> controllers;
  DeformationLibrary deformations;
  std::map<ObjectId, std::unique_ptr<DeformationInstance>> deformationInstances;

 private:
  // The deforming renderers' instances, after the controllers.
  void StepDeformationInstances(float dt);
  void CheckSkeletonLimit() const;
  bool GpuReady() const;

  bool mReleased = false;
};

// The running engine's animation system; null when there is none.
extern AnimationSystem* gAnimation;

}  // namespace Framework
