#pragma once
#include <cstdint>
#include <vector>

#include "objects/ObjectId.h"

namespace Framework {

// One of a body's six event lists: the owner ids of the other objects, valid from one step's
// narrow phase until the next. Slots are reused from step to step, so a list only grows when a
// body has more events in one step than ever before.
class ContactEventList {
 public:
  void Append(ObjectId other) {
    if (mCount < mIds.size())
      mIds[mCount] = other;
    else
      mIds.push_back(other);
    ++mCount;
  }
  // The stored ids stay in their slots.
  void Reset() { mCount = 0; }
  void Release() {
    mIds.clear();
    mIds.shrink_to_fit();
    mCount = 0;
  }

  uint32_t Count() const { return mCount; }
  bool Empty() const { return mCount == 0; }
  ObjectId operator[](uint32_t index) const { return mIds[index]; }
  const ObjectId* begin() const { return mIds.data(); }
  const ObjectId* end() const { return mIds.data() + mCount; }
  bool Contains(ObjectId id) const {
    for (ObjectId stored : *this)
      if (stored == id) return true;
    return false;
  }

 private:
  std::vector<ObjectId> mIds;
  uint32_t mCount = 0;
};

// Which list an event goes to.
enum class ContactEvent { CollisionEnter, CollisionExit, CollisionStay, TriggerEnter, TriggerExit, TriggerStay };

}  // namespace Framework
