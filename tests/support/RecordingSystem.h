/*
 * Records the calls a system receives, so a test can check their order, also across several
 * systems that share one journal. Update also keeps its dt and SendMessage the message's id, and
 * two optional callbacks let a test act from inside Update and LevelStart.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/System.h"

namespace OrxTest {

// A system that writes "<name>.<operation>" into a shared journal for every call it gets.
class RecordingSystem final : public Framework::System {
 public:
  RecordingSystem(std::string name, std::vector<std::string>& journal) : mName(std::move(name)), mJournal(journal) {}
  void Update(float dt) override {
    mJournal.push_back(mName + ".Update");
    mFrameTimes.push_back(dt);
    // Runs after the entry and dt are stored, so the callback already finds this update in the
    // journal.
    if (onUpdate) onUpdate();
  }
  void Initialize() override { mJournal.push_back(mName + ".Initialize"); }
  void LateInitialize() override { mJournal.push_back(mName + ".LateInitialize"); }
  void LevelStart() override {
    mJournal.push_back(mName + ".LevelStart");
    if (onLevelStart) onLevelStart();
  }
  void LevelExit() override { mJournal.push_back(mName + ".LevelExit"); }
  void LevelClear() override { mJournal.push_back(mName + ".LevelClear"); }
  std::string GetName() override { return mName; }
  void SendMessage(Framework::Message* message) override {
    mJournal.push_back(mName + ".SendMessage");
    mMessages.push_back(message->mMessageId);
  }
  void Shutdown() override { mJournal.push_back(mName + ".Shutdown"); }
  // Destruction is journalled too, so the journal must outlive this object.
  ~RecordingSystem() override { mJournal.push_back(mName + ".Delete"); }

  std::function<void()> onUpdate;
  std::function<void()> onLevelStart;
  std::vector<float> mFrameTimes;
  std::vector<int> mMessages;

 private:
  std::string mName;
  std::vector<std::string>& mJournal;
};

}  // namespace OrxTest
