/*
 * Lines from the free functions go to gLogger and through the repeat filter, which calls back into
 * WriteNumbered for whatever is to be written. WriteNumbered adds number and time and flushes
 * after each line. Open has to succeed before text reaches a file, and Close writes the pending
 * counts while the file is still open. The line counter is shared by the whole program.
 */
#include "core/Logger.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/Paths.h"

namespace Framework {

Logger* gLogger = nullptr;
uint64_t gLogLineCounter = 0;

namespace {

constexpr const char* kLogFolderName = "ORXEngine";
constexpr const char* kLatestLogName = "LatestLog.txt";
constexpr int kMaxNameSuffix = 1000;

// Opens a new file for writing; never opens one that exists, so another run's log survives.
std::FILE* CreateNewFile(const std::string& path) { return std::fopen(path.c_str(), "wx"); }

}  // namespace

std::string GetTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64] = {};
  // %e pads the day with a space, so the text keeps its width for one-digit days.
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
  return text;
}

std::string LogFileNameFor(const std::string& timeStamp) {
  std::string name = timeStamp;
  std::replace(name.begin(), name.end(), ':', '-');
  return name + ".log";
}

std::string NextLogLinePrefix() {
  ++gLogLineCounter;
  char number[32];
  std::snprintf(number, sizeof number, "#%05" PRIu64 " < ", gLogLineCounter);
  return std::string(number) + GetTimeStamp() + " : ";
}

Logger::~Logger() { Close(); }

bool Logger::Open() {
  namespace fs = std::filesystem;
  const std::string documents = Platform::DocumentsFolder();
  const fs::path folder = fs::path(documents) / kLogFolderName;
  std::error_code error;
  // The error_code form does not throw, and a folder that already exists is no error.
  if (!documents.empty()) fs::create_directories(folder, error);

  const std::string baseName = LogFileNameFor(GetTimeStamp());
  if (!documents.empty() && !error) {
    for (int suffix = 0; suffix < kMaxNameSuffix && !mFile; ++suffix) {
      std::string name = baseName;
      // Inserts before the four characters of ".log", so the second try ends in " (1).log".
      if (suffix > 0) name.insert(name.size() - 4, " (" + std::to_string(suffix) + ")");
      const std::string candidate = (folder / name).string();
      // Only a name that is already taken leads to the next suffix; any other failure ends the
      // search.
      mFile = CreateNewFile(candidate);
      if (mFile) mPath = candidate;
      else if (errno != EEXIST) break;
    }
  }
  if (!mFile) {
    std::fprintf(stderr, "Logging Disabled. May not have permission to read / write or file is locked. (%s)\n",
                 folder.string().c_str());
    return false;
  }
  std::fprintf(mFile, "%s\n", kLogBanner);
  std::fflush(mFile);
  return true;
}

void Logger::Close() {
  if (!mFile) return;
  // Must come before fclose, since WriteNumbered drops the text once mFile is null. A second Close
  // returns above, so the destructor can follow an explicit Close.
  FlushRepeats();
  std::fclose(mFile);
  mFile = nullptr;
  if (!mCopyOnClose) return;
  std::error_code error;
  std::filesystem::copy_file(mPath, kLatestLogName, std::filesystem::copy_options::overwrite_existing, error);
  if (error) std::fprintf(stderr, "Could not copy the session log to %s: %s\n", kLatestLogName, error.message().c_str());
}

void Logger::WriteLine(std::string_view message) {
  mRepeats.Add(message, mClock->NowNanoseconds(), [this](std::string_view line) { WriteNumbered(line); });
}

void Logger::FlushDueRepeats() {
  mRepeats.FlushDue(mClock->NowNanoseconds(), [this](std::string_view line) { WriteNumbered(line); });
}

void Logger::FlushRepeats() {
  mRepeats.FlushAll([this](std::string_view line) { WriteNumbered(line); });
}

void Logger::WriteNumbered(std::string_view message) {
  // Taken before the file check, so numbers advance even without a file; a copy that the filter
  // only counts takes no number.
  const std::string prefix = NextLogLinePrefix();
  if (!mFile) return;
  std::fwrite(prefix.data(), 1, prefix.size(), mFile);
  std::fwrite(message.data(), 1, message.size(), mFile);
  std::fputc('\n', mFile);
  std::fflush(mFile);
}

void LogLine(std::string_view message) {
  if (gLogger) gLogger->WriteLine(message);
  else NextLogLinePrefix();
}

void FlushDueLogRepeats() {
  if (gLogger) gLogger->FlushDueRepeats();
}

void LogLinef(const char* format, ...) {
  // Longer messages are cut to 1023 characters plus the terminating null.
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  LogLine(text);
}

}  // namespace Framework
