/*
 * These tests build small folder trees in a scratch folder, scan them into a ResourceIndex and
 * compare the name lists. The scan fills lists only for keys already in the index, so each test
 * starts from EmptyIndex. The last test looks up an unknown key through the global index.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ResourceIndex.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

Framework::ResourceIndex EmptyIndex() {
  Framework::ResourceIndex index;
  // Indexing the map is enough to create the key with an empty list.
  for (const char* folder : Framework::kResourceFolders) index[folder];
  return index;
}

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  OrxTest::WriteWholeFile(path.string(), "");
}

TEST(ResourceIndex, ListsEachFolderDepthFirstSortedIgnoringCase) {
  OrxTest::ScratchFolder scratch;
  const fs::path root = scratch / "Resources";
  Touch(root / "Textures/zebra.dds");
  Touch(root / "Textures/Apple.tga");
  Touch(root / "Textures/moss/b.dds");
  Touch(root / "Textures/moss/A.dds");
  Touch(root / "Textures/banana.dds");
  Touch(root / "Skybox/Day/right.dds");
  Touch(root / "Skybox/Day/left.dds");
  Touch(root / "spritesheets.dat");       // directly under Resources: in no list
  Touch(root / "SavedData/PlayerData.txt");  // not a key
  Touch(root / "textures/lower.dds");     // keys are case-sensitive

  Framework::ResourceIndex index = EmptyIndex();
  // Nothing on disk belongs to Models, so this entry can disappear only if the scan clears old
  // lists first.
  index["Models"].push_back("stale");
  Framework::ScanResourcesAt(root.string(), index);

  // A subfolder's own name is listed in its sorted place and its contents follow at once, so A.dds
  // and b.dds come between moss and zebra.dds. The names carry no path.
  const std::vector<std::string> textures = {"Apple.tga", "banana.dds", "moss", "A.dds", "b.dds", "zebra.dds"};
  EXPECT_EQ(index["Textures"], textures);
  EXPECT_EQ(index["Skybox"], (std::vector<std::string>{"Day", "left.dds", "right.dds"}));
  EXPECT_TRUE(index["Models"].empty()) << "a rescan rebuilds every list";
  EXPECT_EQ(index.size(), 14u);
  EXPECT_EQ(index.count("SavedData"), 0u);
}

TEST(ResourceIndex, MissingResourcesFolderGivesEmptyLists) {
  OrxTest::ScratchFolder scratch;
  Framework::ResourceIndex index = EmptyIndex();
  index["Textures"].push_back("old.dds");
  Framework::ScanResourcesAt(scratch / "Resources", index);
  for (const auto& [folder, names] : index) EXPECT_TRUE(names.empty()) << folder;
}

TEST(ResourceIndex, UnknownKeyLookupInsertsNothing) {
  EXPECT_TRUE(Framework::ResourceList("NoSuchFolder").empty());
  EXPECT_EQ(Framework::gResourceIndex.count("NoSuchFolder"), 0u);
}

}  // namespace
