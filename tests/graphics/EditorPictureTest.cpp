/*
 * Tests the image generator and its manifest, then builds an 800 x 600 headless editor from images
 * drawn at run time and from the module's embedded PNG resources. The generator tests check strip
 * sizes, the difference between neighbouring frames and the rejection of bad manifests. The last
 * test registers the drawn images, places knobs, captions, switches, lamps, a fader and a button,
 * draws everything into a PNG in the test output folder, and reads that file back to check its
 * pixels against the background image and the knob frames.
 */
#include "DrawnImages.h"
#include "GuiPlug.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "platform/bitmapkit/Png.h"
#include "resources/ModuleResources.h"
#include "tools/imagegen/ImageStyles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using resources::FrameLayout;
using resources::ImageSpec;
using resources::ImageStyle;

// Control images for the picture, drawn by the image generator's styles under ids 7100...
constexpr ImageSpec kControlImages[] = {
    {7101, "test/knob.png", 31, 64, 64, FrameLayout::Stacked, ImageStyle::Knob, resources::kAccent, ""},
    {7102, "test/switch.png", 2, 44, 30, FrameLayout::Stacked, ImageStyle::Switch, 0x40e040, ""},
    {7103, "test/selector.png", 4, 96, 24, FrameLayout::SideBySide, ImageStyle::Switch, resources::kAccent, ""},
    {7104, "test/lamp.png", 6, 18, 18, FrameLayout::Stacked, ImageStyle::Lamp, 0xff3020, ""},
    {7105, "test/fader.png", 1, 36, 18, FrameLayout::Stacked, ImageStyle::Fader, resources::kAccent, ""},
    {7106, "test/button.png", 2, 72, 26, FrameLayout::Stacked, ImageStyle::Button, resources::kAccent, "BYPASS"},
};

// Built once, when first called. Its constructor registers the resource table, which points into
// the object's own vectors, so the object lives until the process ends.
const DrawnImages& Images() {
  static const DrawnImages images(kControlImages);
  return images;
}

// A caption drawn with a text style.
class Caption : public IControl {
public:
  // The caption draws with its own `text` style, copied from the one given.
  Caption(IPlugBase* plug, PixelRect r, const TextStyle& style, const char* label) : IControl(plug, r), label_(label) {
    text = style;
  }
  bool Draw(IGraphics& g) override { return g.DrawTextInRect(text, label_, drawRect, false, true); }

private:
  const char* label_;
};

// Pixels that differ between two frames of a strip.
int FrameDifference(const kit::Bitmap& strip, const ImageSpec& spec, int a, int b) {
  // Frames side by side run along x, stacked ones down y. For the selector (frames 96 x 24), pixel
  // (x, y) of frame 2 is at (192 + x, y); for the stacked 64 x 64 knob, it is at (x, 128 + y).
  const bool across = spec.layout == FrameLayout::SideBySide;
  int differ = 0;
  for (int y = 0; y < spec.frameHeight; ++y)
    for (int x = 0; x < spec.frameWidth; ++x) {
      const int ax = across ? a * spec.frameWidth + x : x, ay = across ? y : a * spec.frameHeight + y;
      const int bx = across ? b * spec.frameWidth + x : x, by = across ? y : b * spec.frameHeight + y;
      differ += strip.Get(ax, ay) != strip.Get(bx, by);
    }
  return differ;
}

} // namespace

// Each strip has its frames' total size, and each pair of neighbouring frames differs in more than
// 4 pixels.
TEST(ImageGenerator, EveryFrameOfAStripCanBeToldApart) {
  for (const ImageSpec& spec : kControlImages) {
    kit::Bitmap image;
    ASSERT_TRUE(imagegen::DrawImage(spec, nullptr, 0, image)) << spec.path;
    const bool across = spec.layout == FrameLayout::SideBySide;
    EXPECT_EQ(image.Width(), spec.frameWidth * (across ? spec.frames : 1));
    EXPECT_EQ(image.Height(), spec.frameHeight * (across ? 1 : spec.frames));
    for (int i = 1; i < spec.frames; ++i)
      EXPECT_GT(FrameDifference(image, spec, i - 1, i), 4) << spec.path << " frames " << i - 1 << " and " << i;
  }
}

TEST(ImageGenerator, TheManifestIsChecked) {
  const ImageSpec twice[] = {
      {1, "a.png", 1, 10, 10, FrameLayout::Stacked, ImageStyle::Lamp, 0, ""},
      {1, "b.png", 1, 10, 10, FrameLayout::Stacked, ImageStyle::Lamp, 0, ""},
  };
  const ImageSpec samePath[] = {
      {1, "a.png", 1, 10, 10, FrameLayout::Stacked, ImageStyle::Lamp, 0, ""},
      {2, "a.png", 1, 10, 10, FrameLayout::Stacked, ImageStyle::Lamp, 0, ""},
  };
  const ImageSpec noFrames[] = {{1, "a.png", 0, 10, 10, FrameLayout::Stacked, ImageStyle::Lamp, 0, ""}};
  const ImageSpec notPng[] = {{1, "a.bmp", 1, 10, 10, FrameLayout::Stacked, ImageStyle::Lamp, 0, ""}};
  // CheckManifest returns an empty string only when it finds no fault. These tables repeat an id,
  // repeat a path, have zero frames, or use a non-PNG path; the real manifest passes.
  EXPECT_NE(imagegen::CheckManifest(twice, 2), "");
  EXPECT_NE(imagegen::CheckManifest(samePath, 2), "");
  EXPECT_NE(imagegen::CheckManifest(noFrames, 1), "");
  EXPECT_NE(imagegen::CheckManifest(notPng, 1), "");
  EXPECT_EQ(imagegen::CheckManifest(resources::kImages.data(), static_cast<int>(std::size(resources::kImages))), "");
  kit::Bitmap out;
  // A spec with zero frames also cannot be drawn.
  EXPECT_FALSE(imagegen::DrawImage(noFrames[0], nullptr, 0, out));
}

TEST(ModuleResources, TheManifestImagesAreEmbedded) {
  int count = 0;
  const kit::Resource* table = resources::ModuleResources(count);
  // The embedded table follows the manifest entry by entry, with the same ids and with paths
  // prefixed by the image folder.
  ASSERT_EQ(count, static_cast<int>(std::size(resources::kImages)));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(table[i].id, resources::kImages[i].id);
    EXPECT_EQ(std::string(table[i].path), std::string(resources::kImageFolder) + resources::kImages[i].path);
    kit::Bitmap image;
    ASSERT_TRUE(kit::DecodePng(table[i].data, static_cast<size_t>(table[i].size), image)) << table[i].path;
    const ImageSpec& spec = resources::kImages[i];
    const bool across = spec.layout == FrameLayout::SideBySide;
    EXPECT_EQ(image.Width(), spec.frameWidth * (across ? spec.frames : 1));
    EXPECT_EQ(image.Height(), spec.frameHeight * (across ? 1 : spec.frames));
  }
}

// Draws a small editor the way a product builds one, and leaves the picture in the build folder.
TEST(EditorPicture, BackgroundAndControlsDrawIntoAPng) {
  ASSERT_TRUE(resources::InstallModuleResources());
  ASSERT_TRUE(resources::InstallTable(resources::BraidResources));
  // Every control image drew and encoded, because a failure would leave it out of the table.
  ASSERT_EQ(Images().table.size(), std::size(kControlImages));
  GuiPlug plug;
  auto* g = new IGraphicsHeadless(&plug, 800, 600, 50);
  g->AddBackgroundPanel(ColourBlack);
  g->AddImageControl(-1, 139, "resources/img/000-Main-Interface-4.png", 0, 0);
  BitmapStrip* knob = g->LoadImageStrip(7101, "resources/img/test/knob.png", 31, false);
  BitmapStrip* toggle = g->LoadImageStrip(7102, "resources/img/test/switch.png", 2, false);
  // Only the side-by-side selector is loaded with true, which matches its layout.
  BitmapStrip* selector = g->LoadImageStrip(7103, "resources/img/test/selector.png", 4, true);
  BitmapStrip* lamp = g->LoadImageStrip(7104, "resources/img/test/lamp.png", 6, false);
  BitmapStrip* fader = g->LoadImageStrip(7105, "resources/img/test/fader.png", 1, false);
  BitmapStrip* button = g->LoadImageStrip(7106, "resources/img/test/button.png", 2, false);
  const char* names[] = {"INPUT", "DRIVE", "TONE", "OUTPUT"};
  const double values[] = {0.0, 0.35, 0.7, 1.0};
  std::vector<IBitmapControl*> knobs;
  for (int i = 0; i < 4; ++i) {
    auto* k = new IBitmapControl(&plug, 290 + i * 110, 360, -1, knob);
    k->value = values[i];
    knobs.push_back(k);
    g->AddControl(k);
    TextStyle style = TextProggy10;
    style.size = 11;
    // Each caption is 104 pixels wide and shares its centre with the 64-wide knob above it, for
    // example 322 for the first.
    g->AddControl(new Caption(&plug, {270 + i * 110, 428, 374 + i * 110, 442}, style, names[i]));
  }
  auto* power = new IBitmapControl(&plug, 290, 456, 1, toggle);
  g->AddControl(power);
  auto* mode = new IBitmapControl(&plug, 360, 459, 2, selector);
  g->AddControl(mode);
  for (int i = 0; i < 6; ++i) {
    auto* l = new IBitmapControl(&plug, 480 + i * 22, 462, -1, lamp);
    // The values run from 0 to 1 in steps of 0.2, one for each of the lamp's six frames.
    l->value = i / 5.0;
    g->AddControl(l);
  }
  auto* handle = new IBitmapControl(&plug, 640, 462, -1, fader);
  g->AddControl(handle);
  auto* bypass = new IBitmapControl(&plug, 40, 540, -1, button);
  bypass->value = 1.0;
  g->AddControl(bypass);
  g->AddControl(new Caption(&plug, {40, 330, 200, 350}, TextClassic12, "Preset: Warm Bus"));
  // The values are set before binding, so the bound power and mode controls take them when the
  // graphics are bound.
  plug.ParameterAt(1)->Set(1.0);
  plug.ParameterAt(2)->Set(2.0);
  plug.BindGraphics(g);
  g->SetStrictDrawing(true);
  // The file is then read back, so the test checks what was written, not what is in memory.
  ASSERT_TRUE(g->DrawAll());

  const std::string path = std::string(QUILL_TEST_OUTPUT_DIR) + "/editor.png";
  ASSERT_TRUE(g->WritePng(path));
  kit::Bitmap back;
  ASSERT_TRUE(kit::ReadPngFile(path, back));
  EXPECT_EQ(back.Width(), 800);
  EXPECT_EQ(back.Height(), 600);

  // The background image shows where no control lies, and the bound controls took the plug's values.
  kit::Bitmap background;
  ASSERT_TRUE(kit::LoadPngResource(139, "resources/img/000-Main-Interface-4.png", background));
  // (400, 150) lies above every control, so only the background shows there.
  EXPECT_EQ(back.Get(400, 150), background.Get(400, 150));
  EXPECT_DOUBLE_EQ(power->value, 1.0);
  // The mode parameter holds 2 of its three positions, which normalizes to 1.0.
  EXPECT_DOUBLE_EQ(mode->value, 1.0);
  // Knobs at different values show different frames.
  int differ = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) differ += back.Get(290 + x, 360 + y) != back.Get(620 + x, 360 + y);
  EXPECT_GT(differ, 50);
  SUCCEED() << "editor picture: " << path;
}
