#pragma once
// A headless world for path finding: the physics scene with the AI system and its component
// types, and helpers that place way points and agents the way a level file does.
#include <initializer_list>
#include <string>

#include "ai/AISystem.h"
#include "ai/Agent.h"
#include "ai/WayPoint.h"
#include "physics/PhysicsScene.h"

namespace OrxTest {

class AIScene : public PhysicsScene {
 public:
  AIScene() {
    Framework::RegisterAIComponentTypes(factory.mRegistry);
    ai.Initialize();
  }

  Framework::ObjectId AddWayPoint(const gmath::vec3& position, const std::string& name = "way point") {
    Framework::Composition* object = factory.FindObject(factory.mObjects.CreateEmpty(name));
    object->GetTransform()->Translation = position;
    Framework::Component* wayPoint = factory.mRegistry.CreateComponent(*object, "WayPoint");
    wayPoint->mOwner = object->mId;
    wayPoint->Initialize();
    return object->mId;
  }

  void Link(Framework::ObjectId from, std::initializer_list<Framework::ObjectId> to) {
    for (Framework::ObjectId id : to) WayPointOf(from).mNeighbours.push_back(id);
  }

  // A dynamic unit box resting on nothing (gravity off) with an Agent, as a level loads it.
  Framework::ObjectId AddAgent(const gmath::vec3& position, bool withBody = true) {
    Framework::ObjectId id;
    if (withBody) {
      BoxSpec spec;
      spec.position = position;
      spec.scale = gmath::vec3(0.25f, 0.25f, 0.25f);
      spec.gravityScale = 0.0f;
      id = AddBox(spec, "agent");
    } else {
      id = factory.mObjects.CreateEmpty("agent");
      Object(id)->GetTransform()->Translation = position;
    }
    Framework::Component* agent = factory.mRegistry.CreateComponent(*Object(id), "Agent");
    agent->mOwner = id;
    agent->Initialize();
    return id;
  }

  // A static box that blocks lines of sight unless its name says otherwise.
  Framework::ObjectId AddObstacle(const gmath::vec3& position, const gmath::vec3& halfExtents,
                                  const std::string& name = "crate", bool ghost = false) {
    BoxSpec spec;
    spec.position = position;
    spec.scale = halfExtents;
    spec.type = Framework::BodyType::Static;
    spec.ghost = ghost;
    return AddBox(spec, name);
  }

  Framework::WayPoint& WayPointOf(Framework::ObjectId id) { return *Framework::FindWayPoint(id); }
  Framework::Agent& AgentOf(Framework::ObjectId id) { return *Framework::FindAgent(id); }

  // One engine frame of the two systems that move agents.
  void Frame(float dt = kFrame) {
    ai.Update(dt);
    physics.Step(dt);
  }

  Framework::AISystem ai;
};

}  // namespace OrxTest
