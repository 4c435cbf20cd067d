/*
 * Checks that saving a file by replacement also clears abandoned temporary files from the folder.
 * Leftovers go in first, one save runs, and the folder is compared with the table: a name has to
 * match the temporary pattern and be old enough to be removed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

TEST(AtomicFile, AnInterruptedSavesTemporaryFileGoesWithTheNextSaveIntoItsFolder) {
  OrxTest::ScratchFolder folder;
  struct Leftover {
    const char* name;
    bool old;
    bool removed;
  };
  const Leftover leftovers[] = {
      {"Level1.xml.tmp-a1B2c3", true, true},      // a save killed long ago
      {"Other.txt.tmp-ZZZZZZ", true, true},       // any target's in the folder
      {"Level1.xml.tmp-x9y8z7", false, false},    // young: maybe a save in progress
      {"notes.tmp-abc", true, false},             // not the engine's pattern
      {"Level1.xml.tmp-a1b2c3d", true, false},
      {"backup.xml", true, false},
  };
  for (const Leftover& leftover : leftovers) {
    OrxTest::WriteWholeFile(folder / leftover.name, "partial");
    // Backdating has to follow the write, since writing sets a fresh modification time. The unaged
    // matching row survives for that reason.
    if (leftover.old) fs::last_write_time(folder / leftover.name, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  std::string reason;
  ASSERT_TRUE(Platform::ReplaceFileContents(folder / "Level1.xml", "whole", reason)) << reason;
  EXPECT_EQ(OrxTest::ReadWholeFile(folder / "Level1.xml"), "whole");
  for (const Leftover& leftover : leftovers) EXPECT_EQ(fs::exists(folder / leftover.name), !leftover.removed) << leftover.name;
}

}  // namespace
