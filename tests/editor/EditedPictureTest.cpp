/*
 * Drives an IGraphicsWin editor with image-strip controls through scripted pointer moves and
 * button presses. It then checks the control and parameter values, and that the window's
 * framebuffer shows the matching strip frames. The images come from the image generator's styles
 * listed in kImages. ShowsFrame compares every fully opaque pixel of one frame with the
 * framebuffer at the control's position. The edited picture is also written to a PNG and read back
 * to check one pixel.
 */
#include "WindowFixture.h"
#include "tests/graphics/DrawnImages.h"
#include "framework/graphics/IFaderControl.h"
#include "framework/graphics/IKnobControl.h"
#include "framework/graphics/ISwitchControl.h"
#include "framework/graphics/ISwitchFramesControl.h"
#include "framework/graphics/ITextControl.h"
#include "platform/bitmapkit/Png.h"
#include "platform/bitmapkit/Resources.h"
#include "resources/ImageManifest.h"
#include "tools/imagegen/ImageStyles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editortest {
namespace {

using resources::FrameLayout;
using resources::ImageSpec;
using resources::ImageStyle;

// Control images drawn by the image generator's styles under ids 7200...
constexpr ImageSpec kImages[] = {
    {7201, "editor-test/knob.png", 31, 64, 64, FrameLayout::Stacked, ImageStyle::Knob, resources::kAccent, ""},
    {7202, "editor-test/switch.png", 2, 44, 30, FrameLayout::Stacked, ImageStyle::Switch, 0x40e040, ""},
    {7203, "editor-test/selector.png", 4, 96, 24, FrameLayout::SideBySide, ImageStyle::Switch, resources::kAccent, ""},
    {7204, "editor-test/fader.png", 1, 36, 18, FrameLayout::Stacked, ImageStyle::Fader, resources::kAccent, ""},
    {7205, "editor-test/button.png", 2, 72, 26, FrameLayout::Stacked, ImageStyle::Button, resources::kAccent, "SOLO"},
};

// A function-local static, so the images are drawn once and shared by every test.
const DrawnImages& TestImages() {
  static const DrawnImages images(kImages);
  return images;
}

// A knob drawn from a strip, as the product's knobs are.
class StripKnob : public IKnobControl {
public:
  // The control's rectangle is one frame of the strip, placed at (x, y).
  StripKnob(IPlugBase* plug, int x, int y, int param, BitmapStrip* strip)
      : IKnobControl(plug, {x, y, x + strip->FrameWidth(), y + strip->FrameHeight()}, param),
        strip_(strip) {}
  bool Draw(IGraphics& g) override {
    const int n = strip_->frames;
    // The frame is rounded from the value: with 31 frames, value 0.5 gives 1 + (int)(15 + 0.5) =
    // 16, and value 0.75 gives 1 + (int)(22.5 + 0.5) = 24.
    return g.DrawFrame(*strip_, drawRect, 1 + static_cast<int>((n - 1) * value + 0.5), &blend);
  }

private:
  BitmapStrip* strip_;
};

// True when the window shows frame `frame` (1-based) of the strip at the control's place, where
// the strip is opaque.
bool ShowsFrame(const os::Framebuffer& fb, const BitmapStrip& strip, PixelRect at, int frame) {
  const int w = strip.FrameWidth(), h = strip.FrameHeight();
  // Side-by-side strips step along x by one frame width, and stacked strips step along y by one
  // frame height.
  const int sx = strip.framesHorizontal ? (frame - 1) * w : 0, sy = strip.framesHorizontal ? 0 : (frame - 1) * h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (const kit::Pixel p = strip.image->Get(sx + x, sy + y); p >> 24 == 255 && fb.Pixel(at.left + x, at.top + y) != p)
        return false;
  return true;
}

TEST_F(WindowTest, ScriptedEditsShowTheChangedFramesInTheWindowPicture) {
  // Each kImages row must have produced an entry before the strips are loaded by the same ids.
  ASSERT_EQ(TestImages().table.size(), std::size(kImages));
  // A bigger editor than the fixture's, without an undo history.
  plug = std::make_unique<EditPlug>();
  g = new IGraphicsWin(plug.get(), 360, 200, 50);
  g->AddBackgroundPanel({255, 34, 36, 40});
  BitmapStrip* knobStrip = g->LoadImageStrip(7201, "resources/img/editor-test/knob.png", 31, false);
  BitmapStrip* switchStrip = g->LoadImageStrip(7202, "resources/img/editor-test/switch.png", 2, false);
  // The last argument is true only for the selector, whose frames lie side by side in kImages.
  BitmapStrip* selectorStrip = g->LoadImageStrip(7203, "resources/img/editor-test/selector.png", 4, true);
  BitmapStrip* handle = g->LoadImageStrip(7204, "resources/img/editor-test/fader.png", 1, false);
  BitmapStrip* buttonStrip = g->LoadImageStrip(7205, "resources/img/editor-test/button.png", 2, false);
  auto* knob = new StripKnob(plug.get(), 20, 40, 0, knobStrip);
  auto* power = new ISwitchControl(plug.get(), 110, 57, 1, switchStrip);
  auto* mode = new ISwitchFramesControl(plug.get(), 180, 60, 2, selectorStrip, true, false);
  // Added before the fader, so the handle lies above this slot in the control list.
  g->AddControl(new IPanelControl(plug.get(), {316, 24, 320, 166}, {255, 12, 12, 14}));  // the fader's slot
  auto* fader = new IFaderControl(plug.get(), 300, 20, 150, 4, handle);
  auto* solo = new IContactControl(plug.get(), 110, 140, 3, buttonStrip);
  TextStyle style;
  style.colour = {255, 230, 230, 230};
  auto* caption = new ITextControl(plug.get(), {20, 10, 200, 28}, style, "Drive");
  for (IControl* c : std::initializer_list<IControl*>{knob, power, mode, fader, solo, caption}) g->AddControl(c);
  // Parameter 3 ranges from -50 to 50, so -50 is its lowest value.
  plug->ParameterAt(3)->Set(-50.0);  // the button's parameter rests at its bottom
  Open();
  const os::Framebuffer& fb = *os::GetWindowFramebuffer(editor);
  // Gain defaults to 0 dB in -12..12, which normalizes to 0.5 and maps to frame 16 of 31.
  ASSERT_TRUE(ShowsFrame(fb, *knobStrip, knob->drawRect, 16)) << "gain 0 dB is the middle frame";
  ASSERT_TRUE(ShowsFrame(fb, *switchStrip, power->drawRect, 1));
  // Taken before any edit, to show later that the handle moved onto this spot.
  const uint32_t faderTop = fb.Pixel(318, 25);

  // The user turns the knob up by a quarter of its range, switches power on, picks the third
  // mode, pushes the fader to the top and holds the solo button.
  MoveTo(50, 70);
  Button(true);
  MoveTo(50, 38);  // 32 px over a 64 px knob at gearing 4: +0.125
  // A second 32 px step adds another 0.125, taking the knob from 0.5 to 0.75, which is 6 dB on the
  // -12..12 scale.
  MoveTo(50, 6);
  Button(false);
  MoveTo(120, 65);
  Button(true);
  Button(false);
  // Clicks at x = 233, inside the third of the selector's four segments. That gives mode 2/3 and
  // frame 3.
  MoveTo(180 + 24 * 2 + 5, 70);
  Button(true);
  Button(false);
  MoveTo(310, 25);
  Button(true);
  Button(false);
  // The solo button is pressed and held until the release near the end of the test.
  MoveTo(120, 150);
  Button(true);
  caption->UpdateText("Drive +6 dB");
  Tick();

  EXPECT_NEAR(knob->value, 0.75, 1e-12);
  EXPECT_NEAR(plug->ParameterAt(0)->Value(), 6.0, 1e-9);
  EXPECT_EQ(plug->ParameterAt(1)->Value(), 1.0);
  EXPECT_NEAR(mode->value, 2.0 / 3.0, 1e-12);
  EXPECT_EQ(fader->value, 1.0);
  EXPECT_EQ(solo->value, 1.0);
  EXPECT_TRUE(ShowsFrame(fb, *knobStrip, knob->drawRect, 24));
  EXPECT_TRUE(ShowsFrame(fb, *switchStrip, power->drawRect, 2));
  EXPECT_TRUE(ShowsFrame(fb, *selectorStrip, mode->drawRect, 3));
  EXPECT_TRUE(ShowsFrame(fb, *buttonStrip, solo->drawRect, 2)) << "held down";
  EXPECT_NE(fb.Pixel(318, 25), faderTop) << "the handle left the top";
  // Power, mode, fader and knob each log a begin and an end, and the held solo adds only its
  // begin: 4 × 2 + 1 = 9.
  EXPECT_EQ(plug->log.size(), 9u) << "four edits begun and ended, the held button begun";

  kit::Bitmap picture(fb.width, fb.height);
  std::copy(fb.pixels.begin(), fb.pixels.end(), picture.Data());
  const std::string path = std::string(QUILL_TEST_OUTPUT_DIR) + "/editor-edited.png";
  ASSERT_TRUE(kit::WritePngFile(picture, path));
  kit::Bitmap back;
  ASSERT_TRUE(kit::ReadPngFile(path, back));
  // (50, 70) in the window is offset (30, 30) inside the knob at (20, 40), so the PNG round trip
  // must keep that pixel.
  EXPECT_EQ(back.Get(20 + 30, 40 + 30), fb.Pixel(50, 70));

  // Releasing solo returns it to frame 1 after the next tick.
  Button(false);
  Tick();
  EXPECT_TRUE(ShowsFrame(fb, *buttonStrip, solo->drawRect, 1)) << "released";
}

} // namespace
} // namespace editortest
