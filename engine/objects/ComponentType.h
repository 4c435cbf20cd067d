#pragma once
#include <cstdint>

namespace Framework {

// Component type ids; the id indexes ComponentTypeNames.
enum ComponentType : int32_t {
  kComponentNone = 0,
  kTransform = 1,
  kObjectScriptManager = 2,
  kAgent = 3,
  kBody = 4,
  kPolyhedron = 5,
  kMeshRenderer = 6,
  kSoundEmitter = 7,
  kSoundListener = 8,
  kLightSource = 9,
  kWayPoint = 10,
  kCapsule = 11,
  kCameraComponent = 12,
  kAnimatedMeshRenderer = 13,
  kParticleComponent = 14,
  kDeformativeMeshRenderer = 15,
  kPolyhedronTwo = 16,
  kSpriteAnimation = 17,
  kComponentTypeCount = 18,
};

// Each name is the class name, the element name in level and archetype files, the registry key
// and the text the editor shows.
inline constexpr const char* ComponentTypeNames[kComponentTypeCount] = {
    "None",          "Transform",  "ObjectScriptManager", "Agent",          "Body",
    "Polyhedron",    "MeshRenderer", "SoundEmitter",      "SoundListener",  "LightSource",
    "WayPoint",      "Capsule",    "CameraComponent",     "AnimatedMeshRenderer", "ParticleComponent",
    "DeformativeMeshRenderer", "PolyhedronTwo", "SpriteAnimation"};

// The name of a type id, or "None" outside the table.
inline const char* ComponentTypeName(int32_t typeId) {
  return typeId > 0 && typeId < kComponentTypeCount ? ComponentTypeNames[typeId] : ComponentTypeNames[0];
}

}  // namespace Framework
