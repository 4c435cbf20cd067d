#pragma once
#include <cstdint>

#include "objects/ObjectId.h"

namespace Framework {

class Serializer;

// The base of every component type. The slot order of the virtual operations is a contract
// with the script module: every component class keeps it, and component interfaces append
// their own operations after these.
class Component {
 public:
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;

  virtual ~Component() = default;                   // each type unregisters itself here
  virtual void Serialize(Serializer&) {}            // writes the component's own fields
  virtual void Deserialize(Serializer&) {}          // reads them back in the same order
  virtual void Initialize() {}                      // registers with a system once owned
  virtual void Refresh() {}                         // after a level was loaded
  virtual void Reserved() {}                        // a slot every type leaves empty
  virtual void Inspect() {}                         // the editor's inspector
  virtual void EditorUpdate() {}                    // editor-only drawing
  virtual uint32_t GetSize() const = 0;             // the size of the concrete type
  virtual Component* CopyFrom(const Component*) { return this; }

  int32_t mTypeId = 0;
  Component* mNext = nullptr;
  ObjectId mOwner = 0;
  bool mActive = true;
};

}  // namespace Framework
