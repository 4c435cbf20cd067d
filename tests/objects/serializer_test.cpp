/*
 * Checks the XML reader and writer from both sides. Writers nest elements under one root and store
 * plain values in an attribute called Value; readers walk siblings with a cursor that
 * EnterFirstChild pushes and PopCursor takes back. Reads go by position, so they must follow the
 * order of the writes. Scalar reads move the cursor on, while list reads and attribute queries
 * leave it in place. Reading past the end sets Failed, but a missing or malformed value does not.
 * The file tests work in a throwaway folder of their own.
 */
#include "objects/Serializer.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Framework::Serializer;
namespace fs = std::filesystem;

namespace {

// Writes one root holding whatever `write` produces, and loads it back into `reader`.
template <typename WriteFn>
void RoundTrip(Serializer& reader, WriteFn write) {
  Serializer writer;
  writer.BeginRoot("Root");
  write(writer);
  const std::string text = writer.SaveText();
  // A failed ASSERT returns from this helper only, so the calling test still runs on; the message
  // therefore carries the whole text that would not load.
  ASSERT_TRUE(reader.LoadText(text)) << reader.Error() << "\n" << text;
  // Leaves the cursor on the first element `write` made, so callers can start reading straight
  // away.
  reader.EnterFirstChild();
}

std::string ReadAll(const fs::path& path) { return OrxTest::ReadWholeFile(path.string()); }
void WriteText(const fs::path& path, const std::string& text) { OrxTest::WriteWholeFile(path.string(), text); }

// Gives each test a new, empty folder and removes it afterwards, even if the test took away rights
// inside it.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "serializer-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer, and `pattern` then holds the real path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // A folder without write permission would keep its entries from being deleted, so the owner's
    // rights are put back on the top folder and then on the ones below. The error_code overloads
    // keep a failed cleanup from throwing.
    fs::permissions(mFolder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(mFolder, ignored))
      if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(mFolder, ignored);
  }
  std::vector<std::string> FolderEntries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before tests compare them.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path mFolder;
};

}  // namespace

// --- Round trips

TEST(SerializerRoundTrip, BoolsAreWrittenAsWordsAndReadLikeTinyxml) {
  Serializer writer;
  writer.BeginRoot("Root");
  // WriteBool takes a pointer, so the values need variables to point at.
  const bool yes = true, no = false;
  writer.WriteBool("A", &yes);
  writer.WriteBool("B", &no);
  EXPECT_NE(writer.SaveText().find("<A Value=\"true\"/>"), std::string::npos);
  EXPECT_NE(writer.SaveText().find("<B Value=\"false\"/>"), std::string::npos);

  struct Case {
    const char* text;
    bool start;
    bool expected;
  };
  // In all rows but the last, the start value is the opposite of the expected one, so a read that
  // changed nothing would be caught. A number counts as true unless it is zero, and "yes" is no
  // boolean at all, so the target keeps its start value.
  const Case cases[] = {{"true", false, true}, {"false", true, false}, {"1", false, true},
                        {"0", true, false},    {"7", false, true},     {"yes", false, false}};
  for (const Case& c : cases) {
    Serializer reader;
    ASSERT_TRUE(reader.LoadText(std::string("<R><B Value=\"") + c.text + "\"/></R>"));
    reader.EnterFirstChild();
    bool value = c.start;
    reader.ReadBool(value);
    EXPECT_EQ(value, c.expected) << c.text;
    // The cursor moves on even after "yes", which could not be read.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Failed());
  }
}

TEST(SerializerRoundTrip, IntsAndStrings) {
  const int ints[] = {0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  // These need escaping, hold bytes outside ASCII, or have blanks and a line break that must
  // survive inside an attribute. The empty string must come back as empty and replace the old
  // value, because its attribute is present.
  const std::string strings[] = {"", "plain", "a & b < c > d \" e ' f", "Grüße 日本語 ✓", "  spaced  ", "line\nbreak"};
  Serializer reader;
  RoundTrip(reader, [&](Serializer& s) {
    for (int value : ints) s.WriteInt("I", value);
    for (const std::string& value : strings) s.WriteString("S", value);
    // Builds by hand the same shape WriteInt makes, an element with a Value attribute, so ReadInt
    // can read it.
    s.BeginElement("Manual");
    s.SetAttribute("Value", 1234);
    s.EndElement();
  });
  for (int expected : ints) {
    int value = 99;
    reader.ReadInt(value);
    EXPECT_EQ(value, expected);
  }
  for (const std::string& expected : strings) {
    std::string value = "unchanged";
    reader.ReadString(value);
    EXPECT_EQ(value, expected);
  }
  int manual = 0;
  reader.ReadInt(manual);
  EXPECT_EQ(manual, 1234);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.Failed());
}

TEST(SerializerRoundTrip, FloatsReadBackBitExactly) {
  // Chosen for what text loses easily: the sign of zero, subnormal values, both ends of the range
  // and infinity. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already
  // 16777216.
  std::vector<float> floats = {0.1f,
                               1.0f / 3.0f,
                               -0.0f,
                               0.0f,
                               1e38f,
                               -1e-38f,
                               std::numeric_limits<float>::denorm_min(),
                               1e-40f,
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               16777217.0f,
                               3.14159274f,
                               std::numeric_limits<float>::infinity()};
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  for (int i = 0; i < 20000; ++i) {
    // Random bits, not random values, spread the samples over all exponents. The patterns that are
    // NaN or infinite are dropped below.
    const float candidate = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (std::isfinite(candidate)) floats.push_back(candidate);
  }
  Serializer reader;
  RoundTrip(reader, [&](Serializer& s) {
    for (float value : floats) s.WriteFloat("F", value);
    for (float value : floats) s.WriteVec3("V", value, -value, 2.5f);
  });
  for (float expected : floats) {
    float value = 12345.0f;
    reader.ReadFloat(value);
    // The bits are compared because == takes -0.0 and 0.0 for equal.
    ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected)) << expected;
  }
  // The vectors were written after all the single floats, so they need a second loop to be read in
  // the same order.
  for (float expected : floats) {
    float x = 0, y = 0, z = 0;
    reader.ReadVec3(x, y, z);
    ASSERT_EQ(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(expected));
    ASSERT_EQ(std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(-expected));
    ASSERT_EQ(z, 2.5f);
  }
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.Failed());
}

TEST(SerializerRoundTrip, FloatAttributeTextIsNineDigits) {
  Serializer writer;
  writer.BeginRoot("Root");
  writer.SetAttribute("F", 0.1f);
  // 0.1f is really about 0.10000000149, and nine significant digits are enough to find the same
  // float again. The root was not closed first: SaveText can be called while it is still open.
  EXPECT_EQ(writer.SaveText(), "<Root F=\"0.100000001\"/>\n");
}

TEST(SerializerRoundTrip, IdListsKeepIdsAboveTwoToTheSixtyThree) {
  const std::vector<uint64_t> ids = {1, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0x1A2B3C4D5E6F7A8Bull};
  Serializer writer;
  writer.BeginRoot("Root");
  writer.WriteIdList("Children", ids);
  writer.WriteIdList("Empty", {});
  writer.WriteInt64("Parent", static_cast<int64_t>(0xFFFFFFFFFFFFFFFEull));
  const std::string text = writer.SaveText();
  // Ids are stored as signed decimals, so those from 2^63 up come out negative: 2^63 itself is the
  // lowest 64-bit integer, and the highest id is -1.
  EXPECT_NE(text.find("<Item Value=\"-9223372036854775808\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Item Value=\"-1\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Empty/>"), std::string::npos) << text;

  Serializer reader;
  ASSERT_TRUE(reader.LoadText(text));
  reader.EnterFirstChild();
  // The 77 shows that reading a list appends to the target and does not clear it first.
  std::vector<uint64_t> read = {77};
  reader.ReadIdList(read);
  EXPECT_EQ(read, (std::vector<uint64_t>{77, 1, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0x1A2B3C4D5E6F7A8Bull}));
  EXPECT_EQ(reader.CurrentName(), "Children");  // lists leave the cursor where it is
  reader.NextSibling();
  std::vector<uint64_t> empty;
  reader.ReadIdList(empty);
  EXPECT_TRUE(empty.empty());
  reader.NextSibling();
  // Written above as -2 and read back as the unsigned id two below 2^64.
  uint64_t parent = 0;
  reader.ReadId(parent);
  EXPECT_EQ(parent, 0xFFFFFFFFFFFFFFFEull);
  EXPECT_FALSE(reader.Failed());
}

TEST(SerializerRoundTrip, StringLists) {
  const std::vector<std::string> items = {"first", "", "a&b<c>\"d\"", "ünï"};
  Serializer reader;
  RoundTrip(reader, [&](Serializer& s) { s.WriteStringList("Behaviours", items); });
  std::vector<std::string> read;
  reader.ReadStringList(read);
  EXPECT_EQ(read, items);
  EXPECT_EQ(reader.CurrentName(), "Behaviours");
}

// --- Lists with gaps

TEST(SerializerLists, MissingOrBadItemValuesRepeatThePreviousIdAndSkipOtherNames) {
  Serializer reader;
  // The first Item has no value and nothing before it, so it gives 0. After 5, the Other element
  // is skipped, and both "x" and 2^64, which is one too large, repeat the 5. Then -2 is read, and
  // the last empty Item repeats it.
  ASSERT_TRUE(reader.LoadText(
      "<R><Children><Item/><Item Value=\"5\"/><Other Value=\"9\"/><Item Value=\"x\"/>"
      "<Item Value=\"18446744073709551616\"/><Item Value=\"-2\"/><Item/></Children>"
      "<Names><Item Value=\"a\"/><Item/><Skip Value=\"s\"/><Item Value=\"b\"/></Names></R>"));
  reader.EnterFirstChild();
  std::vector<uint64_t> ids;
  reader.ReadIdList(ids);
  EXPECT_EQ(ids, (std::vector<uint64_t>{0, 5, 5, 5, static_cast<uint64_t>(-2), static_cast<uint64_t>(-2)}));
  reader.NextSibling();
  std::vector<std::string> names;
  reader.ReadStringList(names);
  // String lists fill a gap with an empty string instead of repeating the one before.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_FALSE(reader.Failed());
}

// --- The cursor

TEST(SerializerCursor, MissingValueLeavesTargetAndStillMovesOn) {
  Serializer reader;
  // One element for each read below, in the same order. B holds text that is no boolean, and E has
  // only the X of a vector.
  ASSERT_TRUE(reader.LoadText(
      "<R><A/><B Value=\"junk\"/><C/><D/><E X=\"1\"/><F/><G Value=\"3\"/></R>"));
  reader.EnterFirstChild();
  int i = 11;
  bool b = true;
  float f = 2.5f;
  std::string s = "keep";
  float x = 7, y = 8, z = 9;
  uint64_t id = 55;
  int last = 0;
  reader.ReadInt(i);
  reader.ReadBool(b);
  reader.ReadFloat(f);
  reader.ReadString(s);
  reader.ReadVec3(x, y, z);
  reader.ReadId(id);
  reader.ReadInt(last);
  EXPECT_EQ(i, 11);
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(s, "keep");
  // A vector is read one attribute at a time: X is there and is taken, while y and z keep their
  // values.
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 8.0f);
  EXPECT_EQ(z, 9.0f);
  EXPECT_EQ(id, 0u);  // an id that is missing reads as "no object"
  // G can only be reached if each of the six reads before it moved on by exactly one element.
  EXPECT_EQ(last, 3);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.Failed());
}

TEST(SerializerCursor, IsNullAfterTheLastSiblingAndSkipsCommentsAndText) {
  Serializer reader;
  ASSERT_TRUE(reader.LoadText("<R>text<A Value=\"1\"/><!-- note --> more <B Value=\"2\"/></R>"));
  reader.EnterFirstChild();
  EXPECT_EQ(reader.CurrentName(), "A");
  reader.NextSibling();
  EXPECT_EQ(reader.CurrentName(), "B");
  reader.NextSibling();
  EXPECT_EQ(reader.Current(), nullptr);
  EXPECT_EQ(reader.CurrentName(), "");
  // Moving on from the end is allowed and does not set Failed; only a read there would.
  reader.NextSibling();
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.Failed());
}

TEST(SerializerCursor, ReadingPastTheEndSetsFailedAndNeverCrashes) {
  Serializer reader;
  ASSERT_TRUE(reader.LoadText("<R><A Value=\"1\"/></R>"));
  reader.EnterFirstChild();
  int a = 0;
  reader.ReadInt(a);
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(reader.Failed());

  int i = 4;
  bool b = false;
  float f = 1.5f, x = 1, y = 2, z = 3;
  std::string s = "keep";
  uint64_t id = 9;
  std::vector<uint64_t> ids;
  std::vector<std::string> names;
  // The first read with no element left sets the flag. The calls after it must leave their targets
  // alone too.
  reader.ReadInt(i);
  EXPECT_TRUE(reader.Failed());
  reader.ReadBool(b);
  reader.ReadFloat(f);
  reader.ReadString(s);
  reader.ReadVec3(x, y, z);
  reader.ReadId(id);
  reader.ReadIdList(ids);
  reader.ReadStringList(names);
  EXPECT_EQ(i, 4);
  EXPECT_FALSE(b);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(x + y + z, 6.0f);
  // At the end an id keeps its old value, unlike an id whose element exists without a value, which
  // becomes 0.
  EXPECT_EQ(id, 9u);
  EXPECT_TRUE(ids.empty());
  EXPECT_TRUE(names.empty());

  // Entering and moving at a null cursor stays null.
  reader.EnterFirstChild();
  // Entering counts as a level even when there is nothing to enter, so one pop still matches each
  // EnterFirstChild.
  EXPECT_EQ(reader.Depth(), 2u);
  EXPECT_TRUE(reader.AtEnd());
  reader.NextSibling();
  reader.PopCursor();
  reader.PopCursor();
  reader.PopCursor();  // more pops than pushes
  EXPECT_EQ(reader.Depth(), 0u);
  reader.ReadInt(i);
  reader.NextSibling();
  EXPECT_TRUE(reader.Failed());
}

TEST(SerializerCursor, ReadingAnEmptySerializerFails) {
  Serializer reader;
  reader.EnterFirstChild();
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(reader.Failed());
  uint64_t value = 3;
  // A query without an element returns false and does not touch its output.
  EXPECT_FALSE(reader.QueryIdAttribute("Value", value));
  EXPECT_EQ(value, 3u);
}

TEST(SerializerCursor, NestedElementsAreReadByPositionNotName) {
  Serializer reader;
  RoundTrip(reader, [](Serializer& s) {
    s.BeginElement("Settings");
    s.WriteVec3("World_Ambient", 0.25f, 0.5f, 0.75f);
    s.WriteFloat("Gamma", 2.2f);
    s.WriteString("SkyBox", "Night");
    s.EndElement();
    s.BeginElement("GameObjects");
    s.BeginElement("Crate");
    s.WriteInt("ObjectTag", 3);
    // WriteInt has already closed its own element, so this attribute lands on Crate and not on
    // ObjectTag.
    s.SetAttribute("GameObjectName", "Crate 1");
    s.SetAttribute("ComponentCount", 0);
    s.EndElement();
    s.SetAttribute("GameObjectsCount", 1);  // counts are added after the children
    s.EndElement();
  });
  reader.EnterFirstChild();
  float x = 0, y = 0, z = 0, gamma = 0;
  std::string sky;
  reader.ReadVec3(x, y, z);
  reader.ReadFloat(gamma);
  reader.ReadString(sky);
  EXPECT_EQ(z, 0.75f);
  EXPECT_EQ(gamma, 2.2f);
  EXPECT_EQ(sky, "Night");
  EXPECT_TRUE(reader.AtEnd());
  // Popping returns to Settings itself, not to the element after it, so NextSibling is needed to
  // reach GameObjects.
  reader.PopCursor();
  reader.NextSibling();
  int count = 0;
  EXPECT_TRUE(reader.QueryAttribute("GameObjectsCount", count));
  EXPECT_EQ(count, 1);
  reader.EnterFirstChild();
  std::string name;
  EXPECT_TRUE(reader.QueryAttribute("GameObjectName", name));
  EXPECT_EQ(name, "Crate 1");
  EXPECT_FALSE(reader.QueryAttribute("Missing", name));
  EXPECT_EQ(name, "Crate 1");
  reader.EnterFirstChild();
  int tag = 0;
  reader.ReadInt(tag);
  EXPECT_EQ(tag, 3);
  // One level each for the root's children, the objects and the fields of Crate; the pop after
  // Settings took its level away again.
  EXPECT_EQ(reader.Depth(), 3u);
  EXPECT_FALSE(reader.Failed());
}

TEST(SerializerWriting, PrintsIndentedWithoutDeclaration) {
  Serializer writer;
  writer.BeginRoot("Level1");
  writer.BeginElement("Settings");
  writer.WriteFloat("Gamma", 2.0f);
  writer.EndElement();
  writer.BeginElement("GameObjects");
  writer.SetAttribute("GameObjectsCount", 0);
  writer.EndElement();
  // Four spaces a level, a line break at the end, and short closed tags for elements without
  // children. Whole floats are printed without a decimal point, so 2.0f becomes 2.
  EXPECT_EQ(writer.SaveText(),
            "<Level1>\n"
            "    <Settings>\n"
            "        <Gamma Value=\"2\"/>\n"
            "    </Settings>\n"
            "    <GameObjects GameObjectsCount=\"0\"/>\n"
            "</Level1>\n");
  EXPECT_FALSE(writer.Failed());
}

// --- Ids

TEST(SerializerIds, QueryIdAttributeAcceptsSignedOrUnsignedDecimalInRange) {
  struct Case {
    const char* text;
    bool parsable;
    uint64_t expected;
  };
  // Accepted are the values from -2^63 to 2^64 - 1, with at most one sign and nothing but decimal
  // digits after it. Negative ones wrap around, so -1 and 18446744073709551615 are the same id.
  // The first number outside each end is refused, as are blanks and hex.
  const Case cases[] = {
      {"0", true, 0},
      {"-1", true, 0xFFFFFFFFFFFFFFFFull},
      {"18446744073709551615", true, 0xFFFFFFFFFFFFFFFFull},
      {"9223372036854775808", true, 0x8000000000000000ull},
      {"-9223372036854775808", true, 0x8000000000000000ull},
      {"9223372036854775807", true, 0x7FFFFFFFFFFFFFFFull},
      {"+42", true, 42},
      {"18446744073709551616", false, 0},
      {"-9223372036854775809", false, 0},
      {"12abc", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {" 5", false, 0},
      {"5 ", false, 0},
      {"0x10", false, 0},
      {"--1", false, 0},
  };
  for (const Case& c : cases) {
    Serializer reader;
    ASSERT_TRUE(reader.LoadText(std::string("<R><P Value=\"") + c.text + "\"/></R>"));
    reader.EnterFirstChild();
    uint64_t value = 777;
    EXPECT_EQ(reader.QueryIdAttribute("Value", value), c.parsable) << '"' << c.text << '"';
    EXPECT_EQ(value, c.parsable ? c.expected : 777u) << '"' << c.text << '"';
    uint64_t read = 777;
    // The query above did not move the cursor, so this reads the same element. On bad text the two
    // differ: the query leaves 777 in place, while ReadId sets 0.
    reader.ReadId(read);
    EXPECT_EQ(read, c.parsable ? c.expected : 0u) << '"' << c.text << '"';
  }
}

// --- Loading

TEST(SerializerLoad, DeclarationAndCommentBeforeTheRootAreFine) {
  Serializer reader;
  ASSERT_TRUE(reader.LoadText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->\n<Level Value=\"1\"><A Value=\"5\"/></Level>"));
  ASSERT_NE(reader.Root(), nullptr);
  // Value() returns a C string, so the text is compared and not the pointer. The root must be the
  // element, although a declaration and a comment stand before it.
  EXPECT_STREQ(reader.Root()->Value(), "Level");
  reader.EnterFirstChild();
  int a = 0;
  reader.ReadInt(a);
  EXPECT_EQ(a, 5);
  EXPECT_FALSE(reader.Failed());
}

TEST_F(TempFolder, LoadFileFailuresReportAndLeaveNoRoot) {
  struct Case {
    const char* name;
    const char* contents;  // null: the file does not exist
    const char* stdoutLine;
  };
  // The numbers are tinyxml2 error codes: 3 for a file not found, 14 for mismatched tags and 13
  // for an empty document. A file with only a comment has no root element and is reported as empty
  // too.
  const Case cases[] = {
      {"missing.xml", nullptr, "Error: 3\n"},
      {"malformed.xml", "<Level><A></Level>", "Error: 14\n"},
      {"empty.xml", "", "Error: 13\n"},
      {"comment.xml", "<!-- only a comment -->", "Error: 13\n"},
  };
  for (const Case& c : cases) {
    const fs::path path = mFolder / c.name;
    if (c.contents) WriteText(path, c.contents);
    Serializer reader;
    // Capturing has to begin before the load, which prints its error line to stdout.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.LoadFile(path.string())) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.stdoutLine) << c.name;
    EXPECT_NE(reader.Error().find(path.string()), std::string::npos) << reader.Error();
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Root(), nullptr);
    reader.EnterFirstChild();
    int value = 1;
    // Reading after a failed load is allowed and leaves the target as it was.
    reader.ReadInt(value);
    EXPECT_EQ(value, 1);
  }
}

TEST_F(TempFolder, AFolderWhereTheFileShouldBeIsAReadErrorNotAThrow) {
  fs::create_directories(mFolder / "folder.xml");
  Serializer reader;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.LoadFile((mFolder / "folder.xml").string()));
  // The path exists, so this is tinyxml2's read error, 5, and not the 3 that a missing file gives.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: 5\n");
  EXPECT_EQ(reader.Root(), nullptr);
}

TEST_F(TempFolder, MalformedXmlNamesTheLine) {
  const fs::path path = mFolder / "bad.xml";
  // The unquoted value stands on the third line, which the error text has to name.
  WriteText(path, "<Level>\n  <A/>\n  <B Value=oops/>\n</Level>\n");
  Serializer reader;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.LoadFile(path.string()));
  // Ends the capture and drops the printed line; this test looks only at Error().
  testing::internal::GetCapturedStdout();
  EXPECT_NE(reader.Error().find("line 3"), std::string::npos) << reader.Error();
}

TEST_F(TempFolder, LoadFileKeepsLineEndsAndReplacesAnEarlierDocument) {
  const fs::path path = mFolder / "crlf.xml";
  WriteText(path, "<Level>\r\n<S Value=\"a\r\nb\"/>\r\n</Level>\r\n");
  Serializer reader;
  ASSERT_TRUE(reader.LoadText("<Old><X/></Old>"));
  // Moves the cursor into the old document first. The load below must bring the depth back to 0,
  // or the cursor would still refer to elements of a document that has been replaced.
  reader.EnterFirstChild();
  ASSERT_TRUE(reader.LoadFile(path.string())) << reader.Error();
  EXPECT_EQ(reader.Depth(), 0u);
  EXPECT_STREQ(reader.Root()->Value(), "Level");
  reader.EnterFirstChild();
  std::string value;
  reader.ReadString(value);
  EXPECT_FALSE(value.empty());
  EXPECT_FALSE(reader.Failed());
}

// --- Saving

TEST_F(TempFolder, SaveFileWritesTheSavedTextAndLeavesNoTemporaryFile) {
  const fs::path path = mFolder / "Level1.xml";
  WriteText(path, "old contents");
  Serializer writer;
  writer.BeginRoot("Level1");
  writer.WriteString("SkyBox", "Day & Night");
  writer.WriteFloat("Gamma", 0.1f);
  ASSERT_TRUE(writer.SaveFile(path.string())) << writer.Error();
  EXPECT_EQ(ReadAll(path), writer.SaveText());
  // If the save used a helper file in this folder, its name would show up here beside the target.
  EXPECT_EQ(FolderEntries(mFolder), std::vector<std::string>{"Level1.xml"});

  Serializer reader;
  ASSERT_TRUE(reader.LoadFile(path.string()));
  reader.EnterFirstChild();
  std::string sky;
  float gamma = 0;
  reader.ReadString(sky);
  reader.ReadFloat(gamma);
  EXPECT_EQ(sky, "Day & Night");
  EXPECT_EQ(gamma, 0.1f);
}

TEST_F(TempFolder, SaveFileIntoAMissingFolderFails) {
  Serializer writer;
  writer.BeginRoot("Level1");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(writer.SaveFile((mFolder / "no-such-folder" / "Level1.xml").string()));
  // rfind from position 0 can only match at the very start, so this checks the prefix and leaves
  // the error number open.
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error: ", 0), 0u);
  EXPECT_FALSE(writer.Error().empty());
  // The missing folder must not be created along the way.
  EXPECT_TRUE(FolderEntries(mFolder).empty());
}

TEST_F(TempFolder, FailedSaveKeepsTheOldFile) {
  Serializer writer;
  writer.BeginRoot("Level1");
  writer.WriteInt("New", 1);
  testing::internal::CaptureStdout();
  if (::geteuid() == 0) {
    // Permissions do not stop root: make the rename fail instead, with a folder as the target.
    const fs::path target = mFolder / "Level1.xml";
    // A plain file cannot be renamed over a folder, so the save fails at its last step. The folder
    // and its contents must be untouched, and no temporary file may stay beside it.
    fs::create_directory(target);
    WriteText(target / "inside", "kept");
    EXPECT_FALSE(writer.SaveFile(target.string()));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadAll(target / "inside"), "kept");
    EXPECT_EQ(FolderEntries(mFolder), std::vector<std::string>{"Level1.xml"});
  } else {
    const fs::path locked = mFolder / "locked";
    fs::create_directory(locked);
    WriteText(locked / "Level1.xml", "old contents");
    // Without write permission on the folder, no file can be created or renamed in it. Level1.xml
    // itself stays writable, so a save that wrote straight into it would succeed and lose the old
    // contents.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(writer.SaveFile((locked / "Level1.xml").string()));
    // The owner's rights are restored before the checks look into the folder.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(ReadAll(locked / "Level1.xml"), "old contents");
    EXPECT_EQ(FolderEntries(locked), std::vector<std::string>{"Level1.xml"});
  }
  // Both ways of failing must print an error line and name the target file in Error().
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error: ", 0), 0u);
  EXPECT_NE(writer.Error().find("Level1.xml"), std::string::npos) << writer.Error();
}
