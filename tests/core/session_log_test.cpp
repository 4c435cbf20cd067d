/*
 * Checks the session log against real files: its name, its numbered lines, the copy made at close,
 * a log that cannot open, and the counting of repeated lines. The fixture points the home and
 * working folders into a scratch folder; tests write through a Logger, close it and compare the
 * text on disk. The repeat tests add a clock set by hand, so no test waits for real time. The line
 * counter is a global that outlives a test, so the tests that check numbers set it first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "platform/Clock.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

class SessionLog : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(mScratch / "home");
    fs::create_directories(mScratch / "work");
  }
  // Call this after a log has opened: the iterator throws if the folder is missing. The order of
  // the files is unspecified.
  std::vector<fs::path> LogFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(mScratch / "home/Documents/ORXEngine")) files.push_back(entry.path());
    return files;
  }
  // Must stay the first member, because the initialisers below build their paths from it.
  OrxTest::ScratchFolder mScratch;
  OrxTest::ScopedEnvironment mHome{"HOME", mScratch / "home"};
  OrxTest::ScopedEnvironment mDocuments{"XDG_DOCUMENTS_DIR", ""};
  OrxTest::ScopedWorkingFolder mWorkingFolder{mScratch / "work"};
};

TEST_F(SessionLog, FileNameIsTheTimeStampWithDashes) {
  EXPECT_EQ(Framework::LogFileNameFor("Wed Apr 10 12:34:56 2019"), "Wed Apr 10 12-34-56 2019.log");
  // A day below 10 is padded with a blank, hence [ \d]\d. The stamp is 24 characters long, the
  // width the banner test expects.
  EXPECT_TRUE(std::regex_match(Framework::GetTimeStamp(), std::regex(R"(\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4})")));
}

TEST_F(SessionLog, BannerThenNumberedLinesAndACopyAtClose) {
  Framework::gLogLineCounter = 0;
  {
    // There is no Close call: the end of the block destroys the logger, and that must finish the
    // file and make the copy.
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
  Framework::gLogLineCounter = 123456;
  // Ten characters are the #, six digits and " < ", so a counter cut to five digits would show
  // here.
  EXPECT_EQ(Framework::NextLogLinePrefix().substr(0, 10), "#123457 < ");
}

// The stamp counts whole seconds, so two logs opened together would get the same name unless the
// second one picks another.
TEST_F(SessionLog, TwoRunsInOneSecondKeepBothLogs) {
  Framework::Logger first, second;
  ASSERT_TRUE(first.Open());
  first.WriteLine("run one");
  ASSERT_TRUE(second.Open());
  second.WriteLine("run two");
  first.Close();
  second.Close();
  const std::vector<fs::path> files = LogFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0], files[1]);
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
    // Mode 0500 lets the owner read and enter the folder but create nothing in it.
    chmod((mScratch / "home/Documents").c_str(), 0500);
  }
  Framework::Logger log;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(log.Open());
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_NE(stderrText.find("Logging Disabled."), std::string::npos);
  // Writing to and closing a log that failed to open must do nothing, and must leave no copy
  // behind.
  log.WriteLine("goes nowhere");
  log.Close();
  EXPECT_FALSE(fs::exists(mScratch / "work/LatestLog.txt"));
}

// The messages of a closed log, without the banner and the line prefixes.
std::vector<std::string> Messages(const std::string& text) {
  std::vector<std::string> messages;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the banner
  while (std::getline(lines, line)) {
    // The colons in the time stamp have no blanks round them, so the first " : " ends the prefix.
    // A line without one is kept whole: the message "using\n" gives "using" and then "".
    const size_t prefixEnd = line.find(" : ");
    messages.push_back(prefixEnd == std::string::npos ? line : line.substr(prefixEnd + 3));
  }
  return messages;
}

class RepeatedLogLines : public SessionLog {
 protected:
  void SetUp() override {
    SessionLog::SetUp();
    // The clock is set before Open so that the first line is already timed by it. mClock is
    // declared before mLog and so outlives it.
    mLog.SetClock(mClock);
    ASSERT_TRUE(mLog.Open());
  }
  void At(double seconds) { mClock.Set(int64_t(seconds * 1e9)); }
  std::vector<std::string> CloseAndRead() {
    // Pending counts reach the file at close, so reading earlier would miss them.
    mLog.Close();
    const std::string latest = OrxTest::ReadWholeFile(mScratch / "work/LatestLog.txt");
    EXPECT_EQ(OrxTest::ReadWholeFile(mLog.Path()), latest) << "the copy has the counts written at close";
    return Messages(latest);
  }
  Platform::ManualClock mClock;
  Framework::Logger mLog;
};

TEST_F(RepeatedLogLines, ACopyWithinASecondIsCountedUntilAnotherLineComes) {
  for (int frame = 0; frame < 59; ++frame) {
    At(frame / 60.0);
    mLog.WriteLine("0 0 -1");
  }
  // A different line ends the wait: of the 59 copies one was written, and the other 58 appear as a
  // count before this line.
  mLog.WriteLine("using\n");
  mLog.WriteLine("using\n");
  mLog.WriteLine("[SAVED] Level1");
  At(1.5);
  mLog.WriteLine("0 0 -1");  // its last writing is more than a second old
  EXPECT_EQ(CloseAndRead(),
            (std::vector<std::string>{"0 0 -1", "0 0 -1 (repeated 58 times)", "using", "", "using (repeated 1 time)", "",
                                      "[SAVED] Level1", "0 0 -1"}));
}

TEST_F(RepeatedLogLines, InterleavedRepeatsAreCountedOnceASecondAndNoCopyIsLost) {
  constexpr int kFrames = 150;  // 2.5 seconds at 60 frames a second
  for (int frame = 0; frame < kFrames; ++frame) {
    At(frame / 60.0);
    mLog.WriteLine("0 0 -1");
    mLog.WriteLine("Wall");
    mLog.FlushDueRepeats();
  }
  const std::vector<std::string> messages = CloseAndRead();
  // One plain row and three counts for each of the two texts make 8.
  EXPECT_LE(messages.size(), 8u) << "two lines and a count of each for every second";
  const std::regex countLine(R"((.*) \(repeated (\d+) times?\))");
  for (const std::string line : {"0 0 -1", "Wall"}) {
    int copies = 0;
    for (const std::string& message : messages) {
      std::smatch match;
      if (message == line) ++copies;
      else if (std::regex_match(message, match, countLine) && match[1] == line) copies += std::stoi(match[2]);
    }
    EXPECT_EQ(copies, kFrames) << line;
  }
  // Frames 120 to 149 give the 30 copies still uncounted when the log closes.
  EXPECT_EQ(messages.back(), "Wall (repeated 30 times)") << "the last half second's count is written at close";
}

}  // namespace
