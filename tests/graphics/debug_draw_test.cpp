/*
 * Checks the line list that DebugDraw builds in memory, so no window or GL context is set up. Each
 * test fills a DebugDraw of its own and then reads back the queued vertices or the line count.
 * Together they cover how many lines a shape costs, the byte layout of a packed colour, and where
 * arrow and circle points land.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/DebugDraw.h"

using Framework::DebugDraw;

TEST(DebugDraw, EachShapeQueuesItsNumberOfLines) {
  struct Case {
    const char* shape;
    void (*add)(DebugDraw&);
    size_t lines;
  };
  const uint32_t red = DebugDraw::PackColor(255, 0, 0, 255);
  // Static because the lambdas below must convert to plain function pointers, which a lambda
  // capturing a local cannot do.
  static uint32_t color;
  color = red;
  const Case cases[] = {
      {"line", [](DebugDraw& d) { d.AddLine({0, 0, 0}, {1, 0, 0}, color); }, 1},
      {"arrow", [](DebugDraw& d) { d.AddArrow({0, 0, 0}, {0, 0, 1}, 5, color); }, 41},
      {"arrow of length 0", [](DebugDraw& d) { d.AddArrow({0, 0, 0}, {0, 0, 1}, 0, color); }, 41},
      {"sphere", [](DebugDraw& d) { d.AddSphere({0, 0, 0}, 1, color); }, 144},
      {"box", [](DebugDraw& d) { d.AddBox({0, 0, 0}, {1, 1, 1}, color); }, 12},
      {"box with min = max", [](DebugDraw& d) { d.AddBox({1, 1, 1}, {1, 1, 1}, color); }, 12},
      {"circle", [](DebugDraw& d) { d.AddCircle({0, 0, 0}, {0, 1, 0}, 2, color); }, 36},
      {"circle about a zero normal", [](DebugDraw& d) { d.AddCircle({0, 0, 0}, {0, 0, 0}, 2, color); }, 36},
  };
  for (const Case& c : cases) {
    DebugDraw draw;
    c.add(draw);
    // Degenerate shapes queue their full count too, and the finite check below would catch a NaN
    // from normalising a zero vector.
    EXPECT_EQ(draw.LineCount(), c.lines) << c.shape;
    for (const auto& vertex : draw.Vertices()) {
      EXPECT_EQ(vertex.color, red) << c.shape;
      EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z)) << c.shape;
    }
  }
}

TEST(DebugDraw, ColoursPackRedGreenBlueAlphaInMemoryOrder) {
  EXPECT_EQ(DebugDraw::PackColor(0, 255, 0, 255), 0xFF00FF00u);
  const uint32_t packed = DebugDraw::PackColor(1, 2, 3, 4);
  // On a little-endian machine red is the low byte, so (1, 2, 3, 4) packs to 0x04030201 and reads
  // back from memory as 1, 2, 3, 4.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&packed);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
}

TEST(DebugDraw, ArrowShaftEndsAtTheTipAndCirclesKeepTheirRadius) {
  DebugDraw draw;
  draw.AddArrow({1, 2, 3}, {0, 1, 0}, 4, 0);
  // The shaft is the first line queued, so vertex 1 is its end: y = 2 + 4 * 1 = 6.
  const auto& tip = draw.Vertices()[1];
  EXPECT_FLOAT_EQ(tip.y, 6.0f);
  draw.Clear();
  draw.AddCircle({0, 0, 0}, {0, 0, 1}, 2, 0);
  for (const auto& vertex : draw.Vertices()) {
    EXPECT_NEAR(std::hypot(vertex.x, vertex.y), 2.0f, 1e-5f);
    EXPECT_NEAR(vertex.z, 0.0f, 1e-6f);
  }
}
