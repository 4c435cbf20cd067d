#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/RepeatedLines.h"
#include "platform/Clock.h"

// The session log: one numbered, time-stamped line per event, in a new file under
// <Documents>/ORXEngine/, copied to LatestLog.txt in the working folder when it closes.
namespace Framework {

inline constexpr const char* kLogBanner =
    "=========================== [START SESSION] ===========================";

class Logger {
 public:
  Logger() = default;
  ~Logger();  // Close()
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Creates the log folder and a new file named by the current time; on failure prints one
  // line on stderr and the run goes on without a log.
  bool Open();
  // Writes the pending repeat counts, closes the file and copies it to LatestLog.txt in the
  // working folder.
  void Close();

  // "#00042 < Wed Apr 10 12:34:56 2019 : " then the message and a line end; a message identical
  // to one written in the last second is counted instead (see RepeatedLineFilter).
  void WriteLine(std::string_view message);
  // Writes the repeat counts whose second has passed (the engine calls it once a frame).
  void FlushDueRepeats();
  // Writes every pending repeat count.
  void FlushRepeats();
  // The time source of the repeat window (the steady clock unless a test sets one).
  void SetClock(Platform::Clock& clock) { mClock = &clock; }

  // Whether Close leaves the LatestLog.txt copy (tests that log into scratch folders turn it off).
  void SetCopyOnClose(bool copy) { mCopyOnClose = copy; }
  bool IsOpen() const { return mFile != nullptr; }
  const std::string& Path() const { return mPath; }

 private:
  void WriteNumbered(std::string_view message);

  std::FILE* mFile = nullptr;
  std::string mPath;
  bool mCopyOnClose = true;
  Platform::Clock* mClock = &Platform::SystemSteadyClock();
  RepeatedLineFilter mRepeats;
};

// The one log of the run; null until the program opens one (then lines go nowhere).
extern Logger* gLogger;
extern uint64_t gLogLineCounter;

// The local time as "Wed Apr 10 12:34:56 2019".
std::string GetTimeStamp();
// The log file name for a time stamp: ':' becomes '-', then ".log".
std::string LogFileNameFor(const std::string& timeStamp);
// "#%05llu < <time> : " for the next line number (increments the counter).
std::string NextLogLinePrefix();

// Writes one log line to gLogger when there is one.
void LogLine(std::string_view message);
// The run's log writes the repeat counts that are due; nothing without a log.
void FlushDueLogRepeats();
// printf-style form of LogLine.
void LogLinef(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Framework
