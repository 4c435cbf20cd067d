// The sprite-sheet grid: frame sizes, frame n's texture rectangle, refused grids, and the
// sprite timing of a sheet's animation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "graphics/SpriteLibrary.h"
#include "graphics/SpriteSheet.h"

using namespace Framework;

namespace {

// Checks how a texture is divided into frames and how a sprite steps through them, on plain
// structs with no image loaded. Sheet gives a sheet whose single frame covers the texture;
// SetSheetGrid then sets the frame size, from which the column and row counts, texture rectangles
// and quad corners follow. The timing tests fill in an Animation2D and a SpriteInstance by hand,
// advance them with StepSpriteInstance and read the result through ShownFrameNumber.
SpriteSheet Sheet(int width, int height) {
  SpriteSheet sheet;
  sheet.mFrameWidth = sheet.mTextureWidth = width;
  sheet.mFrameHeight = sheet.mTextureHeight = height;
  sheet.mTextureIndex = 0;
  return sheet;
}

}  // namespace

TEST(SpriteSheetGrid, FramesAreCutRowByRowFromTheTopLeft) {
  SpriteSheet sheet = Sheet(512, 256);
  ASSERT_TRUE(SetSheetGrid(sheet, 4, 2));
  EXPECT_EQ(sheet.mFrameWidth, 128);
  EXPECT_EQ(sheet.mFrameHeight, 128);
  const struct {
    int frame;
    // Frame 5 in four columns is row 5 / 4 = 1, column 5 % 4 = 1, so u runs from 1/4 to 2/4 and v
    // from 1/2 to 1.
    FrameRect rect;
  } cases[] = {{0, {0.0f, 0.0f, 0.25f, 0.5f}},
               {3, {0.75f, 0.0f, 1.0f, 0.5f}},
               {5, {0.25f, 0.5f, 0.5f, 1.0f}},
               {7, {0.75f, 0.5f, 1.0f, 1.0f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    const FrameRect rect = FrameTextureRect(sheet, c.frame);
    EXPECT_FLOAT_EQ(rect.uMin, c.rect.uMin);
    EXPECT_FLOAT_EQ(rect.vMin, c.rect.vMin);
    EXPECT_FLOAT_EQ(rect.uMax, c.rect.uMax);
    EXPECT_FLOAT_EQ(rect.vMax, c.rect.vMax);
  }
}

TEST(SpriteSheetGrid, QuadRunsBottomLeftBottomRightTopLeftTopRight) {
  SpriteSheet sheet = Sheet(64, 32);
  ASSERT_TRUE(SetSheetGrid(sheet, 2, 1));
  const auto v = FrameQuadVertices(sheet, 3.0f, 2.0f, 1);
  // Four floats for each corner: x, y, u, v. Frame 1 of two columns covers u 0.5 to 1, and the
  // bottom corners have v = 1 because v counts down from the top.
  const std::array<float, 16> expected = {-3, -2, 0.5f, 1, 3, -2, 1, 1, -3, 2, 0.5f, 0, 3, 2, 1, 0};
  for (size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
}

TEST(SpriteSheetGrid, GridsThatWouldEmptyAFrameAreRefused) {
  const struct {
    // The last two ask for more cells than the 64 x 32 texture has pixels: 64 / 65 and 32 / 33 are
    // 0 in whole numbers.
    int columns, rows;
  } refused[] = {{0, 1}, {1, 0}, {-3, 2}, {65, 1}, {1, 33}};
  for (const auto& c : refused) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    SpriteSheet sheet = Sheet(64, 32);
    EXPECT_FALSE(SetSheetGrid(sheet, c.columns, c.rows));
    EXPECT_EQ(SheetColumns(sheet), 1);
    EXPECT_EQ(SheetRows(sheet), 1);
  }
}

TEST(SpriteSheetGrid, ATextureOfSizeZeroIsOneFrameWithoutDividingByZero) {
  SpriteSheet sheet = Sheet(0, 0);
  // The call succeeds, but the sheet still counts as 1 x 1, and even frame 5 gets a finite
  // rectangle of full width.
  EXPECT_TRUE(SetSheetGrid(sheet, 4, 2));
  EXPECT_EQ(SheetColumns(sheet), 1);
  EXPECT_EQ(SheetRows(sheet), 1);
  const FrameRect rect = FrameTextureRect(sheet, 5);
  EXPECT_FLOAT_EQ(rect.uMax - rect.uMin, 1.0f);
  EXPECT_TRUE(std::isfinite(rect.vMin));
}

TEST(SpriteSheetGrid, UnevenGridsKeepTheirCountThroughTheFrameSize) {
  SpriteSheet sheet = Sheet(100, 10);
  ASSERT_TRUE(SetSheetGrid(sheet, 3, 1));
  // 100 / 3 gives 33, and 100 / 33 gives 3 again; the pixel left over belongs to no frame.
  EXPECT_EQ(sheet.mFrameWidth, 33);
  EXPECT_EQ(SheetColumns(sheet), 3);
}

// ---------------------------------------------------------------- timing (steps of 1/8 s are exact)

TEST(SpriteTiming, ThreeFramesAtFourFpsAdvanceEveryQuarterSecond) {
  Animation2D animation{{10, 11, 12}, 0, "sheet"};
  SpriteInstance instance;
  // The instance only points at the animation, which therefore has to outlive it.
  instance.animation = &animation;
  instance.fps = 4;
  instance.framePeriod = 0.25f;
  instance.playing = true;
  std::vector<int> shown;
  // Every second step brings the timer to 0.25, which moves on one frame and resets it to 0.
  // Frames thus change at steps 2, 4, 6 and 8, and step 6 wraps from 12 back to 10.
  for (int step = 0; step < 8; ++step) {
    StepSpriteInstance(instance, 0.125f);
    shown.push_back(ShownFrameNumber(instance));
  }
  EXPECT_EQ(shown, (std::vector<int>{10, 11, 11, 12, 12, 10, 10, 11}));
  EXPECT_EQ(instance.timer, 0.0f);
}

TEST(SpriteTiming, ALongStepAdvancesOneFrameAndDropsTheExcess) {
  Animation2D animation{{0, 1, 2}, 0, "sheet"};
  SpriteInstance instance{4, 0, 0.0f, 0.25f, true, true, &animation, "a"};
  // The step spans three and a half periods but moves one frame. Had the excess of 0.625 been
  // kept, the next 0.125 would move the frame again.
  StepSpriteInstance(instance, 0.875f);
  EXPECT_EQ(instance.currentFrame, 1);
  EXPECT_EQ(instance.timer, 0.0f);
  StepSpriteInstance(instance, 0.125f);
  EXPECT_EQ(instance.currentFrame, 1);
}

TEST(SpriteTiming, StoppedOrFramelessInstancesStayPut) {
  Animation2D empty{{}, 0, "sheet"};
  SpriteInstance frameless{1, 0, 0.0f, 1.0f, true, true, &empty, "e"};
  StepSpriteInstance(frameless, 2.0f);
  EXPECT_EQ(frameless.currentFrame, 0);
  // -1 means there is no frame to show, although currentFrame still reads 0.
  EXPECT_EQ(ShownFrameNumber(frameless), -1);

  Animation2D animation{{4, 5}, 0, "sheet"};
  SpriteInstance stopped{1, 0, 0.0f, 1.0f, false, true, &animation, "s"};
  StepSpriteInstance(stopped, 2.0f);
  // A stopped sprite keeps showing its frame and gathers no time.
  EXPECT_EQ(ShownFrameNumber(stopped), 4);
  EXPECT_EQ(stopped.timer, 0.0f);

  // An instance that is playing but has no animation must be stepped without harm.
  SpriteInstance unbound;
  unbound.playing = true;
  StepSpriteInstance(unbound, 2.0f);
  EXPECT_EQ(ShownFrameNumber(unbound), -1);
}
