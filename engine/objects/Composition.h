#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "objects/IComposition.h"
#include "objects/ObjectId.h"

namespace Framework {

class Component;
class Transform;

// Tags for the editor's tag list, in order.
enum ObjectTag : int32_t { kTagNone = 0, kTagTest, kTagGround, kTagDeath, kTagPlayer, kTagSnowman, kTagCount };
inline constexpr const char* kObjectTagNames[kTagCount] = {"NONE", "TEST", "Ground", "DEATH", "PLAYER", "SNOWMAN"};

// What kind of thing an object record is.
enum CompositionKind : int32_t { kArchetypeRecord = 1, kLiveObject = 2 };

// A game object: identity, hierarchy and a singly linked list of components in attach order.
// Parent and children are ids, resolved through the factory when used.
class Composition final : public IComposition {
 public:
  Composition() = default;
  ~Composition();  // frees nothing of the components: the object store destroys them first

  Component* GetComponent(int typeId) const override;
  Composition* GetParent() const override;
  std::vector<Composition*> GetChildren() const override;
  bool* GetActive() override { return &mActive; }
  void SetName(const std::string& name) override { mName = name; }
  int GetTag() const override { return mTag; }
  std::string& GetName() override { return mName; }

  // The n-th component of a type (0 first), or null.
  Component* GetComponentOfType(int typeId, int ordinal) const;
  // Which of the components of its type this one is (0 first); -1 when it is not in the list.
  int OrdinalOf(const Component* component) const;
  Transform* GetTransform() const;
  // Appends at the end of the component list.
  void AppendComponent(Component* component);
  int ComponentCount() const;

  // Attaches to a live parent keeping the world placement; false (nothing changed) when the
  // parent is not live, is this object, or is one of its descendants.
  bool SetParent(ObjectId parent);
  // Detaches from the parent keeping the world placement. The caller removes the id from the
  // parent's child list.
  void Unparent();
  // True when `other` is this object or one of its descendants.
  bool IsSelfOrDescendant(ObjectId other) const;

  ObjectId mId = 0;
  std::string mName;
  int32_t mTag = 0;
  ObjectId mParent = 0;
  std::vector<ObjectId> mChildren;
  Component* mFirstComponent = nullptr;
  bool mActive = true;
  int32_t mKind = kLiveObject;
};

}  // namespace Framework
