/*
 * Searches an object's component list and maintains the parent and child links between objects,
 * which are ids that gFactory resolves at each use. A parent or child lookup therefore gives null
 * when there is no factory or the object is not found. SetParent and Unparent also rewrite the
 * object's Transform, but only when both it and the parent have one.
 */
#include "objects/Composition.h"

#include <set>

#include "objects/Component.h"
#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

namespace Framework {

Composition::~Composition() = default;

Component* Composition::GetComponent(int typeId) const { return GetComponentOfType(typeId, 0); }

// The ordinal counts down only on a type match: with component types 1, 4, 4, a request for type 4
// and ordinal 1 takes the ordinal to 0 at the first match and returns the second.
Component* Composition::GetComponentOfType(int typeId, int ordinal) const {
  for (Component* component = mFirstComponent; component; component = component->mNext)
    if (component->mTypeId == typeId && ordinal-- == 0) return component;
  return nullptr;
}

int Composition::OrdinalOf(const Component* wanted) const {
  int ordinal = 0;
  for (Component* component = mFirstComponent; component; component = component->mNext) {
    if (component == wanted) return ordinal;
    if (component->mTypeId == wanted->mTypeId) ++ordinal;
  }
  return -1;
}

Transform* Composition::GetTransform() const { return dynamic_cast<Transform*>(GetComponent(kTransform)); }

Composition* Composition::GetParent() const {
  return mParent != 0 && gFactory ? gFactory->FindObject(mParent) : nullptr;
}

std::vector<Composition*> Composition::GetChildren() const {
  std::vector<Composition*> children;
  children.reserve(mChildren.size());
  // A child that is not found leaves a null in its place, so positions match those in mChildren.
  for (ObjectId child : mChildren) children.push_back(gFactory ? gFactory->FindObject(child) : nullptr);
  return children;
}

void Composition::AppendComponent(Component* component) {
  component->mNext = nullptr;
  // Points at the link to be filled rather than at a component, so an empty list needs no special
  // case.
  Component** link = &mFirstComponent;
  while (*link) link = &(*link)->mNext;
  *link = component;
}

int Composition::ComponentCount() const {
  int count = 0;
  for (Component* component = mFirstComponent; component; component = component->mNext) ++count;
  return count;
}

bool Composition::IsSelfOrDescendant(ObjectId other) const {
  // Walks child lists breadth first; a file may hold inconsistent lists, so ids already seen
  // are not walked again.
  std::vector<ObjectId> pending{mId};
  std::set<ObjectId> seen{mId};
  for (size_t next = 0; next < pending.size(); ++next) {
    // Compared before the lookup, so an id in a child list matches even when its object cannot be
    // found.
    if (pending[next] == other) return true;
    const Composition* object = next == 0 ? this : (gFactory ? gFactory->FindObject(pending[next]) : nullptr);
    if (!object) continue;
    for (ObjectId child : object->mChildren)
      if (seen.insert(child).second) pending.push_back(child);
  }
  return false;
}

bool Composition::SetParent(ObjectId parentId) {
  Composition* parent = gFactory ? gFactory->FindObject(parentId) : nullptr;
  // Both checks come before the first write; without the second, parenting an object under its own
  // child would close a loop.
  if (!parent || IsSelfOrDescendant(parentId)) return false;
  mParent = parentId;
  parent->mChildren.push_back(mId);
  Transform* transform = GetTransform();
  Transform* parentTransform = parent->GetTransform();
  if (transform && parentTransform) transform->ConvertToLocalUnder(*parentTransform);
  return true;
}

void Composition::Unparent() {
  Composition* parent = GetParent();
  Transform* transform = GetTransform();
  Transform* parentTransform = parent ? parent->GetTransform() : nullptr;
  if (transform && parentTransform) transform->ConvertToWorldFrom(*parentTransform);
  // Cleared last, because GetParent above still needs it.
  mParent = 0;
}

}  // namespace Framework
