#pragma once
#include <cstring>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "scripting/IObjectBehaviour.h"

// The base a module's behaviours derive from: every operation has an empty default, and fields
// registered with Reflect are what the engine carries across a reload and into clones.
namespace Script {

class Behaviour : public Framework::IObjectBehaviour {
 public:
  void GetFields(std::map<std::string, void*>& fields) override {
    for (const Field& field : mFields) fields[field.name] = field.address;
  }
  void CopyField(void* destination, const char* fieldName) override {
    for (const Field& field : mFields)
      if (field.name == fieldName) field.copy(destination, field.address);
  }
  void GetFieldTypes(std::map<std::string, std::string>& types) override {
    for (const Field& field : mFields) types[field.name] = field.type;
  }
  void Initialize() override {}
  void Start() override {}
  void Update(float) override {}
  void PhysicsUpdate(float) override {}
  void LateUpdate(float) override {}
  void OnCollisionEnter(Framework::IComposition*) override {}
  void OnCollisionStay(Framework::IComposition*) override {}
  void OnCollisionExit(Framework::IComposition*) override {}
  void OnTriggerEnter(Framework::IComposition*) override {}
  void OnTriggerStay(Framework::IComposition*) override {}
  void OnTriggerExit(Framework::IComposition*) override {}
  void Inspect(Framework::IImGuiHelper*) override {}
  void Serialize(Framework::Serializer&) override {}
  void Deserialize(Framework::Serializer&) override {}
  void AlwaysUpdate(float) override {}

 protected:
  // Registers a field by name; T must be copy-assignable (numbers, strings, vectors of them).
  template <typename T>
  void Reflect(const char* fieldName, T& field) {
    mFields.push_back({fieldName, &field, TypeName<T>(),
                       [](void* destination, const void* source) {
                         *static_cast<T*>(destination) = *static_cast<const T*>(source);
                       }});
  }

 private:
  template <typename T>
  static std::string TypeName() {
    return typeid(T).name();
  }
  struct Field {
    std::string name;
    void* address;
    std::string type;
    void (*copy)(void* destination, const void* source);
  };
  std::vector<Field> mFields;
};

}  // namespace Script
