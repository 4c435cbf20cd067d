#include "TitleText.h"

namespace Script {

REFLECT_STRUCT_BEGIN(TitleText)
REFLECT_STRUCT_MEMBER(text)
REFLECT_STRUCT_MEMBER(font)
REFLECT_STRUCT_MEMBER(x)
REFLECT_STRUCT_MEMBER(y)
REFLECT_STRUCT_MEMBER(scale)
REFLECT_STRUCT_END()

namespace {
const gmath::vec3 kTitleColour{1.0f, 0.95f, 0.8f};
}  // namespace

TitleText::TitleText() {
  name = "TitleText";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

// Screen text lasts one frame, so it is queued again every frame.
void TitleText::Update(float) {
  if (gUI) gUI->DrawText(text, font, x, y, scale, kTitleColour);
}

void TitleText::Serialize(Framework::Serializer& serializer) {
  serializer.BeginElement("TitleText");
  serializer.WriteString("Text", text);
  serializer.WriteString("Font", font);
  serializer.EndElement();
}

// The cursor stands on this behaviour's element and is left there.
void TitleText::Deserialize(Framework::Serializer& serializer) {
  serializer.EnterFirstChild();
  if (!serializer.AtEnd()) serializer.ReadString(text);
  if (!serializer.AtEnd()) serializer.ReadString(font);
  serializer.PopCursor();
}

}  // namespace Script
