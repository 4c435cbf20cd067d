/*
 * Keeps the script behaviours attached to one object and runs them through loading, frame updates,
 * physics contacts, saving and module reloads. A name the module can make becomes a live behaviour
 * that the manager owns; one it cannot make is kept as a flag and raw data, so that saving loses
 * nothing. On a reload the live behaviours are first retired, then made anew from the attached
 * names, then given the old fields, and only then is the old generation released. Live behaviours
 * sit in a map, so each pass over them runs in name order.
 */
#include "scripting/ObjectScriptManager.h"

#include <imgui.h>

#include <algorithm>

#include "core/Logger.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "physics/Body.h"
#include "scripting/GameLogicSystem.h"
#include "scripting/IObjectBehaviour.h"

namespace Framework {

namespace {

// Null when there is no factory or the lookup finds nothing, so callers check the result or pass
// the null on.
Composition* OwnerObject(ObjectId owner) { return gFactory ? gFactory->FindObject(owner) : nullptr; }

// The owner's body when it has a box or a capsule to touch with (a second box alone does not
// count); only such bodies report contacts to their behaviours.
Body* TouchingBody(ObjectId owner) {
  if (!gFactory) return nullptr;
  if (!gFactory->GetComponent(owner, kPolyhedron) && !gFactory->GetComponent(owner, kCapsule)) return nullptr;
  return FindBody(owner);
}

using ContactCallback = void (IObjectBehaviour::*)(IComposition*);

// The event lists in the order behaviours hear of them.
struct ContactDelivery {
  ContactEvent event;
  ContactCallback callback;
};
constexpr ContactDelivery kContactDeliveries[] = {
    {ContactEvent::CollisionEnter, &IObjectBehaviour::OnCollisionEnter},
    {ContactEvent::CollisionStay, &IObjectBehaviour::OnCollisionStay},
    {ContactEvent::CollisionExit, &IObjectBehaviour::OnCollisionExit},
    {ContactEvent::TriggerEnter, &IObjectBehaviour::OnTriggerEnter},
    {ContactEvent::TriggerStay, &IObjectBehaviour::OnTriggerStay},
    {ContactEvent::TriggerExit, &IObjectBehaviour::OnTriggerExit},
};

// The body's events of the last physics step, each to its callback with the other object. Each
// list is copied first: a callback may change contacts, and the behaviour sees the lists as they
// stood when its turn came.
void DeliverContacts(const Body& body, IObjectBehaviour& behaviour) {
  for (const ContactDelivery& delivery : kContactDeliveries) {
    const ContactEventList& events = body.Events(delivery.event);
    if (events.Empty()) continue;
    const std::vector<ObjectId> others(events.begin(), events.end());
    // Ids are held rather than pointers and each is looked up at its turn, so an object that an
    // earlier callback made impossible to find is skipped.
    for (ObjectId other : others)
      if (Composition* object = OwnerObject(other)) (behaviour.*delivery.callback)(object);
  }
}

}  // namespace

// The addresses belong to the destination, and the source writes its values through them as
// untyped memory, so a field must have the same type name on both sides. A "speed" that was a
// float and is now an int is skipped and keeps the new behaviour's own value. The owner and name
// are not copied here.
void CopyBehaviourState(IObjectBehaviour& from, IObjectBehaviour& to) {
  to.enabled = from.enabled;
  std::map<std::string, void*> fields;
  std::map<std::string, std::string> newTypes, oldTypes;
  to.GetFields(fields);
  to.GetFieldTypes(newTypes);
  from.GetFieldTypes(oldTypes);
  for (const auto& [fieldName, address] : fields) {
    auto oldType = oldTypes.find(fieldName);
    auto newType = newTypes.find(fieldName);
    if (oldType == oldTypes.end() || newType == newTypes.end() || oldType->second != newType->second) continue;
    from.CopyField(address, fieldName.c_str());
  }
}

// The behaviours are made through the module instead of sharing the source's pointers, since each
// manager deletes its own. The clone starts active even if the source was not. A script that
// cannot be made now is left out of the live map, and the source's kept data is copied over as it
// stands.
ObjectScriptManager::ObjectScriptManager(const ObjectScriptManager& source) : IObjectScriptManager(source) {
  mActive = true;
  for (const std::string& scriptName : source.mAttachedNames) AddScript(scriptName);
  for (auto& [scriptName, behaviour] : mLive) {
    auto original = source.mLive.find(scriptName);
    if (original != source.mLive.end()) CopyBehaviourState(*original->second, *behaviour);
  }
  mKept = source.mKept;
}

ObjectScriptManager::~ObjectScriptManager() { DeleteAll(mLive); }

// The virtual destructors run code from the script module, so this must happen while the module
// that made these behaviours is still loaded.
void ObjectScriptManager::DeleteAll(BehaviourMap& behaviours) {
  for (auto& [scriptName, behaviour] : behaviours) delete behaviour;
  behaviours.clear();
}

bool ObjectScriptManager::IsRunning() const {
  const Composition* owner = OwnerObject(mOwner);
  return owner && owner->mActive && mActive;
}

// Null also for a script that is attached but only kept, so a name in the attached list is no
// promise of a behaviour.
IObjectBehaviour* ObjectScriptManager::GetBehaviour(const std::string& scriptName) {
  auto found = mLive.find(scriptName);
  return found == mLive.end() ? nullptr : found->second;
}

// The behaviour is made before the check for a duplicate, so a second one of the same name is
// built and deleted again, and the first stays untouched. False therefore covers both a failed
// creation and a name that is already live.
bool ObjectScriptManager::AddScript(const std::string& scriptName) {
  IObjectBehaviour* behaviour = gGameLogic ? gGameLogic->CreateBehaviour(scriptName) : nullptr;
  if (!behaviour) {
    LogLine("Fail to Create " + scriptName + " Script");
    return false;
  }
  if (mLive.count(scriptName)) {
    delete behaviour;
    LogLine("Script Exist");
    return false;
  }
  LogLine("Add " + scriptName + " script");
  behaviour->owner = OwnerObject(mOwner);
  mLive[scriptName] = behaviour;
  // A script that is live must not stay kept as well, or Serialize would write its name twice.
  mKept.erase(scriptName);
  // When the attached names themselves are being loaded the name is already listed, and a second
  // entry would show twice in the inspector.
  if (std::find(mAttachedNames.begin(), mAttachedNames.end(), scriptName) == mAttachedNames.end())
    mAttachedNames.push_back(scriptName);
  return true;
}

// A kept script (one the module could not make) is removed the same way, so it is not saved back.
void ObjectScriptManager::RemoveScript(const std::string& scriptName) {
  auto found = mLive.find(scriptName);
  if (found != mLive.end()) {
    delete found->second;
    mLive.erase(found);
  } else if (mKept.erase(scriptName) == 0) {
    return;
  }
  auto attached = std::find(mAttachedNames.begin(), mAttachedNames.end(), scriptName);
  if (attached != mAttachedNames.end()) mAttachedNames.erase(attached);
}

// The owner is looked up again and set before Initialize, so a behaviour can use it there even if
// it was made before the owner could be found.
void ObjectScriptManager::InitializeBehaviours() {
  Composition* owner = OwnerObject(mOwner);
  for (auto& [scriptName, behaviour] : mLive) {
    behaviour->owner = owner;
    behaviour->Initialize();
  }
}

void ObjectScriptManager::StartBehaviours() {
  for (auto& [scriptName, behaviour] : mLive) behaviour->Start();
}

// The flag is read when each behaviour's turn comes, so one that an earlier behaviour disables in
// this pass is skipped at once. IsRunning is not consulted here; that is left to the caller.
void ObjectScriptManager::ForEachEnabled(void (*call)(IObjectBehaviour&, float), float dt) {
  for (auto& [scriptName, behaviour] : mLive)
    if (behaviour->enabled) call(*behaviour, dt);
}

void ObjectScriptManager::UpdateBehaviours(float dt) {
  ForEachEnabled([](IObjectBehaviour& behaviour, float time) { behaviour.Update(time); }, dt);
}

// Each behaviour's physics pass, then the contacts its object's body reported.
void ObjectScriptManager::PhysicsUpdateBehaviours(float dt) {
  // The body is looked up once for the whole pass. Each behaviour gets its contacts right after
  // its own physics update, before the next behaviour runs, and still gets them if it disabled
  // itself in that update.
  const Body* body = TouchingBody(mOwner);
  for (auto& [scriptName, behaviour] : mLive) {
    if (!behaviour->enabled) continue;
    behaviour->PhysicsUpdate(dt);
    if (body) DeliverContacts(*body, *behaviour);
  }
}

void ObjectScriptManager::LateUpdateBehaviours(float dt) {
  ForEachEnabled([](IObjectBehaviour& behaviour, float time) { behaviour.LateUpdate(time); }, dt);
}

void ObjectScriptManager::AlwaysUpdateBehaviours(float dt) {
  ForEachEnabled([](IObjectBehaviour& behaviour, float time) { behaviour.AlwaysUpdate(time); }, dt);
}

// In a reload the live behaviours must be retired first; otherwise each name is still live and
// AddScript turns it down. A script that was already kept holds on to its earlier flag and data.
void ObjectScriptManager::AddAttachedScripts() {
  const std::vector<std::string> names = mAttachedNames;
  for (const std::string& scriptName : names) {
    if (AddScript(scriptName) || mKept.count(scriptName)) continue;
    // The new module lacks it: keep what the old behaviour held, to be saved back.
    auto old = mPreviousGeneration.find(scriptName);
    if (old != mPreviousGeneration.end()) mKept[scriptName] = KeptFrom(*old->second);
  }
}

// The behaviour is written out and the text parsed back, because the raw XML of an element can be
// taken only from a reader. Just the first element under the root is kept; a behaviour that writes
// none leaves the data empty.
ObjectScriptManager::KeptScript ObjectScriptManager::KeptFrom(IObjectBehaviour& behaviour) {
  KeptScript kept;
  kept.enabled = behaviour.enabled;
  Serializer writer;
  writer.BeginRoot("Behaviour");
  behaviour.Serialize(writer);
  Serializer reader;
  if (reader.LoadText(writer.SaveText())) {
    reader.EnterFirstChild();
    if (!reader.AtEnd()) kept.dataXml = reader.CurrentElementXml();
  }
  return kept;
}

// Runs between AddAttachedScripts and ReleaseBehaviours: the new behaviours must exist already and
// the old ones must not be deleted yet. A script with no old namesake keeps its initial values.
void ObjectScriptManager::TransferState() {
  for (auto& [scriptName, behaviour] : mLive) {
    auto old = mPreviousGeneration.find(scriptName);
    if (old != mPreviousGeneration.end()) CopyBehaviourState(*old->second, *behaviour);
  }
}

// The older generation is emptied before the swap, which leaves the live map empty and ready for
// the new module's behaviours.
void ObjectScriptManager::RetireLiveBehaviours() {
  DeleteAll(mPreviousGeneration);
  mPreviousGeneration.swap(mLive);
}

// During a reload only the retired generation goes, and the new live behaviours and the attached
// names stay. Otherwise all live behaviours go and the attached names are rebuilt, so that
// AddAttachedScripts can make them again: live "Door" and "Lamp" with kept "Key" give "Door",
// "Key", "Lamp".
void ObjectScriptManager::ReleaseBehaviours() {
  if (gGameLogic && gGameLogic->IsReloading()) {
    DeleteAll(mPreviousGeneration);
    return;
  }
  std::vector<std::string> names;
  for (auto& [scriptName, behaviour] : mLive) {
    delete behaviour;
    names.push_back(scriptName);
  }
  mLive.clear();
  // Scripts kept from the file stay attached too, in name order with the others.
  for (const auto& [scriptName, kept] : mKept) names.push_back(scriptName);
  std::sort(names.begin(), names.end());
  mAttachedNames = names;
}

void ObjectScriptManager::Initialize() {
  LogLine("Add Manager");
  LogLine("init manager");
}

// Scripts in name order: the live ones and those kept from the file because the module could
// not make them, each with its flag and data.
void ObjectScriptManager::Serialize(Serializer& serializer) {
  std::vector<std::string> names, actives;
  for (auto& [scriptName, behaviour] : mLive) names.push_back(scriptName);
  for (const auto& [scriptName, kept] : mKept) names.push_back(scriptName);
  std::sort(names.begin(), names.end());
  for (const std::string& scriptName : names) {
    auto live = mLive.find(scriptName);
    const bool enabled = live != mLive.end() ? live->second->enabled : mKept[scriptName].enabled;
    actives.push_back(enabled ? "1" : "0");
  }
  serializer.WriteStringList("ScriptNames", names);
  serializer.WriteStringList("Actives", actives);
  for (const std::string& scriptName : names) {
    auto live = mLive.find(scriptName);
    if (live != mLive.end()) live->second->Serialize(serializer);
    else if (!mKept[scriptName].dataXml.empty()) serializer.WriteRawElement(mKept[scriptName].dataXml);
  }
}

// Reads in the order Serialize writes: names, flags, then the data elements. The behaviours are
// made first because the flags and data need somewhere to go.
void ObjectScriptManager::Deserialize(Serializer& serializer) {
  std::vector<std::string> names, flags;
  serializer.ReadStringList(names);
  serializer.NextSibling();
  for (const std::string& scriptName : names)
    if (!AddScript(scriptName)) mKept[scriptName] = KeptScript{};
  mAttachedNames = names;
  serializer.ReadStringList(flags);
  serializer.NextSibling();
  // Flags pair with the names as they were read.
  for (size_t i = 0; i < names.size(); ++i) {
    // A missing flag counts as enabled: three names with the flags "1" and "0" give on, off, on.
    const bool enabled = i < flags.size() ? flags[i] == "1" : true;
    if (IObjectBehaviour* behaviour = GetBehaviour(names[i])) behaviour->enabled = enabled;
    else if (mKept.count(names[i])) mKept[names[i]].enabled = enabled;
  }
  // Data is matched by element name, not by position, so a behaviour must write its element under
  // its script name to get it back. Elements that match no script are passed over.
  for (; !serializer.AtEnd(); serializer.NextSibling()) {
    const std::string element = serializer.CurrentName();
    if (IObjectBehaviour* behaviour = GetBehaviour(element)) {
      // The behaviour reads its own element; the cursor is put back on it afterwards.
      const size_t depth = serializer.Depth();
      behaviour->Deserialize(serializer);
      while (serializer.Depth() > depth) serializer.PopCursor();
    } else if (mKept.count(element)) {
      mKept[element].dataXml = serializer.CurrentElementXml();
    }
  }
}

void ObjectScriptManager::Inspect() {
  std::vector<std::string> choices = gGameLogic ? gGameLogic->ScriptNames() : std::vector<std::string>{};
  // Sorting through reverse iterators puts the list in descending order, so row 0 is the last name
  // alphabetically.
  std::sort(choices.rbegin(), choices.rend());
  auto itemGetter = [](void* data, int index, const char** text) {
    *text = (*static_cast<std::vector<std::string>*>(data))[size_t(index)].c_str();
    return true;
  };
  ImGui::Combo("##ScriptsDropDown", &mScriptChoice, itemGetter, &choices, int(choices.size()));
  ImGui::SameLine();
  if (ImGui::Button("Add Script")) {
    if (mScriptChoice >= 0 && size_t(mScriptChoice) < choices.size()) AddScript(choices[size_t(mScriptChoice)]);
    mScriptChoice = 0;
  }
  // Working on a copy keeps the chosen row and its name valid for the delete button below, even if
  // the behaviour's own inspector changes the attached list.
  std::vector<std::string> attached = mAttachedNames;
  ImGui::Combo("##AttachedScriptsDropDown", &mAttachedChoice, itemGetter, &attached, int(attached.size()));
  const bool validRow = mAttachedChoice >= 0 && size_t(mAttachedChoice) < attached.size();
  if (validRow && gGameLogic && !gGameLogic->IsReloading())
    if (IObjectBehaviour* behaviour = GetBehaviour(attached[size_t(mAttachedChoice)]))
      behaviour->Inspect(&gGameLogic->mImGuiHelper);
  if (ImGui::Button("Delete Script")) {
    if (validRow) RemoveScript(attached[size_t(mAttachedChoice)]);
    mAttachedChoice = 0;
  }
}

}  // namespace Framework
