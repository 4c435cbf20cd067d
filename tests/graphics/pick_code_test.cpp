// The colour code of id-buffer picking.
#include <gtest/gtest.h>

#include "graphics/PickCode.h"

namespace {

// Turns pick numbers into colours and back and compares them with bytes worked out by hand. Red
// holds the lowest byte and blue the highest: 70000 = 1 * 65536 + 17 * 256 + 112. White is kept
// for the background.
TEST(PickCode, ColoursCarryTheLow24BitsAndTheClearColourIsNoPickNumber) {
  struct Case {
    int number;
    uint8_t red, green, blue;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{255, 255, 0, 0}, Case{256, 0, 1, 0}, Case{70000, 112, 17, 1},
                        Case{16777214, 254, 255, 255}}) {
    const gmath::vec4 colour = Framework::PickColour(c.number);
    // Adding 0.5 rounds to the nearest byte, where a plain cast would cut down.
    EXPECT_EQ(int(colour.x * 255.0f + 0.5f), c.red) << c.number;
    EXPECT_EQ(int(colour.y * 255.0f + 0.5f), c.green) << c.number;
    EXPECT_EQ(int(colour.z * 255.0f + 0.5f), c.blue) << c.number;
    EXPECT_EQ(colour.w, 1.0f);
    EXPECT_EQ(Framework::PickNumberFromBytes(c.red, c.green, c.blue), c.number);
  }
  EXPECT_EQ(Framework::PickNumberFromBytes(255, 255, 255), Framework::kPickBackground);
}

}  // namespace
