/*
 * Checks how SavedData writes its four tables (integers, floats, booleans, strings) to a text file
 * and reads them back, and what happens when the file or its folder is missing, damaged or not
 * writable. Tests on the fixture work on one path in a scratch folder and compare three things:
 * the tables, the file's exact bytes and the captured log lines. Load comes before Save in the
 * damage cases because the outcome of Load decides where a later Save goes: after a faulty read
 * the file is left alone and changed tables go to the same path with ".new" added. The last part
 * runs one test body over a list of file texts, some damaged and some merely unusual.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "scripting/SavedData.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;
using Framework::SavedData;

namespace {

// Gives each test its own folder, path and log, so file lists and line counts start from nothing.
// mPath is built from mScratch, so it has to stay declared after it: members are initialised in
// declaration order.
class SavedDataFile : public ::testing::Test {
 protected:
  // Names come in directory order, which is unspecified, so callers compare against an empty list
  // or a single name.
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mScratch.Path())) names.push_back(entry.path().filename().string());
    return names;
  }
  std::string Read() const { return OrxTest::ReadWholeFile(mPath); }

  OrxTest::ScratchFolder mScratch;
  std::string mPath = mScratch / "PlayerData.txt";
  OrxTest::CapturedLog mLog;
};

// Loads into a fresh object, so anything found in the result came from the file. It uses EXPECT
// rather than ASSERT because gtest's ASSERT macros need a function that returns void.
SavedData SaveAndLoad(const SavedData& saved, const std::string& path) {
  EXPECT_TRUE(saved.Save(path));
  SavedData loaded;
  EXPECT_TRUE(loaded.Load(path));
  return loaded;
}

// Covers the values a line-based format loses most easily: an empty string, an empty key, and
// blanks at both ends of a value, which a trimming reader would drop.
TEST_F(SavedDataFile, EveryTableRoundTrips) {
  SavedData saved;
  saved.mInts = {{"lives", 3}, {"stage", 2}, {"max", INT32_MAX}, {"min", INT32_MIN}, {"high score", -7}};
  saved.mBools = {{"sound", true}, {"music", false}};
  saved.mStrings = {{"name", "Ann"}, {"empty", ""}, {"full name", "two words"}, {"", "  padded  "}};
  saved.mFloats = {{"speed", 1.0f}};
  // The same key in two tables names two values.
  saved.mBools["lives"] = true;

  const SavedData loaded = SaveAndLoad(saved, mPath);
  EXPECT_EQ(loaded.mInts, saved.mInts);
  EXPECT_EQ(loaded.mBools, saved.mBools);
  EXPECT_EQ(loaded.mStrings, saved.mStrings);
  EXPECT_EQ(loaded.mFloats, saved.mFloats);
  // Log lines about a file carry its name, so a count of zero means that neither Save nor Load had
  // anything to report.
  EXPECT_EQ(mLog.CountLinesWith("PlayerData"), 0);
}

TEST_F(SavedDataFile, FloatsReadBackBitExactly) {
  // Values chosen for the edges of printing and parsing: 0.1f and 1/3 need enough digits,
  // 16777217.0f is already rounded to 16777216 by the compiler, and denorm_min, the infinities and
  // NaN are refused by some parsers.
  const float values[] = {2.5f,
                          0.1f,
                          1.0f / 3.0f,
                          0.1234567f,
                          1e-30f,
                          -0.0f,
                          2e6f,
                          16777217.0f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  SavedData saved;
  for (size_t i = 0; i < std::size(values); ++i) saved.mFloats["f" + std::to_string(i)] = values[i];

  const SavedData loaded = SaveAndLoad(saved, mPath);
  for (size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE("value " + std::to_string(values[i]));
    const auto found = loaded.mFloats.find("f" + std::to_string(i));
    ASSERT_NE(found, loaded.mFloats.end());
    // Bits are compared because == would accept 0.0 for -0.0 and would reject a NaN that came back
    // correctly.
    EXPECT_EQ(std::bit_cast<uint32_t>(found->second), std::bit_cast<uint32_t>(values[i]));
  }
}

TEST_F(SavedDataFile, WrittenFormIsOneItemPerLineSortedByKey) {
  SavedData saved;
  saved.mInts = {{"stage", 2}, {"lives", 3}};
  saved.mFloats = {{"speed", 0.1f}, {"big", 2e6f}};
  saved.mBools = {{"sound", true}, {"music", false}};
  saved.mStrings = {{"name", "Ann"}};
  ASSERT_TRUE(saved.Save(mPath));
  // The tables follow in a fixed order: integers, floats, booleans, strings. Each is a count and
  // then two lines per entry, key and value. "lives" comes before "stage" although it was inserted
  // second, so the bytes don't depend on the order inside the unordered maps.
  EXPECT_EQ(Read(),
            "2\nlives\n3\nstage\n2\n"
            "2\nbig\n2e+06\nspeed\n0.1\n"
            "2\nmusic\n0\nsound\n1\n"
            "1\nname\nAnn\n");
}

TEST_F(SavedDataFile, LineBreaksInStringsAreSavedAsBlanks) {
  SavedData saved;
  saved.mStrings = {{"two lines", "carriage\rreturn\r\n"}};
  const SavedData loaded = SaveAndLoad(saved, mPath);
  // Each break character turns into one blank, so the final "\r\n" becomes two and the length of
  // the string stays the same.
  EXPECT_EQ(loaded.mStrings, (std::unordered_map<std::string, std::string>{{"two lines", "carriage return  "}}));
}

// Two keys never become one on save: a key the file could not hold as itself is not written.
TEST_F(SavedDataFile, KeysThatDifferStayApart) {
  SavedData saved;
  // "\n" would split the key's line, and a final "\r" would be taken for part of a Windows line
  // end, so "d\r" would read back as "d" and collide with the real "d". A "\r" inside a key does
  // neither, which is why "a\rb" is kept.
  saved.mInts = {{"a\rb", 1}, {"a b", 2}, {"c\n", 3}, {"c ", 4}, {"d\r", 5}, {"d", 6}, {"\x03r", 7}, {"?r", 8}};
  const SavedData loaded = SaveAndLoad(saved, mPath);
  EXPECT_EQ(loaded.mInts, (std::unordered_map<std::string, int32_t>{
                              {"a\rb", 1}, {"a b", 2}, {"c ", 4}, {"d", 6}, {"\x03r", 7}, {"?r", 8}}));
  EXPECT_EQ(mLog.CountLinesWith("holds a line break; it is not saved"), 2);
}

// This check is stricter than Save: "a\rb" and "\x03r" are refused here though Save writes them.
// Control characters and invalid UTF-8 are refused, the latter shown by a stray 0xFF, a sequence
// cut after its first byte and an encoded surrogate; the empty key and a complete "é" pass.
TEST(SavedValueKeys, KeysThatWouldNotReadBackAsThemselvesAreRefusedWithOneLine) {
  const struct {
    const char* key;
    bool accepted;
  } cases[] = {{"lives", true},      {"two words", true},  {"", true},         {"caf\xC3\xA9", true},
               {"a\rb", false},      {"\x03r", false},     {"tab\t", false},   {"del\x7F", false},
               {"\xFFr", false},     {"caf\xC3", false},   {"\xED\xA0\x80", false}};
  for (const auto& c : cases) {
    // A new log for each key keeps the count to the line of that key alone.
    OrxTest::CapturedLog log;
    EXPECT_EQ(Framework::IsSavedValueKey(c.key), c.accepted) << c.key;
    EXPECT_EQ(log.CountLinesWith("[ERROR] The saved-value key"), c.accepted ? 0 : 1) << c.key;
  }
}

// The layout is the one Save writes, with a float of six digits. It has to load without any log
// line.
TEST_F(SavedDataFile, FileOfTheOldWriterReads) {
  OrxTest::WriteWholeFile(mPath, "2\nlives\n3\nstage\n2\n1\nspeed\n0.333333\n0\n1\nname\nAnn\n");
  SavedData loaded;
  ASSERT_TRUE(loaded.Load(mPath));
  EXPECT_EQ(loaded.mInts, (std::unordered_map<std::string, int32_t>{{"lives", 3}, {"stage", 2}}));
  EXPECT_EQ(loaded.mFloats, (std::unordered_map<std::string, float>{{"speed", 0.333333f}}));
  EXPECT_TRUE(loaded.mBools.empty());
  EXPECT_EQ(loaded.mStrings, (std::unordered_map<std::string, std::string>{{"name", "Ann"}}));
  EXPECT_EQ(mLog.CountLinesWith("PlayerData"), 0);
}

// The string count is 1, so reading ends after "Ann". Reading on would let "Bob" replace it under
// the same key.
TEST_F(SavedDataFile, OldTailAfterTheLastTableIsIgnored) {
  // The old writer rewrote in place without shortening, leaving the end of a longer save.
  OrxTest::WriteWholeFile(mPath, "0\n0\n0\n1\nname\nAnn\nname\nBob\n");
  SavedData loaded;
  ASSERT_TRUE(loaded.Load(mPath));
  EXPECT_EQ(loaded.mStrings, (std::unordered_map<std::string, std::string>{{"name", "Ann"}}));
  EXPECT_EQ(mLog.CountLinesWith("PlayerData"), 0);
}

// Load empties the tables first: "stage" is gone although the file doesn't mention it, and the
// strings are empty because their count is 0.
TEST_F(SavedDataFile, LoadReplacesWhatTheTablesHeld) {
  OrxTest::WriteWholeFile(mPath, "1\nlives\n3\n0\n0\n0\n");
  SavedData data;
  data.mInts["stage"] = 9;
  data.mStrings["name"] = "Ann";
  ASSERT_TRUE(data.Load(mPath));
  EXPECT_EQ(data.mInts, (std::unordered_map<std::string, int32_t>{{"lives", 3}}));
  EXPECT_TRUE(data.mStrings.empty());
}

TEST_F(SavedDataFile, SavingFewerEntriesLeavesNoOldTail) {
  SavedData data;
  data.mInts = {{"lives", 3}, {"stage", 2}};
  data.mStrings = {{"name", "a rather long name"}, {"title", "Knight"}};
  ASSERT_TRUE(data.Save(mPath));
  data.mInts = {{"lives", 1}};
  data.mStrings.clear();
  ASSERT_TRUE(data.Save(mPath));
  EXPECT_EQ(Read(), "1\nlives\n1\n0\n0\n0\n");
  // The exact list also shows that saving leaves no helper file beside the real one.
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"PlayerData.txt"});
}

// A save that puts a new file in place of the old one would give it default permissions, so the
// mode has to be carried over.
TEST_F(SavedDataFile, SaveKeepsTheFilesMode) {
  OrxTest::WriteWholeFile(mPath, "0\n0\n0\n0\n");
  fs::permissions(mPath, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SavedData data;
  data.mInts["lives"] = 3;
  ASSERT_TRUE(data.Save(mPath));
  EXPECT_EQ(fs::status(mPath).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A missing file counts as a successful load: stale entries are dropped, a file of four zero
// counts is written and one log line tells of it.
TEST_F(SavedDataFile, MissingFileGivesEmptyTablesAndIsCreated) {
  SavedData data;
  data.mInts["stale"] = 1;
  EXPECT_TRUE(data.Load(mPath));
  EXPECT_TRUE(data.mInts.empty() && data.mFloats.empty() && data.mBools.empty() && data.mStrings.empty());
  EXPECT_EQ(Read(), "0\n0\n0\n0\n");
  EXPECT_EQ(mLog.CountLinesWith("not found"), 1);
}

// Both Load and Save create the file's folder when that folder's own parent exists. The folder is
// removed in between so that Save has to create it again.
TEST_F(SavedDataFile, AMissingFolderIsMadeWithTheFile) {
  SavedData data;
  EXPECT_TRUE(data.Load(mScratch / "SavedData/PlayerData.txt"));
  EXPECT_TRUE(data.mInts.empty() && data.mFloats.empty() && data.mBools.empty() && data.mStrings.empty());
  EXPECT_EQ(OrxTest::ReadWholeFile(mScratch / "SavedData/PlayerData.txt"), "0\n0\n0\n0\n");
  fs::remove_all(mScratch / "SavedData");
  data.mInts["lives"] = 3;
  EXPECT_TRUE(data.Save(mScratch / "SavedData/PlayerData.txt"));
  EXPECT_EQ(OrxTest::ReadWholeFile(mScratch / "SavedData/PlayerData.txt"), "1\nlives\n3\n0\n0\n0\n");
  EXPECT_EQ(mLog.CountLinesWith("[ERROR]"), 0);
}

// Zero bytes is read as four empty tables, not as a file that ends early, so nothing is logged.
TEST_F(SavedDataFile, EmptyFileGivesEmptyTablesQuietly) {
  OrxTest::WriteWholeFile(mPath, "");
  SavedData data;
  EXPECT_TRUE(data.Load(mPath));
  EXPECT_TRUE(data.mInts.empty() && data.mFloats.empty() && data.mBools.empty() && data.mStrings.empty());
  EXPECT_EQ(mLog.CountLinesWith("PlayerData"), 0);
}

// A directory at the path stands in for a file that can't be read. After the failed Load the
// tables are empty; saving them unchanged succeeds without writing, and adding an entry sends the
// save to the ".new" path.
TEST_F(SavedDataFile, UnreadableFileFailsWithEmptyTablesAndIsNeverWrittenOver) {
  fs::create_directory(mPath);  // opens, but does not read
  SavedData data;
  data.mInts["stale"] = 1;
  EXPECT_FALSE(data.Load(mPath));
  EXPECT_TRUE(data.mInts.empty());
  EXPECT_EQ(mLog.CountLinesWith("[ERROR] cannot read"), 1);
  EXPECT_EQ(mLog.CountLinesWith("PlayerData.txt was not read whole (it cannot be read"), 1);
  EXPECT_TRUE(data.Save(mPath));  // unchanged: nothing is written
  EXPECT_EQ(mLog.CountLinesWith("[ERROR] cannot save"), 0);
  data.mInts["lives"] = 3;
  EXPECT_TRUE(data.Save(mPath));
  EXPECT_TRUE(fs::is_directory(mPath));
  EXPECT_EQ(OrxTest::ReadWholeFile(mPath + ".new"), "1\nlives\n3\n0\n0\n0\n");
}

// Two folder levels are missing here, and Save creates neither, as the empty listing shows.
TEST_F(SavedDataFile, SaveBelowAMissingFolderFails) {
  SavedData data;
  data.mInts["lives"] = 3;
  EXPECT_FALSE(data.Save(mScratch / "Resources/SavedData/PlayerData.txt"));
  EXPECT_TRUE(FilesInFolder().empty());
  EXPECT_EQ(mLog.CountLinesWith("[ERROR] cannot save"), 1);
}

// No Load came first, so Save aims at the path itself instead of ".new". It has to fail without
// harming the folder and leave no helper file behind.
TEST_F(SavedDataFile, SaveOverAFolderFailsAndKeepsIt) {
  fs::create_directory(mPath);
  OrxTest::WriteWholeFile(mPath + "/inside.txt", "kept");
  SavedData data;
  data.mInts["lives"] = 3;
  EXPECT_FALSE(data.Save(mPath));
  EXPECT_EQ(OrxTest::ReadWholeFile(mPath + "/inside.txt"), "kept");
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"PlayerData.txt"});
  EXPECT_EQ(mLog.CountLinesWith("[ERROR] cannot save"), 1);
}

// A file size limit makes the write itself fail part way (even for root, unlike permissions).
TEST_F(SavedDataFile, FailedWriteKeepsTheOldFile) {
  const std::string old = "1\nlives\n3\n0\n0\n0\n";
  OrxTest::WriteWholeFile(mPath, old);
  SavedData data;
  // 2 MiB of text against the 1 MiB limit set below, so the write starts and then hits the limit.
  data.mStrings["huge"] = std::string(2 << 20, 'x');

  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Copying the old values keeps the hard limit, so the soft limit can be raised again afterwards.
  rlimit limited = previous;
  limited.rlim_cur = 1 << 20;
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write returns an error instead, so this has to come before the limit is set.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is stored and checked only after the limit is lifted, so that gtest's own output
  // isn't written under it.
  const bool saved = data.Save(mPath);
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(Read(), old);
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"PlayerData.txt"});
  EXPECT_EQ(mLog.CountLinesWith("[ERROR] cannot save"), 1);
}

// --- Damaged files: each keeps every good entry and logs one line naming the bad one.

using IntTable = std::unordered_map<std::string, int32_t>;
using FloatTable = std::unordered_map<std::string, float>;
using BoolTable = std::unordered_map<std::string, bool>;
using StringTable = std::unordered_map<std::string, std::string>;

// One file text with the tables expected after loading it and the log text expected, if any.
struct DamagedFile {
  const char* name;
  std::string text;
  IntTable ints;
  FloatTable floats;
  BoolTable bools;
  StringTable strings;
  const char* logged;  // the one log line holds this; null: nothing is logged
};

// gtest finds this by argument-dependent lookup, so it must share the namespace of DamagedFile.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const DamagedFile& file, std::ostream* out) { *out << file.name; }

const DamagedFile kDamagedFiles[] = {
    {"BadInt", "3\nlives\n3\nstage\nabc\nscore\n10\n0\n0\n1\nname\nAnn\n",
     {{"lives", 3}, {"score", 10}}, {}, {}, {{"name", "Ann"}},
     "line 5: \"abc\" is not a 32-bit integer; the entry is skipped."},
    {"IntOutOfRange", "2\nbig\n2147483648\nsmall\n-2147483648\n0\n0\n0\n",
     {{"small", INT32_MIN}}, {}, {}, {}, "line 3: \"2147483648\" is not a 32-bit integer"},
    {"IntWithTrailingText", "2\nlives\n3 \nstage\n2\n0\n0\n0\n",
     {{"stage", 2}}, {}, {}, {}, "line 3: \"3 \" is not a 32-bit integer"},
    {"BadFloat", "0\n2\nspeed\nabc\nscale\n1.5\n0\n0\n",
     {}, {{"scale", 1.5f}}, {}, {}, "line 4: \"abc\" is not a float; the entry is skipped."},
    {"BadBool", "0\n0\n3\nsound\nyes\nmusic\ntrue\nhints\nfalse\n0\n",
     {}, {}, {{"music", true}, {"hints", false}}, {}, "line 5: \"yes\" is not 1, 0, true or false"},
    {"BadCountEmptiesThatTableOnly", "x\n1\nspeed\n2.5\n0\n1\nname\nAnn\n",
     {}, {{"speed", 2.5f}}, {}, {{"name", "Ann"}},
     "line 1: \"x\" is not an entry count; the integers table is read as empty."},
    {"NegativeCount", "0\n-1\n1\nsound\n1\n0\n",
     {}, {}, {{"sound", true}}, {}, "line 2: \"-1\" is not an entry count; the floats table"},
    {"EndsInsideAnEntry", "2\nlives\n3\nstage\n",
     {{"lives", 3}}, {}, {}, {}, "ends early after line 4; the values read so far are kept."},
    {"EndsBeforeATable", "1\nlives\n3\n1\nspeed\n2.5\n",
     {{"lives", 3}}, {{"speed", 2.5f}}, {}, {}, "ends early after line 6"},
    {"CountLargerThanTheFile", "1000000000\nlives\n3\n",
     {{"lives", 3}}, {}, {}, {}, "ends early after line 3"},
    // Not damage, but easily broken by a reader: none of these logs anything.
    {"WindowsLineEnds", "1\r\nlives\r\n3\r\n0\r\n1\r\nsound\r\n1\r\n1\r\nname\r\nAnn\r\n",
     {{"lives", 3}}, {}, {{"sound", true}}, {{"name", "Ann"}}, nullptr},
    {"NoLineEndAtTheEnd", "0\n0\n0\n1\nname\nAnn",
     {}, {}, {}, {{"name", "Ann"}}, nullptr},
    {"EmptyKeysAndValues", "1\n\n5\n0\n0\n2\n\n\nname\n  two words  \n",
     {{"", 5}}, {}, {}, {{"", ""}, {"name", "  two words  "}}, nullptr},
    {"RepeatedKeyKeepsTheLastValue", "2\nlives\n3\nlives\n4\n0\n0\n0\n",
     {{"lives", 4}}, {}, {}, {}, nullptr},
};

class SavedDataDamaged : public ::testing::TestWithParam<DamagedFile> {};

// Load returns true even for a damaged file; the faults show up in the log alone.
TEST_P(SavedDataDamaged, KeepsTheGoodEntriesAndLogsOnce) {
  const DamagedFile& file = GetParam();
  OrxTest::ScratchFolder scratch;
  OrxTest::CapturedLog log;
  const std::string path = scratch / "PlayerData.txt";
  OrxTest::WriteWholeFile(path, file.text);

  SavedData loaded;
  EXPECT_TRUE(loaded.Load(path));
  EXPECT_EQ(loaded.mInts, file.ints);
  EXPECT_EQ(loaded.mFloats, file.floats);
  EXPECT_EQ(loaded.mBools, file.bools);
  EXPECT_EQ(loaded.mStrings, file.strings);
  // The fault's line and the one that says the file is kept.
  EXPECT_EQ(log.CountLinesWith("PlayerData.txt"), file.logged ? 2 : 0) << log.Text();
  // The rows that log nothing end here, since what follows concerns files kept because of a fault.
  if (!file.logged) return;
  EXPECT_EQ(log.CountLinesWith(file.logged), 1) << log.Text();
  EXPECT_EQ(log.CountLinesWith("PlayerData.txt was not read whole"), 1) << log.Text();

  // The damaged file keeps its bytes; a changed table goes beside it.
  EXPECT_TRUE(loaded.Save(path));
  EXPECT_EQ(OrxTest::ReadWholeFile(path), file.text);
  // Makes the tables differ from what was loaded; the save before this one had no change to write.
  loaded.mInts["added"] = 1;
  EXPECT_TRUE(loaded.Save(path));
  EXPECT_EQ(OrxTest::ReadWholeFile(path), file.text);
  SavedData beside;
  // Loading the ".new" file back shows that it holds the entries rescued from the damaged file as
  // well as the added one.
  EXPECT_TRUE(beside.Load(path + ".new"));
  EXPECT_EQ(beside.mInts, loaded.mInts);
  EXPECT_EQ(beside.mStrings, loaded.mStrings);
}

// Uses each row's name as the test name, so names must be unique and hold just letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(SavedData, SavedDataDamaged, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
