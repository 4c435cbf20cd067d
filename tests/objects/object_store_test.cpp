/*
 * Checks how game objects are made, parented, cloned and destroyed through one small factory.
 * Tests hold on to ids and turn them into pointers with FindObject, which gives null once an
 * object is gone. Destroying only queues an object; the next Update removes it, so tests call
 * Update before they look for the result. Parenting and cloning are judged by world positions,
 * since the local values change when the parent does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "objects/Component.h"
#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

using namespace Framework;

namespace {

// Each test gets its own factory with room for 64 objects, so nothing made in one test is seen by
// the next.
class ObjectStoreTest : public ::testing::Test {
 protected:
  Composition* Make(const std::string& name) { return factory.FindObject(factory.mObjects.CreateEmpty(name)); }
  Transform& TransformOf(Composition* object) { return *object->GetTransform(); }
  bool Listed(ObjectId id) {
    const auto& objects = factory.mObjects.Objects();
    return std::any_of(objects.begin(), objects.end(), [id](Composition* o) { return o->mId == id; });
  }
  // The positions have been through rotation and scaling in floats, so they are compared within
  // 1e-4 instead of exactly.
  static void ExpectNear(const gmath::vec3& a, const gmath::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }

  GameObjectFactory factory{64};
};

TEST_F(ObjectStoreTest, CreateObjectHasOnlyATransformOwnedByIt) {
  Composition* object = factory.FindObject(factory.CreateObject());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->mName, "NEW_OBJECT_NAME");
  ASSERT_EQ(object->ComponentCount(), 1);
  EXPECT_EQ(object->mFirstComponent->mTypeId, kTransform);
  EXPECT_EQ(object->mFirstComponent->mOwner, object->mId);
  EXPECT_EQ(factory.GetComponent(object->mId, kTransform), object->mFirstComponent);
  EXPECT_EQ(factory.GetComponent(object->mId, kMeshRenderer), nullptr);
}

TEST_F(ObjectStoreTest, DestroyIsDeferredToTheNextUpdateAndTakesTheSubtree) {
  Composition* parent = Make("parent");
  Composition* child = Make("child");
  Composition* grandchild = Make("grandchild");
  const ObjectId parentId = parent->mId, childId = child->mId, grandchildId = grandchild->mId;
  ASSERT_TRUE(child->SetParent(parentId));
  ASSERT_TRUE(grandchild->SetParent(childId));

  factory.mObjects.DestroyRecursive(grandchildId);
  EXPECT_TRUE(child->mChildren.empty()) << "the parent forgets the child at once";
  EXPECT_NE(factory.FindObject(grandchildId), nullptr) << "the child lives until the next Update";
  factory.Update(0.016f);
  EXPECT_EQ(factory.FindObject(grandchildId), nullptr);

  ASSERT_TRUE(Make("grandchild 2")->SetParent(childId));
  // Only the root is named here; the child and the second grandchild have to go with it for the
  // object list to end up empty.
  factory.mObjects.DestroyRecursive(parentId);
  factory.mObjects.DestroyRecursive(parentId);  // queued twice: destroyed once
  factory.Update(0.016f);
  EXPECT_TRUE(factory.mObjects.Objects().empty());
  EXPECT_EQ(factory.FindObject(childId), nullptr);
  factory.mObjects.DestroyRecursive(12345);  // not live: nothing happens
}

TEST_F(ObjectStoreTest, DestroyAllLeavesNothingQueued) {
  const ObjectId id = Make("a")->mId;
  factory.mObjects.DestroyRecursive(id);
  // The id queued above is still waiting when the level is cleared. The clear has to drop it as
  // well, or the next Update would work on an object that no longer exists.
  factory.LevelClear();
  EXPECT_EQ(factory.mObjects.PendingCount(), 0u);
  factory.Update(0.016f);
  EXPECT_TRUE(factory.mObjects.Objects().empty());
}

TEST_F(ObjectStoreTest, ParentingKeepsWorldPlacementUnderARotatedNonUniformlyScaledParent) {
  Composition* parent = Make("parent");
  Composition* child = Make("child");
  TransformOf(parent).SetTranslation({1, 2, 3});
  TransformOf(parent).SetRotation({30, 45, 60});
  TransformOf(parent).SetScale({2, 1, 1});
  TransformOf(child).SetTranslation({4, -1, 2});
  // The child is still a root here, so this is simply its own translation, (4, -1, 2).
  const gmath::vec3 worldBefore = TransformOf(child).GetWorldPosition();

  ASSERT_TRUE(child->SetParent(parent->mId));
  EXPECT_EQ(parent->mChildren, std::vector<ObjectId>{child->mId});
  ExpectNear(TransformOf(child).GetWorldPosition(), worldBefore);

  // The parent's list is emptied by hand, but the child's mParent still names the parent. Unparent
  // must therefore manage with a child the parent no longer lists, and still turn the local
  // placement back into (4, -1, 2).
  parent->mChildren.clear();
  child->Unparent();
  EXPECT_EQ(child->mParent, 0u);
  ExpectNear(TransformOf(child).Translation, worldBefore);
}

TEST_F(ObjectStoreTest, SetParentRefusesCyclesAndDeadParents) {
  Composition* a = Make("a");
  Composition* b = Make("b");
  ASSERT_TRUE(b->SetParent(a->mId));
  // b already hangs under a, so this would close a loop; the next line is the shortest loop, an
  // object under itself.
  EXPECT_FALSE(a->SetParent(b->mId));
  EXPECT_FALSE(a->SetParent(a->mId));
  EXPECT_FALSE(a->SetParent(987654321));
  EXPECT_EQ(a->mParent, 0u);
}

TEST_F(ObjectStoreTest, CloneOfAChildIsARootAtTheChildsWorldPlace) {
  Composition* parent = Make("parent");
  Composition* child = Make("child");
  TransformOf(parent).SetTranslation({5, 0, 0});
  TransformOf(parent).SetRotation({0, 90, 0});
  ASSERT_TRUE(child->SetParent(parent->mId));
  // Set after parenting, so this is an offset within the parent. The parent's quarter turn about y
  // swings it onto the x axis, two units from x = 5. A clone that merely copied (0, 0, 2) would
  // land elsewhere and fail the last check.
  TransformOf(child).SetTranslation({0, 0, 2});

  Composition* copy = factory.FindObject(factory.mObjects.Clone(child->mId));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->mId, child->mId);
  EXPECT_EQ(copy->mParent, 0u);
  EXPECT_EQ(copy->mName, "child");
  ExpectNear(TransformOf(copy).Translation, TransformOf(child).GetWorldPosition());
}

TEST_F(ObjectStoreTest, CloneOfAParentCopiesTheSubtreeAtTheSameWorldPlaces) {
  Composition* parent = Make("parent");
  Composition* child = Make("child");
  TransformOf(parent).SetScale({2, 1, 1});
  TransformOf(parent).SetRotation({0, 0, 30});
  ASSERT_TRUE(child->SetParent(parent->mId));
  TransformOf(child).SetTranslation({1, 1, 0});
  parent->mActive = false;

  Composition* copy = factory.FindObject(factory.mObjects.Clone(parent->mId));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->mActive) << "a clone starts active";
  ASSERT_EQ(copy->mChildren.size(), 1u);
  Composition* childCopy = factory.FindObject(copy->mChildren[0]);
  ASSERT_NE(childCopy, nullptr);
  EXPECT_NE(childCopy->mId, child->mId);
  EXPECT_EQ(childCopy->mParent, copy->mId);
  ExpectNear(TransformOf(childCopy).GetWorldPosition(), TransformOf(child).GetWorldPosition());
}

TEST_F(ObjectStoreTest, FullPoolsRefuseWithNullInsteadOfWritingPastTheEnd) {
  GameObjectFactory small(3);
  EXPECT_NE(small.mObjects.CreateEmpty("1"), 0u);
  EXPECT_NE(small.mObjects.CreateEmpty("2"), 0u);
  EXPECT_NE(small.mObjects.CreateEmpty("3"), 0u);
  EXPECT_EQ(small.mObjects.CreateEmpty("4"), 0u);
  // A clone needs a free place too, so it is refused with id 0 just like the fourth create.
  EXPECT_EQ(small.mObjects.Clone(small.mObjects.Objects()[0]->mId), 0u);
  EXPECT_EQ(small.mObjects.Objects().size(), 3u);
  gFactory = &factory;  // the small factory took the global on construction
}

TEST_F(ObjectStoreTest, UnknownTypeNamesMakeNoComponent) {
  Composition* object = Make("o");
  // The last name has a type constant, kMeshRenderer, yet this registry makes nothing from it, the
  // same as for the misspelt name.
  for (const char* name : {"None", "", "Transfrom", "MeshRenderer"})
    EXPECT_EQ(factory.mRegistry.CreateComponent(*object, name), nullptr) << name;
  EXPECT_EQ(object->ComponentCount(), 1);
}

TEST_F(ObjectStoreTest, LiveTransformsAreScannedInCreationOrderAfterAReset) {
  // The pool scan follows block addresses, and reused blocks can break creation order. After a
  // clear, blocks are handed out from the lowest address up again, so the two orders agree.
  factory.LevelClear();
  std::vector<ObjectId> made;
  for (int i = 0; i < 5; ++i) made.push_back(factory.mObjects.CreateEmpty("o" + std::to_string(i)));
  std::vector<ObjectId> scanned;
  factory.mRegistry.LivePool<Transform>(kTransform)->ForEachLive(
      [&](const Transform& transform) { scanned.push_back(transform.mOwner); });
  EXPECT_EQ(scanned, made);
}

}  // namespace
