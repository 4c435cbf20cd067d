#include "support/CapturedLog.h"

#include <regex>
#include <sstream>

namespace OrxTest {

CapturedLog::CapturedLog() : mPrevious(Framework::gLogger) {
  mDocuments = std::make_unique<ScopedEnvironment>("XDG_DOCUMENTS_DIR", mFolder.Path());
  mLogger.SetCopyOnClose(false);
  mLogger.Open();
  Framework::gLogger = &mLogger;
}

CapturedLog::~CapturedLog() { Framework::gLogger = mPrevious; }

std::string CapturedLog::Text() const {
  mLogger.FlushRepeats();
  return ReadWholeFile(mLogger.Path());
}

int CountLoggedCopies(const std::string& logText, const std::string& text) {
  std::istringstream lines(logText);
  const std::regex countSuffix(R"( \(repeated (\d+) times?\)$)");
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(text) == std::string::npos) continue;
    std::smatch repeats;
    count += std::regex_search(line, repeats, countSuffix) ? std::stoi(repeats[1]) : 1;
  }
  return count;
}

int CapturedLog::CountLinesWith(const std::string& text) const { return CountLoggedCopies(Text(), text); }

}  // namespace OrxTest
