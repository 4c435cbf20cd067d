/*
 * Runs one table of entry names through the rule for which files are listed and the function that
 * turns an entry into a level name, then checks that filtering a whole listing keeps its order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/LevelListing.h"

namespace Framework {
namespace {

TEST(LevelListing, OnlyEntriesEndingInDotXmlAreListedAndPickingKeepsAllBeforeTheLastDot) {
  struct Case {
    const char* entry;
    bool listed;
    const char* name;
  };
  const Case cases[] = {
      {"A.xml", true, "A"},          {"A.XML", false, "A"},     {"A.txt", false, "A"},
      {"A", false, "A"},             {"two.dots.here.xml", true, "two.dots.here"},
      {".xml", true, ""},            {"A.xml.bak", false, "A.xml"}, {"xml", false, "xml"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(IsListedLevelFile(test.entry), test.listed) << test.entry;
    // The name is checked for unlisted entries too: A.xml.bak loses only its .bak.
    EXPECT_EQ(LevelNameOfEntry(test.entry), test.name) << test.entry;
  }
  EXPECT_EQ(ListedLevelFiles({"b.xml", "A.XML", "a.txt", "A", "a.xml"}), (std::vector<std::string>{"b.xml", "a.xml"}))
      << "listing order is kept";
}

}  // namespace
}  // namespace Framework
