#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "objects/Component.h"
#include "objects/ObjectId.h"

namespace Framework {

class ConsoleSink;

// Where a component sits: its owner, its type and which of the owner's components of that type
// it is. Records keep this instead of a pointer, so a record never reaches into a freed block.
struct ComponentAddress {
  ObjectId owner = 0;
  int32_t typeId = 0;
  int ordinal = -1;
};

// The address of a component of a live object; false when it has no live owner.
bool AddressOf(const Component* component, ComponentAddress& address);
// The component at an address, or null when its object or the component is gone.
Component* ComponentAt(const ComponentAddress& address);

namespace Command {

// One undoable change. Execute puts the stored value into the component and keeps the value it
// replaced, so the same call serves undo and redo. False when the component no longer exists.
class UndoBase {
 public:
  virtual bool Execute() = 0;
  virtual const ComponentAddress& Target() const = 0;
  virtual ~UndoBase() = default;
};

// A change made through a setter of T that returns the value it replaced. Setter may be declared
// in a base of T and may take its value by const reference.
template <typename T, typename V, typename Setter = V (T::*)(V)>
class UndoDerived1 final : public UndoBase {
 public:
  UndoDerived1(const ComponentAddress& target, Setter setter, V value)
      : mTarget(target), mSetter(setter), mValue(std::move(value)) {}

  bool Execute() override {
    T* component = dynamic_cast<T*>(ComponentAt(mTarget));
    if (!component) return false;
    mValue = (component->*mSetter)(mValue);
    return true;
  }

  const V& Value() const { return mValue; }
  const ComponentAddress& Target() const override { return mTarget; }

 private:
  ComponentAddress mTarget;
  Setter mSetter;
  V mValue;
};

}  // namespace Command

// The editor's history of inspector changes, oldest first, at most kCapacity records.
class UndoStack {
 public:
  static constexpr size_t kCapacity = 100;

  UndoStack() = default;
  ~UndoStack();  // stops being the active stack
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;

  // Applies value through the setter at once and records the change (the redo tail goes first).
  // A component without a live owner gets the value and no record.
  template <typename T, typename V, typename Arg, typename SetterClass>
  void Push(T* component, V (SetterClass::*setter)(Arg), std::type_identity_t<V> value) {
    static_assert(std::is_base_of_v<SetterClass, T>, "the setter must belong to the component's class");
    using Setter = V (SetterClass::*)(Arg);
    ComponentAddress address;
    if (!AddressOf(component, address)) {
      (component->*setter)(std::move(value));
      return;
    }
    V replaced = (component->*setter)(std::move(value));
    Append(std::make_unique<Command::UndoDerived1<T, V, Setter>>(address, setter, std::move(replaced)));
  }

  // F7: writes "[UNDO] Undo.." and undoes the current record, if any. Records whose component is
  // gone are dropped on the way. True when a change was undone.
  bool Undo();
  // F8: writes "[REDO] Redo.." and redoes the record after the current one, if any.
  bool Redo();
  void Clear();
  // Drops every record of the owner's components of the type from the ordinal on: once one of
  // them is deleted, those addresses name other components or none.
  void DropRecordsOf(ObjectId owner, int32_t typeId, int fromOrdinal);
  // Drops every record whose object is gone or queued for destruction. A merge calls it before
  // and after reading its file: an object of the file may take the id of one that went or that
  // it replaces, and a record of the old object must not reach into the new one.
  void DropRecordsOfGoneObjects();

  size_t Size() const { return mRecords.size(); }
  // How many records are applied (the current one and those before it); 0 when none is.
  size_t AppliedCount() const { return size_t(mCurrent + 1); }
  bool CanUndo() const { return mCurrent >= 0; }
  bool CanRedo() const { return mCurrent + 1 < std::ptrdiff_t(mRecords.size()); }
  const Command::UndoBase* RecordAt(size_t index) const { return mRecords[index].get(); }

  // The console the lines go to; null (the default) means the registered console sink.
  void SetConsole(ConsoleSink* console) { mConsole = console; }

 private:
  void Append(std::unique_ptr<Command::UndoBase> record);
  void DropRecord(std::ptrdiff_t index, const char* tag);
  template <typename Predicate>
  void DropRecordsWhere(Predicate targetIsStale);
  void Write(const char* line) const;

  std::vector<std::unique_ptr<Command::UndoBase>> mRecords;
  std::ptrdiff_t mCurrent = -1;  // the last applied record; -1 when none is applied
  ConsoleSink* mConsole = nullptr;
};

// The stack that inspectors push their changes to; null when no editor has set one (then the
// inspectors apply changes directly).
UndoStack* ActiveUndoStack();
void SetActiveUndoStack(UndoStack* stack);

// Inspectors call this: through the active stack when there is one, else straight to the setter.
template <typename T, typename V, typename Arg, typename SetterClass>
void PushUndoable(T* component, V (SetterClass::*setter)(Arg), std::type_identity_t<V> value) {
  if (UndoStack* stack = ActiveUndoStack())
    stack->Push(component, setter, std::move(value));
  else
    (component->*setter)(std::move(value));
}

}  // namespace Framework
