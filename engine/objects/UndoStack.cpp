/*
 * Keeps a linear history of component changes and steps back and forth through it. Records name
 * their component by address, which ComponentAt resolves afresh through the factory, so a deleted
 * target shows up as a failed Execute rather than a dangling pointer. mCurrent splits the list
 * into applied records and redo records, and every erase has to keep that split in place.
 */
#include "objects/UndoStack.h"

#include <string>

#include "core/Console.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"

namespace Framework {

namespace {

UndoStack* gActiveUndoStack = nullptr;

}  // namespace

bool AddressOf(const Component* component, ComponentAddress& address) {
  if (!component || component->mOwner == 0 || !gFactory) return false;
  const Composition* owner = gFactory->FindObject(component->mOwner);
  if (!owner) return false;
  const int ordinal = owner->OrdinalOf(component);
  if (ordinal < 0) return false;
  address = {component->mOwner, component->mTypeId, ordinal};
  return true;
}

Component* ComponentAt(const ComponentAddress& address) {
  if (!gFactory || address.owner == 0 || address.ordinal < 0) return nullptr;
  const Composition* owner = gFactory->FindObject(address.owner);
  return owner ? owner->GetComponentOfType(address.typeId, address.ordinal) : nullptr;
}

UndoStack::~UndoStack() {
  if (gActiveUndoStack == this) gActiveUndoStack = nullptr;
}

void UndoStack::Append(std::unique_ptr<Command::UndoBase> record) {
  // Cuts the redo tail: with four records and mCurrent 1, indices 2 and 3 go and the new record
  // lands at 2.
  mRecords.erase(mRecords.begin() + (mCurrent + 1), mRecords.end());
  mRecords.push_back(std::move(record));
  mCurrent = std::ptrdiff_t(mRecords.size()) - 1;
  // Past capacity the oldest record goes and the rest shift down, so mCurrent falls from 100 to 99
  // and still names the newest.
  if (mRecords.size() > kCapacity) {
    mRecords.erase(mRecords.begin());
    --mCurrent;
  }
}

bool UndoStack::Undo() {
  Write("[UNDO] Undo..");
  while (mCurrent >= 0) {
    if (mRecords[size_t(mCurrent)]->Execute()) {
      --mCurrent;
      return true;
    }
    // Erasing moves any redo records down into this index, so stepping mCurrent back keeps them
    // directly after it.
    DropRecord(mCurrent, "[UNDO]");
    --mCurrent;
  }
  return false;
}

bool UndoStack::Redo() {
  Write("[REDO] Redo..");
  const std::ptrdiff_t next = mCurrent + 1;
  // next stays put after a drop, because the erase brings the following record to the same index.
  while (next < std::ptrdiff_t(mRecords.size())) {
    if (mRecords[size_t(next)]->Execute()) {
      mCurrent = next;
      return true;
    }
    DropRecord(next, "[REDO]");
  }
  return false;
}

void UndoStack::Clear() {
  mRecords.clear();
  mCurrent = -1;
}

template <typename Predicate>
void UndoStack::DropRecordsWhere(Predicate targetIsStale) {
  // Walks from the back so that an erase shifts only records already checked.
  for (std::ptrdiff_t index = std::ptrdiff_t(mRecords.size()) - 1; index >= 0; --index) {
    if (!targetIsStale(mRecords[size_t(index)]->Target())) continue;
    mRecords.erase(mRecords.begin() + index);
    // Losing an applied record moves the split down by one; losing a redo record leaves it alone.
    if (index <= mCurrent) --mCurrent;
  }
}

void UndoStack::DropRecordsOf(ObjectId owner, int32_t typeId, int fromOrdinal) {
  DropRecordsWhere([&](const ComponentAddress& target) {
    return target.owner == owner && target.typeId == typeId && target.ordinal >= fromOrdinal;
  });
}

void UndoStack::DropRecordsOfGoneObjects() {
  if (!gFactory) return;
  const ObjectStore& objects = gFactory->mObjects;
  DropRecordsWhere([&](const ComponentAddress& target) {
    return !objects.Find(target.owner) || objects.IsPendingDestroy(target.owner);
  });
}

void UndoStack::DropRecord(std::ptrdiff_t index, const char* tag) {
  mRecords.erase(mRecords.begin() + index);
  Write((std::string(tag) + " The object of this change no longer exists; the change was dropped.").c_str());
}

void UndoStack::Write(const char* line) const {
  ConsoleSink* console = mConsole ? mConsole : GetConsoleSink();
  if (console) console->AddConsoleLine(line);
}

UndoStack* ActiveUndoStack() { return gActiveUndoStack; }

void SetActiveUndoStack(UndoStack* stack) { gActiveUndoStack = stack; }

}  // namespace Framework
