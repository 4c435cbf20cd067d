#pragma once
// What every behaviour of the module sees: the engine's interfaces and math types, the handles
// the engine binds, and ObjectBehaviour with its reflection macros, which the script generator's
// files are written against.
#include <string>
#include <vector>

#include "ScriptGlobals.h"
#include "ScriptManager.h"
#include "core/IGPInput.h"
#include "core/IInput.h"
#include "math/gmath.h"
#include "objects/ComponentType.h"
#include "objects/Composition.h"
#include "objects/ITransform.h"
#include "objects/Serializer.h"
#include "scripting/IFactory.h"
#include "scripting/IImGuiHelper.h"
#include "scripting/IRaycaster.h"
#include "scripting/IUIHelper.h"
#include "scripting/ScriptBehaviour.h"

namespace Script {

// The base of the module's behaviours. Each script has one instance, made at load in
// StaticVars.cpp, that registers it by name; the engine's behaviours are made from it.
class ObjectBehaviour : public Behaviour {
 public:
  virtual ObjectBehaviour* CreateInstance() = 0;

  void GetFields(std::map<std::string, void*>& fields) override {
    ReflectOnce();
    Behaviour::GetFields(fields);
  }
  void CopyField(void* destination, const char* fieldName) override {
    ReflectOnce();
    Behaviour::CopyField(destination, fieldName);
  }
  void GetFieldTypes(std::map<std::string, std::string>& types) override {
    ReflectOnce();
    Behaviour::GetFieldTypes(types);
  }

 protected:
  // The fields listed between REFLECT_STRUCT_BEGIN and REFLECT_STRUCT_END.
  virtual void ReflectFields() {}

 private:
  void ReflectOnce() {
    if (mReflected) return;
    mReflected = true;
    ReflectFields();
  }
  bool mReflected = false;
};

// The object's Transform, through the interface (the call goes by slot, not to an engine symbol).
inline Framework::ITransform* TransformOf(Framework::IComposition* object) {
  return object ? static_cast<Framework::ITransform*>(object->GetComponent(Framework::kTransform)) : nullptr;
}

}  // namespace Script

// In the struct: REFLECT(Name); in the source: REFLECT_STRUCT_BEGIN(Name), a
// REFLECT_STRUCT_MEMBER(field) for each field the editor and reloads should carry, then
// REFLECT_STRUCT_END().
#define REFLECT(type) void ReflectFields() override
#define REFLECT_STRUCT_BEGIN(type) void type::ReflectFields() {
#define REFLECT_STRUCT_MEMBER(member) Reflect(#member, member);
#define REFLECT_STRUCT_END() }
