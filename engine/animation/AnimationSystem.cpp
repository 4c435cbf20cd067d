/*
 * Connects animation playback to the renderer and ties the lifetime of its GPU objects to the GL
 * context. Initialize registers the system with the renderer and decides whether deformations
 * upload; LateInitialize then fills the libraries, and Update steps controllers before deformation
 * instances. Renderers create, rebuild and erase their nodes by owner id. Shutdown must run while
 * the context lives; after it GpuReady stays false, so later erasures make no GL calls through it.
 */
#include "animation/AnimationSystem.h"

#include "core/Logger.h"
#include "core/ResourceIndex.h"
#include "graphics/GraphicsSystem.h"

namespace Framework {

AnimationSystem* gAnimation = nullptr;

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

AnimationSystem::AnimationSystem() { gAnimation = this; }

AnimationSystem::~AnimationSystem() {
  // Each global pointer is cleared only while it still refers to this object, so a system that has
  // since taken its place stays registered.
  if (gGraphics && gGraphics->mSkinnedMeshes == this) gGraphics->mSkinnedMeshes = nullptr;
  if (gGraphics && gGraphics->mDeformingMeshes == this) gGraphics->mDeformingMeshes = nullptr;
  // The controllers map is declared before the deformation library, so by default it would be
  // destroyed after it. Clearing it here ends the nodes while the library they point to still
  // exists.
  controllers.clear();
  deformationInstances.clear();
  if (gAnimation == this) gAnimation = nullptr;
}

void AnimationSystem::Initialize() {
  // Without a renderer gpuUpload keeps its default of false, and deformations then change CPU data
  // only.
  if (!gGraphics) return;
  gGraphics->mSkinnedMeshes = this;
  gGraphics->mDeformingMeshes = this;
  deformations.gpuUpload = gGraphics->HasGL();
  if (gGraphics->HasGL()) CheckSkeletonLimit();
}

void AnimationSystem::CheckSkeletonLimit() const {
  GLint components = 0;
  glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
  // Each bone takes a 4x4 matrix, 16 components, so 10 bones would need 160 plus the shader's
  // extra ones. A shortfall is only logged.
  const int needed = kMaxSkeletonBones * 16 + kSkinnedShaderExtraComponents;
  if (components < needed)
    LogLinef("Animation: the GL allows %d vertex uniform components; %d bones need %d", components,
             kMaxSkeletonBones, needed);
}

void AnimationSystem::LateInitialize() {
  // Models come before clips because AddClip refuses a clip whose model is not stored yet. The
  // results are ignored: one bad file does not stop the rest.
  for (const std::string& name : ResourceList("SkeletalModel"))
    if (Contains(name, ".smodl")) library.LoadSkeletalModel("Resources/SkeletalModel/" + name);
  for (const std::string& name : ResourceList("Animation"))
    if (Contains(name, ".anim")) library.LoadClip("Resources/Animation/" + name);
  for (const std::string& name : ResourceList("Deformation"))
    if (Contains(name, ".deformation")) deformations.LoadDeformation("Resources/Deformation/" + name);
  for (const std::string& name : ResourceList("OptimizeDeformation"))
    if (Contains(name, ".optdeformation"))
      deformations.LoadOptimizedDeformation("Resources/OptimizeDeformation/" + name);
}

void AnimationSystem::Update(float dt) {
  const gmath::mat4 root;
  for (auto& [owner, node] : controllers) node->controller.Update(dt, root);
  StepDeformationInstances(dt);
}

void AnimationSystem::StepDeformationInstances(float dt) {
  for (auto& [owner, instance] : deformationInstances) instance->Step(dt);
}

DeformationInstance* AnimationSystem::CreateDeformationInstance(ObjectId owner) {
  std::unique_ptr<DeformationInstance>& instance = deformationInstances[owner];
  // An existing instance is returned with its playback state untouched. A new one has no frames,
  // so Step does nothing until a mesh is attached and a deformation selected.
  if (!instance) instance = std::make_unique<DeformationInstance>(&deformations);
  return instance.get();
}

void AnimationSystem::EraseDeformationInstance(ObjectId owner) { deformationInstances.erase(owner); }

DeformationInstance* AnimationSystem::FindDeformationInstance(ObjectId owner) {
  const auto found = deformationInstances.find(owner);
  return found == deformationInstances.end() ? nullptr : found->second.get();
}

void AnimationSystem::Shutdown() {
  if (GpuReady())
    for (auto& [owner, node] : controllers) node->buffers.Release();
  // ReleaseGpu checks the library's gpuUpload flag, so these releases must come before the flag is
  // cleared below. Once both flags are set, a second Shutdown releases nothing again.
  for (auto& [owner, instance] : deformationInstances) instance->ReleaseGpu();
  for (auto& [owner, node] : controllers)
    if (node->controller.deformation) node->controller.deformation->ReleaseGpu();
  deformations.gpuUpload = false;
  mReleased = true;
}

bool AnimationSystem::GpuReady() const { return !mReleased && gGraphics && gGraphics->HasGL(); }

AnimationController* AnimationSystem::CreateController(ObjectId owner, const AnimatedMeshRenderer* renderer) {
  // try_emplace leaves a null pointer for a new owner, which is filled in below; the renderer test
  // therefore reads the node only when it existed before.
  auto [found, inserted] = controllers.try_emplace(owner);
  if (!inserted && found->second->renderer != renderer) {
    LogLinef("[ERROR] Object %s already has an animated renderer; this one stays inert",
             ObjectIdToText(owner).c_str());
    return nullptr;
  }
  // The node has to stay at one address, since its controller keeps a pointer to the buffers
  // beside it.
  if (inserted) found->second = std::make_unique<ControllerNode>(&library, &deformations);
  ControllerNode& node = *found->second;
  node.renderer = renderer;
  if (GpuReady()) node.buffers.Create(&library.EmptySkinnedData());
  else node.buffers.data = &library.EmptySkinnedData();
  return &node.controller;
}

void AnimationSystem::RebuildSkinnedBuffers(ObjectId owner) {
  ControllerNode* node = FindNode(owner);
  if (!node) return;
  // The buffers refer to skinned data inside the same node, so that data lives as long as they do.
  if (GpuReady()) node->buffers.Create(&node->controller.skinnedData);
  else node->buffers.data = &node->controller.skinnedData;
}

void AnimationSystem::EraseController(ObjectId owner, const AnimatedMeshRenderer* renderer) {
  const auto found = controllers.find(owner);
  // A renderer that CreateController turned away can call this without harming the node of the one
  // that drives it.
  if (found == controllers.end() || found->second->renderer != renderer) return;
  if (GpuReady()) found->second->buffers.Release();
  controllers.erase(found);
}

ControllerNode* AnimationSystem::FindNode(ObjectId owner) {
  const auto found = controllers.find(owner);
  return found == controllers.end() ? nullptr : found->second.get();
}

SkinnedMeshBuffers* AnimationSystem::FindBuffers(ObjectId owner) {
  ControllerNode* node = FindNode(owner);
  return node ? &node->buffers : nullptr;
}

}  // namespace Framework
