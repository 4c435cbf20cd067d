/*
 * Checks object ids both as text and as freshly made values. The text tests turn 64-bit ids into
 * dashed hex and back, and make sure a refused text leaves the caller's id alone. The generation
 * tests compare the top 16 bits of ids: equal within one thread, different between a process and
 * its forked child, which sends its id back through a pipe.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "objects/ObjectId.h"

using Framework::ObjectId;

TEST(ObjectIdText, DashesGoBeforeTheFifthNinthAndThirteenthDigit) {
  struct Case {
    ObjectId id;
    const char* text;
  };
  // Leading zeros are dropped and the groups are cut from the left, so a 13-digit id ends in a
  // group of one.
  const Case cases[] = {
      {0x1A2B3C4D5E6F7A8Bull, "1A2B-3C4D-5E6F-7A8B"},  // 16 digits
      {0x0A2B3C4D5E6F7A8Bull, "A2B3-C4D5-E6F7-A8B"},   // 15
      {0x0001C4D5E6F7A8B9ull, "1C4D-5E6F-7A8B-9"},    // 13
      {0x00003C4D5E6F7A8Bull, "3C4D-5E6F-7A8B"},       // 12
      {0xFFFFFFFFFFFFFFFFull, "FFFF-FFFF-FFFF-FFFF"},  // at and above 2^63
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Framework::ObjectIdToText(c.id), c.text);
    ObjectId back = 0;
    ASSERT_TRUE(Framework::ObjectIdFromText(c.text, back)) << c.text;
    EXPECT_EQ(back, c.id);
  }
}

TEST(ObjectIdText, ReadsWithOrWithoutDashesAndRefusesWhatIsNoId) {
  ObjectId id = 7;
  EXPECT_TRUE(Framework::ObjectIdFromText("1a2b3c4d5e6f7a8b", id));
  EXPECT_EQ(id, 0x1A2B3C4D5E6F7A8Bull);
  // The fourth text has 17 digits, one more than 64 bits can hold.
  for (const char* bad : {"", "-", "XYZ", "1A2B-3C4D-5E6F-7A8B-1", "12 34"}) {
    ObjectId untouched = 7;
    EXPECT_FALSE(Framework::ObjectIdFromText(bad, untouched)) << bad;
    EXPECT_EQ(untouched, 7u);
  }
  // The decimal form is signed: 2^63 becomes the lowest 64-bit integer.
  EXPECT_EQ(Framework::ObjectIdToDecimal(0x8000000000000000ull), "-9223372036854775808");
}

TEST(ObjectIdGeneration, IdsDifferAndShareTheirTopBitsOnOneThread) {
  std::set<ObjectId> ids;
  const ObjectId first = Framework::GenerateObjectId();
  for (int i = 0; i < 1000; ++i) {
    const ObjectId id = Framework::GenerateObjectId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(id >> 48, first >> 48);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);
}

// The thread tag and the random bits are kept per thread once made; a forked child must make
// its own, not carry on with its parent's.
TEST(ObjectIdGeneration, AForkedChildTagsItsIdsAsItsOwnThread) {
  const ObjectId parent = Framework::GenerateObjectId();
  int link[2];
  ASSERT_EQ(pipe(link), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const ObjectId id = Framework::GenerateObjectId();
    // _exit skips the exit handlers and stdio buffers the child inherited from the test runner.
    _exit(write(link[1], &id, sizeof id) == ssize_t(sizeof id) ? 0 : 1);
  }
  ObjectId fromChild = 0;
  EXPECT_EQ(read(link[0], &fromChild, sizeof fromChild), ssize_t(sizeof fromChild));
  int status = 0;
  waitpid(child, &status, 0);
  close(link[0]);
  close(link[1]);
  EXPECT_NE(fromChild >> 48, parent >> 48);
  EXPECT_NE(fromChild >> 48, Framework::GenerateObjectId() >> 48);
}
