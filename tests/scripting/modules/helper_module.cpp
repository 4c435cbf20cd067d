// A script module for the helper tests: it keeps the interfaces the engine binds and calls any
// slot of them on request (CallFactorySlot, CallRaycasterSlot, CallUISlot), and has a Counter
// behaviour and an Inspected behaviour whose inspector uses every ImGui slot.
#include <string>
#include <vector>

#include "HelperProbe.h"
#include "scripting/IFactory.h"
#include "scripting/IImGuiHelper.h"
#include "scripting/IRaycaster.h"
#include "scripting/IUIHelper.h"
#include "scripting/ScriptBehaviour.h"
#include "scripting/ScriptExports.h"

// C linkage keeps each function under its plain name, which is what a lookup in a loaded module
// needs. Default visibility keeps it exported even if the module is built with hidden symbols.
#define ORX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Borrowed pointers: the Bind functions below set them, CloseApplication clears them, and nothing
// here deletes them. Null means not bound, which the slot callers report through
// HelperProbe::bound.
Framework::IFactory* gFactory = nullptr;
Framework::IRaycaster* gRaycaster = nullptr;
Framework::IUIHelper* gUI = nullptr;

class Counter : public Script::Behaviour {
 public:
  // A counter can be read by a test only if it is reflected here, under the name the test asks
  // for.
  Counter() {
    Reflect("count", count);
    Reflect("updates", updates);
    Reflect("alwaysUpdates", alwaysUpdates);
    Reflect("initializes", initializes);
    Reflect("starts", starts);
  }
  void Initialize() override { ++initializes; }
  void Start() override { ++starts; }
  void Update(float) override { ++updates; }
  void AlwaysUpdate(float) override { ++alwaysUpdates; }

  int count = 0, updates = 0, alwaysUpdates = 0, initializes = 0, starts = 0;
};

class Inspected : public Script::Behaviour {
 public:
  // offset and inspectedWith are not reflected, so they cannot be reached by name as the other
  // four can.
  Inspected() {
    Reflect("label", label);
    Reflect("whole", whole);
    Reflect("fraction", fraction);
    Reflect("toggle", toggle);
  }
  void Inspect(Framework::IImGuiHelper* helper) override {
    // Stored ahead of the null test, so a call without a helper replaces the pointer of an earlier
    // call.
    inspectedWith = helper;
    if (!helper) return;
    helper->DragInt("Whole", whole);
    helper->SameLine();
    helper->DragFloat("Fraction", fraction);
    helper->DragFloat3("Offset", offset);
    helper->Text("%d %s", label);
    helper->InputText("Label", label);
    helper->Checkbox("Toggle", toggle);
  }

  std::string label;
  int whole = 3;
  float fraction = 0.5f;
  float offset[3] = {1.0f, 2.0f, 3.0f};
  bool toggle = true;
  Framework::IImGuiHelper* inspectedWith = nullptr;
};

}  // namespace

// Calls one method of the bound factory, with arguments from the probe and the result written back
// to it. bound ends up true only if the factory is there and the slot number is known. A slot
// writes just its own result field, so a reused probe still holds the results of earlier calls.
ORX_EXPORT void CallFactorySlot(int slot, HelperProbe& p) {
  Framework::IFactory* f = gFactory;
  p.bound = f != nullptr;
  if (!f) return;
  // The numbers follow the order of the interface, so a method added in the middle of it shifts
  // the cases after it.
  switch (slot) {
    case 1: f->SetMasterVolume(p.number); break;
    case 2: p.numberResult = f->GetMasterVolume(); break;
    case 3: p.flagResult = f->IsPaused(); break;
    case 4: f->PlayVideo(p.text); break;
    case 5: f->StopVideo(); break;
    case 6: f->PauseVideo(); break;
    case 7: f->ResumeVideo(); break;
    case 8: f->SetVideoTime(p.seconds); break;
    case 9: p.secondsResult = f->GetVideoTime(); break;
    case 10: p.flagResult = f->IsVideoPlaying(); break;
    case 11: p.textResult = f->GetVideoName(); break;
    case 12: f->SetShadowFocus(p.from); break;
    case 13: f->SetPause(p.flag); break;
    case 14: f->SetInt(p.text, p.integer); break;
    case 15: p.integerResult = f->GetInt(p.text); break;
    case 16: f->SetBool(p.text, p.flag); break;
    case 17: p.flagResult = f->GetBool(p.text); break;
    case 18: f->SetFloat(p.text, p.number); break;
    case 19: p.numberResult = f->GetFloat(p.text); break;
    // The value to store travels in textResult, as text already holds the key. Slot 21 with the
    // same probe then writes what it reads over it.
    case 20: f->SetString(p.text, p.textResult); break;
    case 21: p.textResult = f->GetString(p.text); break;
    case 22: p.objectResult = f->FindObject(p.text); break;
    case 23: p.objectsResult = f->FindObjects(p.text); break;
    case 24: p.objectResult = f->CloneObject(p.object); break;
    case 25: f->DestroyObject(p.object); break;
    case 26: p.pointerResult = f->GetDeltaTimePointer(); break;
    case 27: f->SetNextState(p.integer); break;
    case 28: p.integerResult = f->GetGameState(); break;
    case 29: p.objectResult = f->CreateFromArchetype(p.text); break;
    default: p.bound = false;
  }
}

// Works like CallFactorySlot, on the interface that BindDebugger stored.
ORX_EXPORT void CallRaycasterSlot(int slot, HelperProbe& p) {
  Framework::IRaycaster* r = gRaycaster;
  p.bound = r != nullptr;
  if (!r) return;
  switch (slot) {
    case 1: p.objectResult = r->RayCastFind(p.from, p.to, p.text); break;
    case 2: p.objectsResult = r->RayCastAll(p.from, p.to); break;
    case 3: r->PrintInt(p.integer); break;
    case 4: r->Print(p.text.c_str()); break;
    case 5: r->PrintBool(p.flag); break;
    case 6: r->PrintFloat(p.number); break;
    case 7: r->PrintVec3(p.from); break;
    case 8: r->PrintVec4(p.colour); break;
    case 9: r->PrintMat3(p.rotation); break;
    case 10: r->PrintMat4(p.matrix); break;
    // Takes the first three of the probe's bytes; DrawSphere below takes all four.
    case 11: r->DrawArrow(p.from, p.to, p.number, p.bytes[0], p.bytes[1], p.bytes[2]); break;
    case 12: r->DrawSphere(p.from, p.number, p.bytes[0], p.bytes[1], p.bytes[2], p.bytes[3]); break;
    default: p.bound = false;
  }
}

// Works like the other two callers. The probe's vectors are passed by position, so what from, to
// and third mean depends on the slot.
ORX_EXPORT void CallUISlot(int slot, HelperProbe& p) {
  Framework::IUIHelper* u = gUI;
  p.bound = u != nullptr;
  if (!u) return;
  switch (slot) {
    case 1: u->DrawRotatedModel(p.text, p.from, p.to, p.rotation, p.third); break;
    case 2: u->DrawModel(p.text, p.from, p.to, p.third); break;
    // textResult is an input here too, as the second text, and only x and y of from are used.
    case 3: u->DrawText(p.text, p.textResult, p.from.x, p.from.y, p.number, p.third); break;
    case 4: u->AddPoint(p.from); break;
    case 5: u->DrawImage(p.text, p.from, p.size, p.number, p.colour); break;
    case 6: u->SetGamma(p.number); break;
    case 7: p.numberResult = u->GetGamma(); break;
    default: p.bound = false;
  }
}

// These names must match the ones AddScript compares with, or the engine would be offered a script
// it cannot get.
ORX_EXPORT void BindScript(std::vector<std::string>& names) {
  names.push_back("Counter");
  names.push_back("Inspected");
}
// This and the other empty functions have to stay: a module that lacks an expected export is
// refused when it is loaded.
ORX_EXPORT void UnBindScipt() {}
ORX_EXPORT void CreateInput(Framework::IInput*, Framework::IGPInput*) {}
// Keeps no pointer to what it makes, so the behaviour is the caller's from here on. The name is
// set here because the constructors do not set it; an unknown name gives null.
ORX_EXPORT Framework::IObjectBehaviour* AddScript(const std::string& scriptName) {
  Framework::IObjectBehaviour* behaviour = nullptr;
  if (scriptName == "Counter") behaviour = new Counter();
  if (scriptName == "Inspected") behaviour = new Inspected();
  if (behaviour) behaviour->name = scriptName;
  return behaviour;
}
// After this a slot call reports bound as false and does not touch an interface that may be gone.
ORX_EXPORT void CloseApplication() {
  gFactory = nullptr;
  gRaycaster = nullptr;
  gUI = nullptr;
}
ORX_EXPORT void BindDebugger(Framework::IRaycaster* raycaster) { gRaycaster = raycaster; }
ORX_EXPORT void Unload() {}
ORX_EXPORT void BindUI(Framework::IUIHelper* ui) { gUI = ui; }
ORX_EXPORT void BindFactory(Framework::IFactory* factory) { gFactory = factory; }
ORX_EXPORT void UpdateDialogSystem() {}
// The constant is fixed when the module is compiled, so an engine built with another value can
// tell the two apart and refuse the module.
ORX_EXPORT uint32_t ScriptAbiVersion() { return kScriptAbiVersion; }
