#pragma once
// A whole engine without a window in the editor state, for the editor's panels: keys go through
// the window procedure and the input system; Dear ImGui builds its frames but draws nothing.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameSession.h"
#include "core/CoreEngine.h"
#include "core/Profiler.h"
#include "core/ResourceIndex.h"
#include "core/WindowSystem.h"
#include "editor/LevelEditor.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "objects/Transform.h"
#include "platform/Clock.h"
#include "platform/MessageCodes.h"
#include "platform/VirtualKeys.h"
#include "support/ConsoleRows.h"
#include "support/TestFolders.h"

namespace OrxTest {

class EditorEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"Resources/LevelData", "Resources/Archetype"})
      std::filesystem::create_directories(mScratch / folder);
    mFolder = std::make_unique<ScopedWorkingFolder>(mScratch.Path());
    mEngine = std::make_unique<Framework::CoreEngine>(mClock);
    Framework::gCoreEngine = mEngine.get();
    Framework::AddEngineSystems(*mEngine, nullptr, nullptr);
    mEngine->mLevelLoader = Framework::LoadLevel;
    mEngine->mFirstState = Framework::kStateEditor;
    Framework::ScanResources();
    mEngine->InitializeSystems();
    mEditor = mEngine->GetSystem<Framework::LevelEditor>(Framework::kLevelEditor);
    mWindow = mEngine->GetSystem<Framework::WindowSystem>(Framework::kWindowSystem);
    // The console's repeat counting follows the engine's clock, so a test decides what repeats.
    mEditor->mConsole.SetClock(mClock);
    ImGui::GetIO().IniFilename = nullptr;
    Frames(2);
  }
  void TearDown() override {
    mEngine->Shutdown();
    mEngine->DestroySystems();
    mEngine.reset();
    Framework::gCoreEngine = nullptr;
    Framework::ResetProfiler();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) mEngine->Step();
  }
  void Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
    mWindow->WindowProcedure(message, wParam, lParam);
  }
  // A key pressed for one frame and released in the next, with the modifier held around it.
  void Press(int key, int modifier = 0) {
    if (modifier) Send(Platform::WM_KEYDOWN, uint64_t(modifier));
    Send(Platform::WM_KEYDOWN, uint64_t(key));
    Frames(1);
    Send(Platform::WM_KEYUP, uint64_t(key));
    if (modifier) Send(Platform::WM_KEYUP, uint64_t(modifier));
    Frames(1);
  }

  // Characters typed into the widget that has the keyboard, then a frame.
  void Type(const std::string& text) {
    for (char c : text) Send(Platform::WM_CHAR, uint64_t(static_cast<unsigned char>(c)));
    Frames(1);
  }
  // The cursor moves there, the left button goes down and up, frames between as a person would.
  void Click(float x, float y) {
    const int64_t at = Platform::PackLowHigh(int(x), int(y));
    Send(Platform::WM_MOUSEMOVE, 0, at);
    Frames(2);
    Send(Platform::WM_LBUTTONDOWN, 0, at);
    Frames(1);
    Send(Platform::WM_LBUTTONUP, 0, at);
    Frames(2);
  }

  Framework::Composition* MakeObject(const std::string& name, const gmath::vec3& at = {}) {
    Framework::Composition* object = Framework::gFactory->FindObject(Framework::gFactory->CreateObject());
    object->SetName(name);
    object->GetTransform()->Translation = at;
    return object;
  }
  int32_t PositionOf(const Framework::Composition* object) const {
    const auto& objects = Framework::gFactory->mObjects.Objects();
    return int32_t(std::find(objects.begin(), objects.end(), object) - objects.begin());
  }
  void Select(const std::vector<Framework::Composition*>& objects) {
    mEditor->mSelection.clear();
    for (const Framework::Composition* object : objects) mEditor->mSelection.push_back(PositionOf(object));
  }
  const std::vector<std::string>& Lines() const { return mEditor->mConsole.Items(); }
  size_t CountLinesStartingWith(const std::string& text) const {
    return CountConsoleLinesStartingWith(Lines(), text);
  }

  ScratchFolder mScratch;
  std::unique_ptr<ScopedWorkingFolder> mFolder;
  Platform::ManualClock mClock{1'000'000'000};
  std::unique_ptr<Framework::CoreEngine> mEngine;
  Framework::LevelEditor* mEditor = nullptr;
  Framework::WindowSystem* mWindow = nullptr;
};

}  // namespace OrxTest
