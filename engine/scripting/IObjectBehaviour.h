#pragma once
#include <map>
#include <string>

namespace Framework {

class Composition;
class IComposition;
class IImGuiHelper;
class Serializer;

// A script behaviour made by the script module. The engine calls these by slot position, so the
// order is a contract with every module (the ABI version names this layout).
class IObjectBehaviour {
 public:
  virtual void GetFields(std::map<std::string, void*>& fields) = 0;
  virtual void CopyField(void* destination, const char* fieldName) = 0;
  virtual void Reserved() {}  // never called by the engine
  virtual void Initialize() = 0;
  virtual void Start() = 0;
  virtual void Update(float dt) = 0;
  virtual void PhysicsUpdate(float dt) = 0;
  virtual void LateUpdate(float dt) = 0;
  virtual void OnCollisionEnter(IComposition* other) = 0;
  virtual void OnCollisionStay(IComposition* other) = 0;
  virtual void OnCollisionExit(IComposition* other) = 0;
  virtual void OnTriggerEnter(IComposition* other) = 0;
  virtual void OnTriggerStay(IComposition* other) = 0;
  virtual void OnTriggerExit(IComposition* other) = 0;
  virtual void Inspect(IImGuiHelper* helper) = 0;
  virtual void Serialize(Serializer& serializer) = 0;
  virtual void Deserialize(Serializer& serializer) = 0;
  virtual void AlwaysUpdate(float dt) = 0;
  virtual ~IObjectBehaviour() = default;
  // The type name of each reflected field, so a reload copies only fields whose type stayed.
  virtual void GetFieldTypes(std::map<std::string, std::string>& types) = 0;

  bool enabled = true;
  std::string name;
  Composition* owner = nullptr;
};

}  // namespace Framework
