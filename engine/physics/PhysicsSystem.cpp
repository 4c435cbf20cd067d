/*
 * Steps the rigid-body world and ties it to the engine's frame, level and shutdown calls. A step
 * gathers the live bodies from the factory's pool, takes their poses from the Transforms, tests
 * contacts, solves groups of touching bodies as islands, and writes the poses back before
 * refitting the proxies. The body list is one shared member that CollectBodies refills, while
 * contacts and the broad-phase tree sit in the contact manager, which ray casts and debug drawing
 * read too.
 */
#include "physics/PhysicsSystem.h"

#include <algorithm>

#include "core/CoreEngine.h"
#include "core/InputSystem.h"
#include "graphics/DebugDraw.h"
#include "objects/ComponentRegistry.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/WorldSettings.h"
#include "physics/Body.h"
#include "physics/Capsule.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"
#include "physics/Polyhedron.h"
#include "physics/PolyhedronTwo.h"
#include "physics/RayCast.h"
#include "platform/VirtualKeys.h"

namespace Framework {

PhysicsSystem* gPhysics = nullptr;
std::string BodyTypeComboItems;

namespace {

constexpr int kTestBoxCount = 10;
constexpr float kTestBoxSpacing = 1.1f;
constexpr float kTestGravityScale = 5.0f;
constexpr float kTestMass = 8.0f;
constexpr float kTestFriction = 0.5f;
constexpr float kTestCapsuleRadius = 1.0f;
constexpr float kTestCapsuleHeight = 2.0f;

class DebugTreeDrawer final : public TreeBoxDrawer {
 public:
  void DrawBox(const Aabb& box, uint32_t color) override { gDebugDraw.AddBox(box.min, box.max, color); }
};

const IInput* EngineInput() {
  const InputSystem* input = gCoreEngine ? gCoreEngine->GetSystem<InputSystem>(kInputSystem) : nullptr;
  return input ? &input->mInput : nullptr;
}

// A new component of the named type on the object, initialised; null when it cannot be made.
Component* CreateInitialized(Composition& object, const char* typeName) {
  Component* component = gFactory->mRegistry.CreateComponent(object, typeName);
  if (component) component->Initialize();
  return component;
}

// A dynamic body with the test objects' settings at the given centre.
Body* MakeTestBody(Composition& object, const gmath::vec3& centre) {
  Body* body = dynamic_cast<Body*>(CreateInitialized(object, "Body"));
  if (!body) return nullptr;
  body->SetBodyType(int(BodyType::Dynamic));
  if (!body->IsStatic()) body->GravityScale = kTestGravityScale;
  body->mWorldCentre = centre;
  body->mOrientation = gmath::quat{0.0f, 0.0f, 0.0f, 1.0f};
  // The pose was set on the body alone, and a step starts by reading it from the Transform, so
  // without this write the body would lose its new centre.
  body->WriteTransform();
  body->SynchronizeProxy();
  body->Wake();
  body->Mass = kTestMass;
  return body;
}

}  // namespace

void RegisterPhysicsComponentTypes(ComponentRegistry& registry) {
  registry.Register<Body>(kBody);
  registry.Register<Polyhedron>(kPolyhedron);
  registry.Register<Capsule>(kCapsule);
  registry.Register<PolyhedronTwo>(kPolyhedronTwo);
}

// mWorldGravity is a reference into the world settings, so SetWorldGravity changes the level's own
// value and an edit made there counts from the next step on. The newest system becomes gPhysics.
PhysicsSystem::PhysicsSystem() : mWorldGravity(gWorldSettings.gravity) { gPhysics = this; }

PhysicsSystem::~PhysicsSystem() {
  // Bodies that outlive the world keep no proxies or contacts of it.
  for (Body* body : CollectBodies()) {
    body->DropAllContacts();
    body->DetachShapes();
  }
  mContactManager.Reset();
  if (gPhysics == this) gPhysics = nullptr;
}

// The hotkeys come first, so Ctrl+P already decides whether this frame steps. Drawing comes before
// the step and shows the state the last one left, also while physics is paused. mVideoActive is
// tested before it is called because calling an empty std::function throws.
void PhysicsSystem::Update(float dt) {
  HandleHotkeys();
  DrawDebug();
  if (mPhysicsActive && !(mVideoActive && mVideoActive())) Step(dt);
}

void PhysicsSystem::HandleHotkeys() {
  const IInput* input = EngineInput();
  if (!input || !input->IsHeld(Platform::VK_CONTROL)) return;
  if (input->IsTriggered('M')) SpawnTestBoxes();
  if (input->IsTriggered('O')) SpawnTestCapsule();
  if (input->IsTriggered('I')) mDrawShapes = !mDrawShapes;
  if (input->IsTriggered('U')) mDrawTree = !mDrawTree;
  if (input->IsTriggered('P')) mPhysicsActive = !mPhysicsActive;
}

void PhysicsSystem::LateInitialize() {
  if (!BodyTypeComboItems.empty()) return;
  for (const char* name : {"Static", "Kinematic", "Dynamic"}) {
    BodyTypeComboItems += name;
    BodyTypeComboItems += '\0';
  }
}

void PhysicsSystem::LevelExit() {
  // Bodies that outlive the level (none, once the objects are cleared) keep no ids of the tree.
  for (Body* body : CollectBodies()) {
    body->DropAllContacts();
    // The tree is about to be reset, so an old id would name a node that no longer belongs to this
    // shape; -1 marks a shape without a proxy.
    for (Shape* shape = body->mShapeList; shape; shape = shape->mNextShape) shape->mProxyId = -1;
  }
  mContactManager.Reset();
}

void PhysicsSystem::Shutdown() {
  for (Body* body : CollectBodies()) {
    body->DetachShapes();
    if (mBodyCount > 0) --mBodyCount;
  }
  mContactManager.Clear();
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::Step(float dt) { Step(StepSettings{dt, true, kVelocityIterations}); }

void PhysicsSystem::Step(const StepSettings& settings) {
  // Written as a negation so that a NaN dt is turned away as well.
  if (!(settings.dt > 0.0f)) return;
  CollectBodies();
  // The island bits are cleared by the walks that visit every body and (in the narrow phase)
  // every contact anyway, before the islands are built.
  for (Body* body : mBodies) {
    body->mFlags &= ~uint32_t(kBodyInIsland);
    body->CacheStepOwner();
    body->SyncPoseFromTransform();
  }
  // Pairs for shapes added since the last step are found before the narrow phase, so they can
  // collide in this step already.
  if ((mFlags & kPhysicsNewProxy) || mContactManager.mNewProxies) {
    mContactManager.FindNewContacts();
    mFlags &= ~uint32_t(kPhysicsNewProxy);
  }
  // Islands follow touching contacts only, so the touching state has to be fresh before
  // SolveIslands.
  mContactManager.TestCollisions(mBodies);
  SolveIslands(settings);
  if (mFlags & kPhysicsClearForces)
    for (Body* body : mBodies) body->mForce = body->mTorque = gmath::vec3();
  for (Body* body : mBodies) body->ForgetStepOwner();
}

void PhysicsSystem::SolveIslands(const StepSettings& settings) {
  // A body is flagged when pushed, so an island pushes it once at most and the stack never
  // outgrows this.
  mIslandStack.reserve(mBodies.size());

  const gmath::vec3 gravity = Gravity();
  for (Body* seed : mBodies) {
    // A sleeping body starts no island, but one reached through a touching contact joins and is
    // woken in BuildIsland.
    if ((seed->mFlags & kBodyInIsland) || !seed->IsAwake() || seed->IsStatic()) continue;
    BuildIsland(seed, settings);
    mIsland.Solve(gravity);
    // A static body may join any number of islands in one step.
    for (Body* body : mIsland.Bodies())
      if (body->IsStatic()) body->mFlags &= ~uint32_t(kBodyInIsland);
  }

  // Proxies are refit from the pose after integration. Bodies that did not move (static or
  // inactive) keep the pose their Transform gave them this step, so it is not written back.
  for (Body* body : mBodies) {
    if (!body->IsStatic() && body->IsActiveInWorld()) body->WriteTransform();
    body->SynchronizeProxy();
  }
  mContactManager.FindNewContacts();
}

// Depth-first walk over touching contacts. With boxes A and B apart on one static floor F, seed A
// gives the island A, F: the walk stops at F and does not reach B. SolveIslands then clears F's
// bit, and seed B gives B, F.
void PhysicsSystem::BuildIsland(Body* seed, const StepSettings& settings) {
  mIsland.Reset(settings);
  mIslandStack.clear();
  mIslandStack.push_back(seed);
  seed->mFlags |= kBodyInIsland;
  while (!mIslandStack.empty()) {
    Body* body = mIslandStack.back();
    mIslandStack.pop_back();
    mIsland.AddBody(body);
    body->Wake();
    if (body->IsStatic()) continue;  // islands do not grow through static bodies
    for (ContactEdge* edge = body->mContactList; edge; edge = edge->next) {
      Contact* contact = edge->contact;
      // A contact can be reached from both of its bodies; the flag keeps it from being added
      // twice.
      if ((contact->flags & kContactInIsland) || !contact->IsTouching()) continue;
      mIsland.AddContact(contact);
      contact->flags |= kContactInIsland;
      Body* other = edge->other;
      if (other->mFlags & kBodyInIsland) continue;
      mIslandStack.push_back(other);
      other->mFlags |= kBodyInIsland;
    }
  }
}

// Returns mBodies itself, so a caller must not call this again while it loops over the result.
// Without a factory the list is empty.
const std::vector<Body*>& PhysicsSystem::CollectBodies() {
  mBodies.clear();
  const MemoryPool<Body>* pool = gFactory ? gFactory->mRegistry.LivePool<Body>(kBody) : nullptr;
  if (pool) pool->ForEachLive([this](Body& body) { mBodies.push_back(&body); });
  return mBodies;
}

// ---------------------------------------------------------------- queries and figures

void PhysicsSystem::RayCast(const gmath::vec3& start, const gmath::vec3& end, RayCastListener& listener) const {
  RayCastShapes(mContactManager.mBroadPhase.Tree(), RayCastInput{start, end, 1.0f}, listener);
}

float PhysicsSystem::WorldGravity() const { return mWorldGravity; }
void PhysicsSystem::SetWorldGravity(float gravity) { mWorldGravity = gravity; }
// A magnitude of 10 with the default direction gives (0, -10, 0). The direction is not normalised
// here, so its length scales gravity too.
gmath::vec3 PhysicsSystem::Gravity() const { return PhysicsMath::Scale(mGravityDirection, mWorldGravity); }

const MeshHullData* PhysicsSystem::FindMeshHull(const std::string& modelName) const {
  auto found = mMeshHullCache.find(modelName);
  return found == mMeshHullCache.end() ? nullptr : &found->second;
}

void PhysicsSystem::SetMeshHull(const std::string& modelName, MeshHullData data) {
  mMeshHullCache[modelName] = std::move(data);
}

// Separations are negative where shapes overlap: 0.01, -0.02 and -0.03 give 0.03. Starting from 0
// keeps gaps from counting.
float PhysicsSystem::MaxPenetration() const {
  float deepest = 0.0f;
  for (const Contact* contact = mContactManager.ContactList(); contact; contact = contact->next) {
    if (!contact->IsTouching()) continue;
    for (uint32_t i = 0; i < contact->manifold.pointCount; ++i)
      deepest = std::max(deepest, -contact->manifold.separations[i]);
  }
  return deepest;
}

// ---------------------------------------------------------------- debug drawing and test objects

void PhysicsSystem::DrawDebug() const {
  if (mDrawShapes) {
    if (const MemoryPool<Body>* pool = gFactory ? gFactory->mRegistry.LivePool<Body>(kBody) : nullptr)
      pool->ForEachLive([](Body& body) {
        if (Shape* shape = body.GetShape()) shape->Draw();
      });
    for (const Contact* contact = mContactManager.ContactList(); contact; contact = contact->next)
      for (uint32_t i = 0; i < contact->manifold.pointCount; ++i)
        gDebugDraw.AddSphere(contact->manifold.points[i].position, kContactPointDrawRadius, kContactPointDrawColor);
  }
  if (mDrawTree) {
    DebugTreeDrawer drawer;
    const DynamicAabbTree& tree = mContactManager.mBroadPhase.Tree();
    tree.Draw(tree.Root(), 0, mTreeDrawDepth, drawer);
  }
}

void PhysicsSystem::SpawnTestBoxes() {
  if (!gFactory) return;
  for (int i = 0; i < kTestBoxCount; ++i) {
    Composition* object = gFactory->FindObject(gFactory->CreateObject());
    if (!object) continue;
    const float step = kTestBoxSpacing * float(i);
    // The body is made first because the box looks for it when it initialises, in AttachToBody.
    // Centres climb diagonally: box 0 at (0, 0, 0), box 1 at (0, 1.1, 1.1), box 9 at (0, 9.9,
    // 9.9).
    Body* body = MakeTestBody(*object, gmath::vec3(0.0f, step, step));
    Polyhedron* box = dynamic_cast<Polyhedron*>(CreateInitialized(*object, "Polyhedron"));
    if (box) box->SetScale(gmath::vec3(1.0f, 1.0f, 1.0f));
    if (body) {
      // Mass data depends on the hull, so it waits until SetScale has rebuilt it.
      body->CalculateMassData();
      body->mLinearVelocity = gmath::vec3(0.0f, -5.0f, -5.0f);
    }
    if (box) box->Friction = kTestFriction;
    CreateInitialized(*object, "MeshRenderer");
  }
}

void PhysicsSystem::SpawnTestCapsule() {
  if (!gFactory) return;
  Composition* object = gFactory->FindObject(gFactory->CreateObject());
  if (!object) return;
  Body* body = MakeTestBody(*object, gmath::vec3(0.0f, 5.0f, 5.0f));
  Capsule* capsule = dynamic_cast<Capsule*>(CreateInitialized(*object, "Capsule"));
  if (capsule) {
    capsule->mRadius = kTestCapsuleRadius;
    capsule->mHeight = kTestCapsuleHeight;
    // The radius and height were written straight to the fields after Initialize, so the end
    // points are renewed before the mass is worked out.
    capsule->UpdateEndPoints();
    capsule->Friction = kTestFriction;
  }
  if (body) body->CalculateMassData();
}

}  // namespace Framework
