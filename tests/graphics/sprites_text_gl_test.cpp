// The 2D parts of the frame in a real engine under Xvfb: canvas rectangles, sprite-sheet frames
// and screen text, read back from the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "GameSession.h"
#include "animation/SpriteAnimation.h"
#include "graphics/CameraComponent.h"
#include "graphics/FontFile.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/TextureFile.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "platform/Clock.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using Framework::gGraphics;
using gmath::vec3;

namespace {

constexpr unsigned char kBlockCode = 'A';
constexpr int kBlockSide = 16;

using OrxTest::Pixel;

const Pixel kRed{255, 0, 0};
const Pixel kGreen{0, 255, 0};

void WriteDds(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  std::string error;
  ASSERT_TRUE(Framework::WriteDDSFile(
      path, Framework::CompressDXT(rgba.data(), width, height, Framework::TextureFormat::DXT1), error))
      << error;
}

// A two-cell sheet: the left cell red, the right one green.
std::vector<uint8_t> TwoCellImage() {
  std::vector<uint8_t> rgba = Framework::SolidRGBA(32, 16, 255, 0, 0, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) {
      uint8_t* p = &rgba[4 * size_t(y * 32 + x)];
      p[0] = 0;
      p[1] = 255;
    }
  return rgba;
}

// A font whose only visible glyph is a full 16 x 16 block at code 'A', standing on the baseline.
std::vector<uint8_t> BlockFontBytes() {
  Framework::FontData font;
  font.glyphs.resize(kBlockCode + 1);
  Framework::GlyphBitmap& block = font.glyphs[kBlockCode];
  block = {kBlockSide, kBlockSide, 0, kBlockSide, 20 * 64, std::vector<uint8_t>(kBlockSide * kBlockSide, 255)};
  return Framework::FontBytes(font);
}

// A working folder with the repository's shaders, a white texture, a two-cell sheet "cells"
// cut 2 x 1 by its table, the animation "second" showing its frame 1, and the font "Block".
class Frame2D : public OrxTest::EngineFixture {
 protected:
  Frame2D() {
    const std::string resources = mScratch / "game/Resources";
    fs::create_directories(resources + "/Textures");
    fs::create_directories(resources + "/fonts");
    WriteDds(resources + "/Textures/White.dds", Framework::SolidRGBA(8, 8, 255, 255, 255, 255), 8, 8);
    WriteDds(resources + "/Textures/cells.dds", TwoCellImage(), 32, 16);
    OrxTest::WriteWholeFile(resources + "/spritesheets.dat", "1\ncells\n2\n1\n");
    OrxTest::WriteWholeFile(resources + "/animation2d.dat", "1\nsecond\ncells\n1\n1\n");
    const std::vector<uint8_t> font = BlockFontBytes();
    std::ofstream(resources + "/fonts/Block.font", std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
  }

  // Window pixel at fractions of the window from its bottom-left corner.
  static Pixel PixelAt(float fx, float fy) {
    return OrxTest::ReadBackBufferPixel(int(fx * float(gGraphics->WindowWidth())),
                                        int(fy * float(gGraphics->WindowHeight())));
  }

  // Window pixel counted in pixels from the bottom-left corner.
  static Pixel PixelAtPixel(int x, int y) { return OrxTest::ReadBackBufferPixel(x, y); }

  Framework::Composition* MakeObject(const vec3& position, const vec3& scale) {
    Framework::Composition* object = Framework::gFactory->FindObject(Framework::gFactory->CreateObject());
    object->GetTransform()->SetTranslation(position);
    object->GetTransform()->SetScale(scale);
    return object;
  }

};

}  // namespace

TEST_F(Frame2D, AFullScreenCanvasRectangleColoursTheWindowForOneFrame) {
  StartEngine();
  gGraphics->QueueCanvasImage("default", {0.5f, 0.5f, 0.0f}, {1.0f, 1.0f}, 0.0f, {1, 0, 0, 1});
  std::vector<Pixel> corners;
  RunFrame([&] {
    for (float fx : {0.01f, 0.5f, 0.99f})
      for (float fy : {0.01f, 0.5f, 0.99f}) corners.push_back(PixelAt(fx, fy));
  });
  for (const Pixel& p : corners) EXPECT_EQ(p, kRed);
  Pixel next;
  RunFrame([&] { next = PixelAt(0.5f, 0.5f); });
  EXPECT_NE(next, kRed);  // nothing queued: nothing drawn
}

TEST_F(Frame2D, ANinetyDegreeRotationTurnsARectangleAboutItsCentre) {
  StartEngine();
  const struct {
    float rotation;
    bool wideRed, tallRed;
  } cases[] = {{0.0f, true, false}, {90.0f, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    // A bar across the whole width, a fifth of the height tall.
    gGraphics->QueueCanvasImage("default", {0.5f, 0.5f, 0.0f}, {1.0f, 0.2f}, c.rotation, {1, 0, 0, 1});
    Pixel nearLeft, nearBottom, centre;
    RunFrame([&] {
      nearLeft = PixelAt(0.05f, 0.5f);
      nearBottom = PixelAt(0.5f, 0.05f);
      centre = PixelAt(0.5f, 0.5f);
    });
    EXPECT_EQ(centre, kRed);
    EXPECT_EQ(nearLeft == kRed, c.wideRed) << nearLeft;
    EXPECT_EQ(nearBottom == kRed, c.tallRed) << nearBottom;
  }
}

TEST_F(Frame2D, FrameOneOfATwoCellSheetShowsTheSecondCellOnTheCanvas) {
  StartEngine();
  // A game camera, so the sprite is drawn with the canvas projection (16 x 9 units).
  Framework::Composition* cameraObject = MakeObject({0, 0, 10}, {1, 1, 1});
  Framework::gFactory->AddComponent(cameraObject->mId, "CameraComponent");
  Framework::Composition* spriteObject = MakeObject({0, 0, 0}, {8.0f, 4.5f, 1.0f});
  auto* sprite = static_cast<Framework::SpriteAnimation*>(
      Framework::gFactory->mRegistry.CreateComponent(*spriteObject, "SpriteAnimation"));
  sprite->mOwner = spriteObject->mId;
  sprite->animname = "second";
  sprite->canvas = true;
  sprite->Initialize();
  ASSERT_NE(gGraphics->ResolveDisplayedCamera(), 0);

  // The whole window shows the green cell (away from the edge texels, which filter into red).
  std::vector<Pixel> seen;
  RunFrame([&] {
    for (float f : {0.1f, 0.5f, 0.9f}) {
      seen.push_back(PixelAt(f, 0.5f));
      seen.push_back(PixelAt(0.5f, f));
    }
  });
  for (const Pixel& p : seen) EXPECT_EQ(p, kGreen);
}

// A world sprite faces the camera: seen from behind, from the side or from above it shows the
// same square of its green cell around its centre.
TEST_F(Frame2D, AWorldSpriteFacesTheCameraFromEverySide) {
  StartEngine();
  Framework::Composition* cameraObject = MakeObject({0, 0, 10}, {1, 1, 1});
  Framework::gFactory->AddComponent(cameraObject->mId, "CameraComponent");
  auto* camera = static_cast<Framework::CameraComponent*>(cameraObject->GetComponent(Framework::kCameraComponent));
  Framework::Composition* spriteObject = MakeObject({0, 0, 0}, {2.0f, 2.0f, 1.0f});
  auto* sprite = static_cast<Framework::SpriteAnimation*>(
      Framework::gFactory->mRegistry.CreateComponent(*spriteObject, "SpriteAnimation"));
  sprite->mOwner = spriteObject->mId;
  sprite->animname = "second";
  sprite->Initialize();
  ASSERT_NE(gGraphics->ResolveDisplayedCamera(), 0);

  const struct {
    const char* side;
    vec3 eye;
  } views[] = {{"front", {0, 0, 10}}, {"behind", {0, 0, -10}}, {"side", {10, 0, 0}}, {"above", {0, 8, 6}}};
  for (const auto& view : views) {
    camera->SetPosition(view.eye);
    camera->SetTarget(vec3());
    std::vector<Pixel> seen;
    RunFrame([] {});
    RunFrame([&] {
      for (float f : {0.45f, 0.5f, 0.55f}) {
        seen.push_back(PixelAt(f, 0.5f));
        seen.push_back(PixelAt(0.5f, f));
      }
    });
    for (const Pixel& p : seen) EXPECT_EQ(p, kGreen) << "seen from the " << view.side;
  }
}

TEST_F(Frame2D, AGlyphLandsInItsBoxAndQueuedTextLastsOneFrame) {
  StartEngine();
  const int penX = gGraphics->WindowWidth() / 4, penY = gGraphics->WindowHeight() / 4;
  gGraphics->QueueText(std::string(1, char(kBlockCode)) + char(kBlockCode), "Block", 0.25f, 0.25f, 1.0f, {0, 1, 0});
  Pixel inFirst, inSecond, gap, below, above;
  RunFrame([&] {
    inFirst = PixelAtPixel(penX + kBlockSide / 2, penY + kBlockSide / 2);
    inSecond = PixelAtPixel(penX + 20 + kBlockSide / 2, penY + kBlockSide / 2);  // advance 20 pixels
    gap = PixelAtPixel(penX + 18, penY + kBlockSide / 2);
    below = PixelAtPixel(penX + kBlockSide / 2, penY - 3);
    above = PixelAtPixel(penX + kBlockSide / 2, penY + kBlockSide + 3);
  });
  EXPECT_EQ(inFirst, kGreen);
  EXPECT_EQ(inSecond, kGreen);
  EXPECT_NE(gap, kGreen);
  EXPECT_NE(below, kGreen);
  EXPECT_NE(above, kGreen);
  Pixel later;
  RunFrame([&] { later = PixelAtPixel(penX + kBlockSide / 2, penY + kBlockSide / 2); });
  EXPECT_NE(later, kGreen);
}

TEST_F(Frame2D, AResizeRebuildsThePixelProjectionOfTheText) {
  StartEngine();
  const int width = gGraphics->WindowWidth() / 2, height = gGraphics->WindowHeight() / 2;
  gGraphics->Resize(width, height);  // the frame now draws into the lower-left quarter
  gGraphics->QueueText(std::string(1, char(kBlockCode)), "Block", 0.25f, 0.25f, 1.0f, {0, 1, 0});
  Pixel inBox;
  RunFrame([&] { inBox = PixelAtPixel(width / 4 + kBlockSide / 2, height / 4 + kBlockSide / 2); });
  EXPECT_EQ(inBox, kGreen);
}

TEST_F(Frame2D, NothingTwoDimensionalIsDrawnOverAVideoFrame) {
  StartEngine();
  gGraphics->QueueCanvasImage("default", {0.5f, 0.5f, 0.0f}, {1.0f, 1.0f}, 0.0f, {1, 0, 0, 1});
  gGraphics->mVideoFlag = true;
  Pixel centre;
  RunFrame([&] { centre = PixelAt(0.5f, 0.5f); });
  EXPECT_NE(centre, kRed);
  EXPECT_EQ(gGraphics->mCanvas.ElementCount(), 0);  // dropped, not saved up for the next frame
}
