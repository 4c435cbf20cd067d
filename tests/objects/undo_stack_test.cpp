#include "objects/UndoStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorConsole.h"
#include "objects/ComponentType.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

using namespace Framework;
using gmath::vec3;

namespace {

// Compared as whole console lines, so any change to the text written by the stack must be made
// here too.
constexpr const char* kUndoLine = "[UNDO] Undo..";
constexpr const char* kRedoLine = "[REDO] Redo..";

// A component with setters of the other shapes the inspectors use: a const-reference value and
// a setter declared in a base class.
struct Tunable {
  virtual ~Tunable() = default;
  // Hands back the value it replaced, as the Transform setters do, which gives the stack what it
  // needs to restore on undo.
  float SetFriction(float friction) {
    const float replaced = mFriction;
    mFriction = friction;
    return replaced;
  }
  float mFriction = 0.5f;
};

// Tunable is the second base, so calling SetFriction on an Emitter needs the pointer converted to
// that base. A record that used the component's plain address for it would write to the wrong
// place.
struct Emitter final : Component, Tunable {
  uint32_t GetSize() const override { return uint32_t(sizeof(Emitter)); }
  std::string SetSound(const std::string& sound) {
    std::string replaced = mSound;
    mSound = sound;
    return replaced;
  }
  std::string mSound = "none";
};

class UndoStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.SetClock(clock);
    stack.SetConsole(&console);
    object = factory.FindObject(factory.mObjects.CreateEmpty("edited"));
    objectId = object->mId;
    transform = object->GetTransform();
  }

  // Lines the console got since the last call: new rows, and rows whose repeat count went up
  // (a line repeated within a second is counted on its row).
  std::vector<std::string> NewLines() {
    const auto& items = console.Items();
    std::vector<std::string> lines;
    for (size_t i = 0; i < items.size(); ++i)
      if (i >= seenItems.size() || items[i] != seenItems[i]) lines.push_back(items[i]);
    seenItems = items;
    return lines;
  }

  // Hand-made components go into the object's list; they leave it before the factory
  // destroys the object, since they come from no pool.
  void Attach(Emitter& emitter) {
    // A component made by hand has neither type nor owner yet, and records find their component
    // through both.
    emitter.mTypeId = kSoundEmitter;
    emitter.mOwner = object->mId;
    object->AppendComponent(&emitter);
  }
  void DetachAll() {
    // Cuts the list right after the Transform, so it relies on the attached components following
    // it. The lookup by id makes this do nothing once the object is gone.
    if (Composition* live = factory.FindObject(objectId)) live->GetTransform()->mNext = nullptr;
  }
  // Runs before the fixture's members are destroyed, so the factory no longer meets the emitters,
  // which were locals of the test body.
  void TearDown() override { DetachAll(); }

  void PushX(float x) { stack.Push(transform, &Transform::SetTranslation, vec3(x, 0, 0)); }

  GameObjectFactory factory{64};
  Platform::ManualClock clock;  // the console counts lines repeated within a second of it
  EditorConsole console;
  std::vector<std::string> seenItems;
  // Declared after the console and the factory, so it is destroyed before them.
  UndoStack stack;
  Composition* object = nullptr;
  ObjectId objectId = 0;
  Transform* transform = nullptr;
};

TEST_F(UndoStackTest, PushAppliesUndoRestoresRedoReapplies) {
  stack.Push(transform, &Transform::SetTranslation, vec3(1, 2, 3));
  EXPECT_EQ(transform->Translation.y, 2.0f);
  EXPECT_EQ(stack.Size(), 1u);

  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(transform->Translation.y, 0.0f);
  // The undone record still exists but no longer counts as applied, which is what lets Redo find
  // it.
  EXPECT_EQ(stack.AppliedCount(), 0u);
  EXPECT_TRUE(stack.Redo());
  EXPECT_EQ(transform->Translation.y, 2.0f);
  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(transform->Translation.y, 0.0f);
}

TEST_F(UndoStackTest, UndoAndRedoWalkSeveralRecordsInOrder) {
  for (float x : {1.0f, 2.0f, 3.0f}) PushX(x);
  EXPECT_TRUE(stack.Undo());
  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(transform->Translation.x, 1.0f);
  EXPECT_TRUE(stack.Redo());
  EXPECT_EQ(transform->Translation.x, 2.0f);
  EXPECT_TRUE(stack.Undo());
  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(transform->Translation.x, 0.0f);
  // All three records are undone by now, so there is nothing left and the call reports false.
  EXPECT_FALSE(stack.Undo());
  EXPECT_TRUE(stack.Redo());  // from nothing applied, redo applies the first record again
  EXPECT_EQ(transform->Translation.x, 1.0f);
}

TEST_F(UndoStackTest, RotationRecordsHoldDegrees) {
  transform->SetRotation(vec3(30, 0, 0));
  const gmath::mat3 before = transform->Rotation;
  stack.Push(transform, &Transform::SetRotation, vec3(0, 45, 10));
  EXPECT_TRUE(stack.Undo());
  // Undo passes the old angles back through SetRotation, so the matrix is rebuilt and matches
  // closely instead of bit for bit.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(transform->Rotation.m[i], before.m[i], 1e-5f);
}

TEST_F(UndoStackTest, APushAfterUndoingEverythingClearsTheRedoTail) {
  PushX(1);
  PushX(2);
  stack.Undo();
  stack.Undo();
  PushX(5);
  // Both earlier records were undone, so the push removes them and stands alone.
  EXPECT_EQ(stack.Size(), 1u);
  EXPECT_FALSE(stack.Redo());
  EXPECT_EQ(transform->Translation.x, 5.0f);

  PushX(6);
  stack.Undo();
  PushX(7);  // a push in the middle drops only what followed the current record
  EXPECT_EQ(stack.Size(), 2u);
  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(transform->Translation.x, 5.0f);
}

TEST_F(UndoStackTest, KeepsTheNewestHundredRecords) {
  for (int i = 1; i <= 101; ++i) PushX(float(i));
  // The 101st push drops the oldest record, the step from 0 to 1. A hundred undos therefore end at
  // x = 1.
  EXPECT_EQ(stack.Size(), UndoStack::kCapacity);
  int undone = 0;
  while (stack.Undo()) ++undone;
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(transform->Translation.x, 1.0f);  // the first change can no longer be undone
}

TEST_F(UndoStackTest, EveryPressWritesItsLineEvenWithNothingToDo) {
  NewLines();
  EXPECT_FALSE(stack.Undo());
  EXPECT_EQ(NewLines(), std::vector<std::string>{kUndoLine});

  PushX(1);
  EXPECT_FALSE(stack.Redo());
  EXPECT_EQ(NewLines(), std::vector<std::string>{kRedoLine});
  EXPECT_EQ(transform->Translation.x, 1.0f);

  // A second press within a second shows at once as a count on the first press's row.
  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(NewLines(), std::vector<std::string>{std::string(kUndoLine) + " (repeated 1 time)"});
  clock.Advance(2'000'000'000);
  EXPECT_FALSE(stack.Undo());
  EXPECT_EQ(NewLines(), std::vector<std::string>{kUndoLine});
}

TEST_F(UndoStackTest, ARecordOfADestroyedObjectIsDroppedAndSkipped) {
  Composition* other = factory.FindObject(factory.mObjects.CreateEmpty("doomed"));
  PushX(1);
  stack.Push(other->GetTransform(), &Transform::SetTranslation, vec3(9, 9, 9));
  PushX(2);
  const ObjectId doomed = other->mId;
  factory.mObjects.DestroyRecursive(doomed);
  factory.mObjects.ProcessPendingDestroys();
  ASSERT_EQ(factory.FindObject(doomed), nullptr);
  // A new object may take the freed block; the record must not reach it.
  Transform& newcomer = *factory.FindObject(factory.mObjects.CreateEmpty("newcomer"))->GetTransform();

  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(transform->Translation.x, 1.0f);
  NewLines();
  EXPECT_TRUE(stack.Undo());  // the doomed record goes, the one before it is undone
  EXPECT_EQ(transform->Translation.x, 0.0f);
  const std::vector<std::string> lines = NewLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(kUndoLine) + " (repeated 1 time)");
  EXPECT_NE(lines[1].find("no longer exists"), std::string::npos) << lines[1];
  EXPECT_EQ(stack.Size(), 2u);
  EXPECT_EQ(newcomer.Translation.x, 0.0f);

  EXPECT_TRUE(stack.Redo());
  EXPECT_TRUE(stack.Redo());
  EXPECT_EQ(transform->Translation.x, 2.0f);
  EXPECT_FALSE(stack.Redo());
}

TEST_F(UndoStackTest, RedoSkipsDroppedRecordsToo) {
  Composition* other = factory.FindObject(factory.mObjects.CreateEmpty("doomed"));
  stack.Push(other->GetTransform(), &Transform::SetTranslation, vec3(9, 9, 9));
  PushX(3);
  stack.Undo();
  stack.Undo();
  factory.mObjects.DestroyRecursive(other->mId);
  factory.mObjects.ProcessPendingDestroys();
  // The doomed record comes first in redo order. One call drops it and goes on to apply x = 3.
  EXPECT_TRUE(stack.Redo());
  EXPECT_EQ(transform->Translation.x, 3.0f);
  EXPECT_EQ(stack.Size(), 1u);
  EXPECT_FALSE(stack.Redo());
}

TEST_F(UndoStackTest, AClearedLevelLeavesNothingToUndo) {
  PushX(4);
  // The edited object is destroyed too, so from here on the fixture's pointers must not be used.
  factory.LevelClear();
  EXPECT_FALSE(stack.Undo());
  EXPECT_EQ(stack.Size(), 0u);
}

TEST_F(UndoStackTest, RecordsFindTheirComponentByTypeAndOrdinal) {
  // Two components of one type on one object can be told apart only by their position among that
  // type, which is why the edits go to the second.
  Emitter first, second;
  Attach(first);
  Attach(second);
  stack.Push(&second, &Emitter::SetSound, std::string("bell"));
  stack.Push(&second, &Tunable::SetFriction, 0.9f);
  EXPECT_EQ(second.mSound, "bell");
  EXPECT_EQ(second.mFriction, 0.9f);

  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(second.mFriction, 0.5f);
  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(second.mSound, "none");
  EXPECT_EQ(first.mSound, "none");
  EXPECT_TRUE(stack.Redo());
  EXPECT_EQ(second.mSound, "bell");
  EXPECT_EQ(first.mSound, "none");

  DetachAll();
  EXPECT_FALSE(stack.Undo());  // the component left its object: the record is dropped
  EXPECT_EQ(second.mSound, "bell");
}

TEST_F(UndoStackTest, AComponentWithoutALiveOwnerIsSetWithoutARecord) {
  Transform loose;
  // This Transform belongs to no object, so a record could never find it again. The value is still
  // set, so the edit is not lost.
  stack.Push(&loose, &Transform::SetScale, vec3(2, 2, 2));
  EXPECT_EQ(loose.Scale.x, 2.0f);
  EXPECT_EQ(stack.Size(), 0u);
}

TEST_F(UndoStackTest, InspectorsPushToTheActiveStackOrSetDirectly) {
  PushUndoable(transform, &Transform::SetTranslation, vec3(1, 0, 0));
  EXPECT_EQ(transform->Translation.x, 1.0f);
  EXPECT_EQ(stack.Size(), 0u);

  SetActiveUndoStack(&stack);
  EXPECT_EQ(ActiveUndoStack(), &stack);
  PushUndoable(transform, &Transform::SetTranslation, vec3(2, 0, 0));
  EXPECT_EQ(stack.Size(), 1u);
  {
    UndoStack temporary;
    // Replaces the fixture's stack as the active one. Its destruction leaves none active and does
    // not bring the earlier one back.
    SetActiveUndoStack(&temporary);
  }
  EXPECT_EQ(ActiveUndoStack(), nullptr);  // a destroyed stack is no longer active
}

}  // namespace
