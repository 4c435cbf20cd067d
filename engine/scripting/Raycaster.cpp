/*
 * Serves the script module's ray casts, console prints and debug shapes. Both kinds of cast share
 * one helper that collects the physics hits and queues the debug line, and they differ only in how
 * they filter the hits by name. Prints go straight to the console as formatted lines, and shapes
 * go to the debug drawer with their colour bytes packed into one value.
 */
#include "scripting/Raycaster.h"

#include "core/Console.h"
#include "graphics/DebugDraw.h"
#include "objects/Composition.h"
#include "physics/PhysicsSystem.h"
#include "physics/RayCast.h"

namespace Framework {

namespace {

constexpr uint32_t kRayColor = 0xFF00FF00u;  // opaque green (bytes red, green, blue, alpha)

// A plain char may be signed, so a colour of 200 can arrive as -56; the cast brings back 200
// before the value is widened.
uint8_t Byte(const char& value) { return static_cast<uint8_t>(value); }

}  // namespace

// Both tests are case-sensitive. "MainCamera" and "Campfire" are skipped, "camera" is not. The
// search from position 0 matches only at the start, so "OldPlayerChecker" stays in.
bool IsRayCastAllSkipped(const std::string& name) {
  return name.find("Cam") != std::string::npos || name.rfind("PlayerChecker", 0) == 0;
}

// Without a physics system the hit list is empty, but the line is still queued.
std::vector<Composition*> Raycaster::CastRay(const gmath::vec3& from, const gmath::vec3& to) {
  RayCastInformation listener;
  if (gPhysics) gPhysics->RayCast(from, to, listener);
  gDebugDraw.AddLine(from, to, kRayColor);
  return listener.mHits;
}

// The skip rule of RayCastAll does not apply here, so a camera can be found by its exact name.
IComposition* Raycaster::RayCastFind(const gmath::vec3& from, const gmath::vec3& to, const std::string& name) {
  for (Composition* hit : CastRay(from, to))
    if (hit->mName == name) return hit;
  return nullptr;
}

std::vector<IComposition*> Raycaster::RayCastAll(const gmath::vec3& from, const gmath::vec3& to) {
  std::vector<IComposition*> kept;
  for (Composition* hit : CastRay(from, to))
    if (!IsRayCastAllSkipped(hit->mName)) kept.push_back(hit);
  return kept;
}

void Raycaster::PrintInt(const int& value) { ConsoleLinef("%d", value); }

// A null text prints an empty line.
void Raycaster::Print(const char* text) { ConsoleLine(text ? text : ""); }

void Raycaster::PrintBool(const bool& value) { ConsoleLine(value ? "True" : "False"); }

void Raycaster::PrintFloat(const float& value) { ConsoleLinef("%f", double(value)); }

void Raycaster::PrintVec3(const gmath::vec3& value) {
  ConsoleLinef("Vector3:  (%f , %f , %f)", double(value.x), double(value.y), double(value.z));
}

// The fourth component comes first: the console has always shown a vec4 this way.
void Raycaster::PrintVec4(const gmath::vec4& value) {
  ConsoleLinef("Vector4:  (%f , %f , %f ,%f)", double(value.w), double(value.x), double(value.y), double(value.z));
}

// Prints the nine floats in storage order, three to a line, with the brackets opening on the first
// line and closing on the last.
void Raycaster::PrintMat3(const gmath::mat3& value) {
  const float* m = value.m;
  ConsoleLinef("Mat3:  (%f , %f , %f", double(m[0]), double(m[1]), double(m[2]));
  ConsoleLinef("\t\t %f , %f , %f", double(m[3]), double(m[4]), double(m[5]));
  ConsoleLinef("\t     %f , %f , %f)", double(m[6]), double(m[7]), double(m[8]));
}

// Three of the four columns, under the same "Mat3:" heading, as the console has always shown it.
void Raycaster::PrintMat4(const gmath::mat4& value) {
  const float* m = value.m;
  ConsoleLinef("Mat3:  (%f , %f , %f, %f", double(m[0]), double(m[1]), double(m[2]), double(m[3]));
  ConsoleLinef("\t\t %f , %f , %f, %f", double(m[4]), double(m[5]), double(m[6]), double(m[7]));
  ConsoleLinef("\t     %f , %f , %f, %f)", double(m[8]), double(m[9]), double(m[10]), double(m[11]));
}

// Arrows have no alpha parameter and are drawn opaque, with 255.
void Raycaster::DrawArrow(const gmath::vec3& start, const gmath::vec3& direction, const float& length,
                          const char& red, const char& green, const char& blue) {
  gDebugDraw.AddArrow(start, direction, length, DebugDraw::PackColor(Byte(red), Byte(green), Byte(blue), 255));
}

void Raycaster::DrawSphere(const gmath::vec3& centre, const float& radius, const char& red, const char& green,
                           const char& blue, const char& alpha) {
  gDebugDraw.AddSphere(centre, radius, DebugDraw::PackColor(Byte(red), Byte(green), Byte(blue), Byte(alpha)));
}

}  // namespace Framework
