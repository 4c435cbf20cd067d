#pragma once
#include <memory>
#include <string>

#include "core/Logger.h"
#include "support/TestFolders.h"

namespace OrxTest {

// How many copies of lines that contain the text a log's text holds (a repeat count line
// "... (repeated N times)" stands for its N copies).
int CountLoggedCopies(const std::string& logText, const std::string& text);

// A session log in a scratch Documents folder, installed as the run's log while it lives.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  // Everything written so far, the pending repeat counts included.
  std::string Text() const;
  // How many copies of lines that contain the text were logged (a repeat count stands for its
  // copies).
  int CountLinesWith(const std::string& text) const;

 private:
  ScratchFolder mFolder;
  std::unique_ptr<ScopedEnvironment> mDocuments;
  mutable Framework::Logger mLogger;
  Framework::Logger* mPrevious;
};

}  // namespace OrxTest
