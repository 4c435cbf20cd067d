#pragma once
#include <map>
#include <string>
#include <vector>

#include "objects/Component.h"

namespace Framework {

class IObjectBehaviour;

// What the script module asks a manager for, by slot position after the component slots.
class IObjectScriptManager : public Component {
 public:
  virtual IObjectBehaviour* GetBehaviour(const std::string& scriptName) = 0;
};

// Attaches named script behaviours, made by the script module, to an object.
class ObjectScriptManager final : public IObjectScriptManager {
 public:
  using BehaviourMap = std::map<std::string, IObjectBehaviour*>;

  ObjectScriptManager() = default;
  // A clone: the same scripts made anew, with the source's enabled flags and field values.
  ObjectScriptManager(const ObjectScriptManager& source);
  ObjectScriptManager& operator=(const ObjectScriptManager&) = delete;
  ~ObjectScriptManager() override;

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(ObjectScriptManager)); }
  IObjectBehaviour* GetBehaviour(const std::string& scriptName) override;

  // Makes and attaches one behaviour through the module; false when it could not be made.
  bool AddScript(const std::string& scriptName);
  void RemoveScript(const std::string& scriptName);

  void InitializeBehaviours();
  void StartBehaviours();
  void UpdateBehaviours(float dt);
  void PhysicsUpdateBehaviours(float dt);
  void LateUpdateBehaviours(float dt);
  void AlwaysUpdateBehaviours(float dt);
  // AddScript for every attached name, as a module load does. A name the module cannot make
  // stays kept with its flag and data (taken from the previous generation after a reload).
  void AddAttachedScripts();
  // After a reload: flags and fields of each old behaviour go to its new namesake.
  void TransferState();
  // Reload: moves the live behaviours to the previous generation (deleting an older one).
  void RetireLiveBehaviours();
  void ReleaseBehaviours();

  const BehaviourMap& LiveBehaviours() const { return mLive; }
  const std::vector<std::string>& AttachedNames() const { return mAttachedNames; }
  // True when the owner object and this component are both active.
  bool IsRunning() const;

  int32_t mScriptChoice = 0;
  int32_t mAttachedChoice = 0;

 private:
  // A script named in a file whose behaviour the module could not make: kept to be saved back.
  struct KeptScript {
    bool enabled = true;
    std::string dataXml;  // its data element as read, or empty
  };
  static KeptScript KeptFrom(IObjectBehaviour& behaviour);
  void DeleteAll(BehaviourMap& behaviours);
  void ForEachEnabled(void (*call)(IObjectBehaviour&, float), float dt);

  BehaviourMap mPreviousGeneration;
  BehaviourMap mLive;
  std::vector<std::string> mAttachedNames;
  std::map<std::string, KeptScript> mKept;
};

// Copies every field whose type is the same in both from one behaviour to another.
void CopyBehaviourState(IObjectBehaviour& from, IObjectBehaviour& to);

}  // namespace Framework
