#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// Writes a line of screen text every frame: the game's title on the splash screen.
struct TitleText : public ObjectBehaviour {
  REFLECT(TitleText);
  TitleText* CreateInstance() override { return new TitleText(); }
  TitleText();

  void Update(float dt) override;
  void Serialize(Framework::Serializer& serializer) override;
  void Deserialize(Framework::Serializer& serializer) override;

  std::string text = "ORX Engine";
  std::string font = "Title";
  float x = 0.04f;  // fractions of the window, from the bottom-left
  float y = 0.9f;
  float scale = 1.0f;
};

}  // namespace Script
