/*
 * These tests run the session logger against a scratch home folder and read the files it leaves
 * behind. Opening creates a log under Documents/ORXEngine, each line takes its number from a
 * global counter, and closing copies the log to LatestLog.txt in the working folder. When the log
 * cannot be opened, the later calls must do nothing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "core/Logger.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

class SessionLog : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(mScratch / "home");
    fs::create_directories(mScratch / "work");
  }
  // Call this only after a successful Open, since the iterator throws if the folder does not
  // exist. The order of the entries is unspecified.
  std::vector<fs::path> LogFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(mScratch / "home/Documents/ORXEngine")) files.push_back(entry.path());
    return files;
  }
  // Declared first because the members below build their paths from it; it is also destroyed last,
  // after they are gone.
  OrxTest::ScratchFolder mScratch;
  OrxTest::ScopedEnvironment mHome{"HOME", mScratch / "home"};
  OrxTest::ScopedEnvironment mDocuments{"XDG_DOCUMENTS_DIR", ""};
  OrxTest::ScopedWorkingFolder mWorkingFolder{mScratch / "work"};
};

TEST_F(SessionLog, FileNameIsTheTimeStampWithDashes) {
  EXPECT_EQ(Framework::LogFileNameFor("Wed Apr 10 12:34:56 2019"), "Wed Apr 10 12-34-56 2019.log");
  // A one-digit day may be padded with a space, which is why the pattern accepts either there.
  EXPECT_TRUE(std::regex_match(Framework::GetTimeStamp(), std::regex(R"(\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4})")));
}

TEST_F(SessionLog, BannerThenNumberedLinesAndACopyAtClose) {
  // The counter is shared by the whole process, so it is reset to make the first line #00001.
  Framework::gLogLineCounter = 0;
  {
    // The inner scope matters: leaving it destroys the logger, which closes the file and makes the
    // copy before the checks read them.
    Framework::Logger log;
    ASSERT_TRUE(log.Open());
    log.WriteLine("first");
    log.WriteLine("second");
  }
  const std::vector<fs::path> files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string text = OrxTest::ReadWholeFile(files[0]);
  const std::regex expected(
      "=========================== \\[START SESSION\\] ===========================\n"
      "#00001 < [^\n]{24} : first\n#00002 < [^\n]{24} : second\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
  EXPECT_EQ(OrxTest::ReadWholeFile(mScratch / "work/LatestLog.txt"), text);
}

TEST_F(SessionLog, CountersPastFiveDigitsShowEveryDigit) {
  // Five digits is a minimum width, not a limit, so 123457 must not be cut.
  Framework::gLogLineCounter = 123456;
  EXPECT_EQ(Framework::NextLogLinePrefix().substr(0, 10), "#123457 < ");
}

TEST_F(SessionLog, TwoRunsInOneSecondKeepBothLogs) {
  Framework::Logger first, second;
  ASSERT_TRUE(first.Open());
  first.WriteLine("run one");
  // Opened while the first log is still open and most likely within the same second, so a name
  // built from the time alone would collide.
  ASSERT_TRUE(second.Open());
  second.WriteLine("run two");
  first.Close();
  second.Close();
  const std::vector<fs::path> files = LogFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0], files[1]);
  // Joined because either run may come first in the listing.
  std::string joined = OrxTest::ReadWholeFile(files[0]) + OrxTest::ReadWholeFile(files[1]);
  EXPECT_NE(joined.find("run one"), std::string::npos);
  EXPECT_NE(joined.find("run two"), std::string::npos);
}

TEST_F(SessionLog, UnwritableDocumentsFolderDisablesTheLogWithoutFailingTheRun) {
  if (geteuid() == 0) {
    // root writes anywhere; a path under a regular file cannot be a folder for anyone.
    OrxTest::WriteWholeFile(mScratch / "home/Documents", "not a folder");
  } else {
    fs::create_directories(mScratch / "home/Documents");
    // Mode 0500 lets the owner list and enter the folder but not create anything in it.
    chmod((mScratch / "home/Documents").c_str(), 0500);
  }
  Framework::Logger log;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(log.Open());
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_NE(stderrText.find("Logging Disabled."), std::string::npos);
  // After a failed Open, writing and closing must be harmless and must not produce the copy
  // either.
  log.WriteLine("goes nowhere");
  log.Close();
  EXPECT_FALSE(fs::exists(mScratch / "work/LatestLog.txt"));
}

}  // namespace
