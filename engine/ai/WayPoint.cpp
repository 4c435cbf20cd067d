/*
 * Implements the nodes of the way-point graph: their saved data, links, position lookup and
 * inspector. Neighbours are stored as object ids, which stay meaningful when an object goes away,
 * and are turned into pointers only for the search. Both the pointers and the owner's Translation
 * are cached, each with the owner it was found for. Edits in the inspector replace the whole
 * neighbour list through one setter, so that they can be undone.
 */
#include "ai/WayPoint.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ai/AISystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"

namespace Framework {

namespace {

constexpr float kInitialWeight = 1.0f;

std::string ObjectName(ObjectId id) {
  const Composition* object = gFactory ? gFactory->FindObject(id) : nullptr;
  return object ? object->mName : ObjectIdToText(id);
}

// A combo over object names bound to a row index; the index is kept inside the list.
void NameCombo(const char* id, const std::vector<ObjectId>& ids, int32_t& choice) {
  if (ids.empty()) {
    choice = 0;
  } else {
    choice = std::clamp(choice, 0, int32_t(ids.size()) - 1);
  }
  const std::string preview = ids.empty() ? std::string() : ObjectName(ids[size_t(choice)]);
  if (!ImGui::BeginCombo(id, preview.c_str())) return;
  for (size_t row = 0; row < ids.size(); ++row) {
    // ImGui derives a row's id from its label, so two objects of the same name would clash without
    // the row number.
    ImGui::PushID(int(row));
    if (ImGui::Selectable(ObjectName(ids[row]).c_str(), int32_t(row) == choice)) choice = int32_t(row);
    ImGui::PopID();
  }
  ImGui::EndCombo();
}

}  // namespace

WayPoint* FindWayPoint(ObjectId owner) {
  // While an AI system runs its registry alone decides: a way point that hasn't registered isn't
  // found, even if the factory knows it.
  if (gAISystem) return gAISystem->RegisteredWayPoint(owner);
  return gFactory ? dynamic_cast<WayPoint*>(gFactory->GetComponent(owner, kWayPoint)) : nullptr;
}

WayPoint::~WayPoint() {
  if (!gAISystem) return;
  for (ObjectId id : gAISystem->mWayPoints) {
    if (id == mOwner) continue;
    WayPoint* other = FindWayPoint(id);
    if (!other) continue;
    auto link = std::find(other->mNeighbours.begin(), other->mNeighbours.end(), mOwner);
    if (link != other->mNeighbours.end()) other->mNeighbours.erase(link);
  }
  // Leaving also renews the registry version, so link lists that still cache a pointer to this way
  // point are resolved again before their next use.
  gAISystem->UnregisterWayPoint(*this);
}

void WayPoint::Serialize(Serializer& serializer) {
  serializer.WriteFloat("weight", mWeight);
  serializer.WriteIdList("NeighbourPoints", mNeighbours);
}

void WayPoint::Deserialize(Serializer& serializer) {
  // Values are read by position, not by name, so the order must match Serialize.
  serializer.ReadFloat(mWeight);
  serializer.ReadIdList(mNeighbours);
  serializer.NextSibling();
}

void WayPoint::Initialize() {
  g = 0.0f;
  f = 0.0f;
  mWeight = kInitialWeight;
  // Registration files the way point under mOwner, which therefore has to be set before this runs.
  if (gAISystem) gAISystem->RegisterWayPoint(*this);
}

std::vector<ObjectId> WayPoint::SetNeighbours(std::vector<ObjectId> neighbours) {
  // After the swap the parameter holds the old list, which is returned for undo. The cached links
  // need no reset, as LinksStale compares the ids.
  std::swap(mNeighbours, neighbours);
  return neighbours;
}

gmath::vec3 WayPoint::FindPosition() const {
  const Composition* owner = gFactory ? gFactory->FindObject(mOwner) : nullptr;
  const Transform* transform = owner ? owner->GetTransform() : nullptr;
  // Without a Transform the pointer stays null, so the next Position() call searches again instead
  // of keeping the origin for good.
  mTranslation = transform ? &transform->Translation : nullptr;
  mTranslationOwner = mOwner;
  return transform ? transform->Translation : gmath::vec3();
}

void WayPoint::ResolveLinks() {
  mLinksVersion = gWayPointRegistryVersion;
  mLinksOwner = mOwner;
  // Records the full list, including ids skipped below, because LinksStale compares it with
  // mNeighbours. For owner 4 with neighbours 4, 7, 9 and no way point 9, mLinks holds only 7's;
  // when 9 registers, the new version triggers another resolve.
  mLinkIds = mNeighbours;
  mLinks.clear();
  for (ObjectId id : mNeighbours) {
    // A link to itself would make the way point its own predecessor.
    if (id == mOwner) continue;
    if (WayPoint* neighbour = FindWayPoint(id)) mLinks.push_back(neighbour);
  }
}

bool WayPoint::HasNeighbour(ObjectId id) const {
  return std::find(mNeighbours.begin(), mNeighbours.end(), id) != mNeighbours.end();
}

void WayPoint::Inspect() {
  ImGui::Text("Neighbours : %d", int(mNeighbours.size()));
  NameCombo("##NeighbourWayPointDropDown", mNeighbours, mRemoveChoice);
  if (!mNeighbours.empty()) {
    ImGui::SameLine();
    if (ImGui::Button("Remove WayPoint Neighbour")) {
      std::vector<ObjectId> remaining = mNeighbours;
      // NameCombo has just clamped mRemoveChoice to this list, so the index is valid even if the
      // list shrank since the last frame.
      remaining.erase(remaining.begin() + mRemoveChoice);
      PushUndoable(this, &WayPoint::SetNeighbours, std::move(remaining));
      mRemoveChoice = 0;
    }
  }

  // mWayPoints may hold an id twice, since registering appends without a check; each candidate is
  // offered once.
  std::vector<ObjectId> candidates;
  if (gAISystem)
    for (ObjectId id : gAISystem->mWayPoints)
      if (id != mOwner && !HasNeighbour(id) &&
          std::find(candidates.begin(), candidates.end(), id) == candidates.end())
        candidates.push_back(id);
  NameCombo("##WayPointsDropDown", candidates, mAddChoice);
  if (!candidates.empty()) {
    ImGui::SameLine();
    if (ImGui::Button("Add WayPoint Neighbour")) {
      const ObjectId chosen = candidates[size_t(mAddChoice)];
      if (!HasNeighbour(chosen)) {
        std::vector<ObjectId> extended = mNeighbours;
        extended.push_back(chosen);
        PushUndoable(this, &WayPoint::SetNeighbours, std::move(extended));
      }
      mAddChoice = 0;
    }
  }
}

}  // namespace Framework
