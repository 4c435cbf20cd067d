#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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
  // Closes the file and copies it to LatestLog.txt in the working folder.
  void Close();

  // "#00042 < Wed Apr 10 12:34:56 2019 : " then the message and a line end.
  void WriteLine(std::string_view message);

  // Whether Close leaves the LatestLog.txt copy (tests that log into scratch folders turn it off).
  void SetCopyOnClose(bool copy) { mCopyOnClose = copy; }
  bool IsOpen() const { return mFile != nullptr; }
  const std::string& Path() const { return mPath; }

 private:
  std::FILE* mFile = nullptr;
  std::string mPath;
  bool mCopyOnClose = true;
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
// printf-style form of LogLine.
void LogLinef(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Framework
