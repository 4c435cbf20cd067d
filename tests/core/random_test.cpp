// The game's random sequence: in range, and the same after the same seed, so a shake repeats.
#include <gtest/gtest.h>

#include <vector>

#include "core/Random.h"
#include "graphics/Camera.h"

using namespace Framework;

TEST(Random, TheSameSeedGivesTheSameSequenceInTheFifteenBitRange) {
  auto draw = [](uint32_t seed) {
    SeedRandom(seed);
    std::vector<int> values;
    for (int i = 0; i < 1000; ++i) values.push_back(NextRandom());
    return values;
  };
  const std::vector<int> first = draw(7);
  EXPECT_EQ(draw(7), first);
  EXPECT_NE(draw(8), first);
  int smallest = kRandomMax, largest = 0;
  for (int value : first) {
    smallest = std::min(smallest, value);
    largest = std::max(largest, value);
  }
  EXPECT_GE(smallest, 0);
  EXPECT_LE(largest, kRandomMax);
  EXPECT_GT(largest - smallest, kRandomMax / 2);  // spread over the range, not stuck
}

TEST(Random, ASeededShakeSwingsTheSameWayTwice) {
  auto shakeAngles = [] {
    SeedRandom(42);
    Camera camera;
    camera.StartShake(1.0f, 10.0f, 0.5f, NextRandom);
    return camera.shakeAngles;
  };
  const std::vector<float> first = shakeAngles();
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(shakeAngles(), first);
}
