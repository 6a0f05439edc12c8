// The first product's control images, and an editor built from them.
#include "ControlsFixture.h"
#include "controls/Quill_ButtonLabel.h"
#include "controls/Quill_Fader.h"
#include "controls/Quill_Fader_NOBitmap.h"
#include "controls/Quill_GlobalSettings.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_LayoutSwitch.h"
#include "framework/graphics/IBitmapControl.h"
#include "platform/bitmapkit/Png.h"
#include "resources/ImageManifest.h"
#include "resources/ModuleResources.h"
#include "tools/imagegen/ImageStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace controlstest {
namespace {

using resources::ImageSpec;

// The rows as the layout loads them: id, path, frames, frame size.
struct Row {
  // One expected manifest row; width and height are the size of a single frame, not of the whole
  // image.
  int id;
  const char* path;
  int frames, width, height;
};
// The editor test indexes this order: 0 to 3 are the layout buttons, 4 the vertical fader, 5 the
// horizontal fader, 6 and 7 the knobs, and 8 the settings button.
constexpr Row kRows[] = {
    {109, "09-Layout1.png", 2, 28, 20},   {110, "10-Layout2.png", 2, 28, 20},  {111, "11-Layout3.png", 2, 28, 20},
    {112, "12-Layout4.png", 2, 28, 20},   {113, "13-faderV.png", 60, 28, 199}, {114, "14-faderH.png", 60, 524, 25},
    {115, "15-vol-in.png", 60, 48, 44},   {116, "16-vol-out.png", 60, 48, 44},
    {134, "globalsetting_blankbuttonRECT.png", 2, 130, 22},
};

// The first product's rows.
const ImageSpec* Find(int id) {
  // Linear search over kBraidImages only. It returns null for an absent id, which the first test
  // asserts against before dereferencing.
  for (const ImageSpec& spec : resources::kBraidImages)
    if (spec.id == id) return &spec;
  return nullptr;
}

// Concatenates kImageFolder and the file name as they stand, adding no separator.
std::string PathOf(const Row& row) { return std::string(resources::kImageFolder) + row.path; }

// In a vertically stacked image, row y of frame a is image row a*height+y. For example, with
// height 20, frames 0 and 1 compare rows 0..19 against rows 20..39, each over the full width.
bool SameFrames(const kit::Bitmap& image, int height, int a, int b) {
  for (int y = 0; y < height; ++y)
    if (!std::equal(image.Row(a * height + y), image.Row(a * height + y) + image.Width(), image.Row(b * height + y)))
      return false;
  return true;
}

// Where the strip's frame is opaque, the editor shows exactly it at the place.
bool ShowsFrame(const IGraphics& g, const BitmapStrip& strip, PixelRect at, int frame) {
  // Here frame is counted from 1, so its top row is (frame-1)*h. Frame 30 of a 25-pixel-high strip
  // starts at row 725.
  const int w = strip.FrameWidth(), h = strip.FrameHeight(), top = (frame - 1) * h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (const kit::Pixel p = strip.image->Get(x, top + y); kit::AlphaOf(p) == 255 && g.Surface().Get(at.left + x, at.top + y) != p)
        return false;
  return true;
}

TEST(ControlImages, EachRowDrawsItsFramesAndNeighbouringFramesDiffer) {
  // CheckManifest returns the problems it finds; an empty result means the manifest passed.
  ASSERT_TRUE(imagegen::CheckManifest(resources::kImages.data(), static_cast<int>(std::size(resources::kImages))).empty());
  ASSERT_TRUE(imagegen::CheckManifest(resources::kBraidImages.data(), static_cast<int>(std::size(resources::kBraidImages))).empty());
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.path);
    const ImageSpec* spec = Find(row.id);
    ASSERT_NE(spec, nullptr);
    EXPECT_STREQ(spec->path, row.path);
    EXPECT_EQ(spec->frames, row.frames);
    EXPECT_EQ(spec->frameWidth, row.width);
    EXPECT_EQ(spec->frameHeight, row.height);
    EXPECT_EQ(spec->layout, resources::FrameLayout::Stacked);
    EXPECT_EQ(spec->product, resources::Product::Braid) << "the second product uses some of these ids otherwise";
    kit::Bitmap image;
    ASSERT_TRUE(imagegen::DrawImage(*spec, nullptr, 0, image));
    ASSERT_EQ(image.Width(), row.width);
    // Frames are stacked vertically, so the image is one frame wide and frames times the frame
    // height tall, e.g. 60 × 199 rows for the vertical fader.
    ASSERT_EQ(image.Height(), row.height * row.frames);
    // Only neighbouring frames are compared; identical adjacent frames would make a control look
    // frozen between two values.
    for (int f = 0; f + 1 < row.frames; ++f) EXPECT_FALSE(SameFrames(image, row.height, f, f + 1)) << "frame " << f + 1;
  }
}

TEST(ControlImages, FaderCapsRunFromTheLowEndToTheHighEnd) {
  // The cap's accent mark is the brightest thing across the fader's middle line.
  for (int id : {113, 114}) {
    SCOPED_TRACE(id);
    const ImageSpec& spec = *Find(id);
    kit::Bitmap image;
    ASSERT_TRUE(imagegen::DrawImage(spec, nullptr, 0, image));
    // Orientation comes from the frame's shape: 524x25 is horizontal and 28x199 is vertical.
    const bool horizontal = spec.frameWidth > spec.frameHeight;
    const int length = horizontal ? spec.frameWidth : spec.frameHeight;
    auto capAt = [&](int frame) {
      int best = 0, where = -1;
      for (int i = 0; i < length; ++i) {
        // Scans along the fader's middle line: across x at half height for horizontal frames, or
        // down y at half width for vertical ones.
        const int x = horizontal ? i : spec.frameWidth / 2, y = horizontal ? spec.frameHeight / 2 : i;
        const int red = kit::RedOf(image.Get(x, frame * spec.frameHeight + y));
        // The strict comparison keeps the first position of the maximum; where stays -1 only if
        // every red channel is 0.
        if (red > best) best = red, where = i;
      }
      // A vertical fader's low end is at the bottom, so its positions are flipped. With length
      // 199, a cap at row 15 counts as 183.
      return horizontal ? where : length - 1 - where;  // from the low end
    };
    int last = -1;
    for (int frame = 0; frame < spec.frames; ++frame) {
      const int at = capAt(frame);
      // The cap must move strictly toward the high end from each frame to the next.
      EXPECT_GT(at, last) << "frame " << frame + 1;
      last = at;
    }
    // The first frame's cap sits about 15 pixels from the low end and the last about 15 pixels
    // from the high end, within 2 pixels.
    EXPECT_NEAR(capAt(0), 15, 2);
    EXPECT_NEAR(capAt(spec.frames - 1), length - 1 - 15, 2);
  }
}

TEST(ControlImages, EditorWithTheseControlsIsDrawnAfterScriptedEdits) {
  // The module and product resource tables are installed before the editor loads any strip by id
  // and path.
  ASSERT_TRUE(resources::InstallModuleResources());
  ASSERT_TRUE(resources::InstallTable(resources::BraidResources));
  CtlPlug plug;
  Editor& g = BindEditor(plug, 800, 600);
  ZeroHub hub;
  // Loads a row's strip by id and path with the row's frame count; the returned pointer is what
  // the controls below draw from.
  auto load = [&](const Row& row) { return g.LoadImageStrip(row.id, PathOf(row).c_str(), row.frames, false); };
  for (const Row& row : kRows) {
    const BitmapStrip& strip = *load(row);
    EXPECT_EQ(strip.FrameWidth(), row.width) << row.path;
    EXPECT_EQ(strip.FrameHeight(), row.height) << row.path;
  }

  g.AddControl(new IBitmapControl(&plug, 0, 0, g.LoadImageStrip(139, "resources/img/000-Main-Interface-4.png", 1, false)));
  BitmapStrip* layoutStrips[4];
  for (int i = 0; i < 4; ++i) layoutStrips[i] = load(kRows[i]);
  // Four 28x20 button rectangles, the layout strips' frame size, inside the switch's overall
  // rectangle.
  const PixelRect buttons[] = {{648, 12, 676, 32}, {685, 12, 713, 32}, {724, 12, 752, 32}, {762, 12, 790, 32}};
  auto* layout = new Quill_LayoutSwitch(&plug, CtlPlug::kLayout, {648, 12, 790, 32}, buttons, layoutStrips, 4);
  BitmapStrip* historyStrip = load(kRows[5]);
  // The 524x25 rectangle matches the horizontal fader's frame size.
  auto* history = new Quill_Fader(&plug, {248, 256, 772, 281}, 15, CtlPlug::kAmount, historyStrip, 1);
  auto* scale = new Quill_Fader(&plug, {216, 53, 244, 252}, 15, CtlPlug::kSpare, load(kRows[4]), 0);
  TextStyle style;
  style.colour = {255, 255, 130, 0};
  BitmapStrip* knobStrip = load(kRows[6]);
  auto* input = new Quill_IKnobNoTextShadow(&plug, {201, 464, 249, 508}, {}, CtlPlug::kLevel, *knobStrip, nullptr,
                                            style, 0, &hub);
  auto* output = new Quill_IKnobNoText(&plug, {756, 464, 800, 508}, CtlPlug::kLevel, *load(kRows[7]), style, 0, &hub);
  auto* settings = new Quill_GlobalSettings(&plug, -1, 0, 0, {258, 15, 351, 27}, {30, 40, 280, 350},
                                            {255, 35, 32, 32}, style, &hub);
  for (IControl* c : std::initializer_list<IControl*>{layout, history, scale, input, output, settings}) g.AddControl(c);
  // Four info lines, 15 pixels apart, starting at y=50.
  for (int kind = 0; kind < 4; ++kind) settings->AddInfoLine(30, 50 + 15 * kind, kind, nullptr);
  BitmapStrip* blank = load(kRows[8]);
  settings->AddItem(new Quill_ButtonLabelURL(&plug, 90, 140, -1, style, blank, 0, "Check for updates",
                                             "https://quill-audio.example/braid"),
                    "", nullptr);
  settings->AddItem(new Quill_ButtonLabel(&plug, 90, 230, CtlPlug::kPower, style, blank, 0, "Show module In/Out", false),
                    "", nullptr);
  // Handed to the panel with the fader below; the check on kAmount later expects this 60 to have
  // been copied into the parameter.
  double browserHeight = 60.0;
  auto* height = new Quill_Fader_NOBitmap(&plug, {80, 315, 230, 330}, 6, 3, CtlPlug::kAmount, {255, 75, 25, 0},
                                          {255, 255, 130, 0}, {255, 255, 130, 0}, true);
  height->text = style;
  height->valueTextPlacement = 2;
  settings->AddItem(height, "Browser Height", &browserHeight);

  // The user turns the input knob up, picks layout 3, drags the history fader to its middle,
  // turns the scale fader with the wheel, opens the settings panel and switches an option on.
  MouseKeys keys{true};
  // A press on the input knob, then a 60-pixel drag upward, turns the knob up.
  g.DispatchMousePress(225, 480, keys);
  g.DispatchMouseDrag(225, 420, keys);
  g.DispatchMouseRelease(225, 420, keys);
  // x=730 falls in the third button (724..752), so the four-position switch takes 2/3.
  g.DispatchMousePress(730, 20, keys);
  g.DispatchMouseRelease(730, 20, keys);
  // The fader spans 248..772, and the drag ends at 510, its midpoint (248+772)/2, hence the
  // expected value of 0.5.
  g.DispatchMousePress(300, 268, keys);
  g.DispatchMouseDrag(510, 268, keys);
  g.DispatchMouseRelease(510, 268, keys);
  MouseKeys none;
  // Five wheel steps over the vertical scale fader (216..244 by 53..252) are expected to give
  // 0.05.
  g.DispatchWheel(230, 150, none, 5);
  g.DrawAll();
  EXPECT_TRUE(ShowsFrame(g, *historyStrip, ShiftedRect(history->drawRect, 4, 0), 30)) << "frame 30, 4 pixels on";
  // (300,20) lies in the settings control's rectangle {258,15,351,27}, which opens the panel.
  g.DispatchMousePress(300, 20, keys);
  g.DispatchMouseRelease(300, 20, keys);
  g.DrawAll();
  // This point is on the "Show module In/Out" button placed at (90,230), which switches kPower on.
  g.DispatchMousePress(150, 240, keys);
  g.DispatchMouseRelease(150, 240, keys);
  for (int frame = 0; frame < 3; ++frame) g.DrawAll();

  // Level spans 72 dB from -60, so 60/72 is 0 dB; the upward drag must carry the input past it.
  EXPECT_GT(input->value, 60.0 / 72.0);
  EXPECT_NEAR(layout->value, 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(history->value, 0.5, 1e-12);
  EXPECT_NEAR(scale->value, 0.05, 1e-12);
  EXPECT_EQ(settings->value, 1.0);
  EXPECT_EQ(plug.ParameterAt(CtlPlug::kPower)->Value(), 1.0);
  EXPECT_EQ(plug.ParameterAt(CtlPlug::kAmount)->Value(), 60.0) << "the panel copied the browser height in";

  // The chosen third button shows frame 2, while the first, unselected, shows frame 1.
  EXPECT_TRUE(ShowsFrame(g, *layoutStrips[2], buttons[2], 2));
  EXPECT_TRUE(ShowsFrame(g, *layoutStrips[0], buttons[0], 1));
  EXPECT_TRUE(ShowsFrame(g, *knobStrip, input->knobRect, StripFrame(input->value, 60)));
  // (40,300) lies inside the panel's rectangle {30,40,280,350}, so it shows the panel's background
  // colour.
  EXPECT_EQ(g.Surface().Get(40, 300), (ArgbColour{255, 35, 32, 32}.Packed())) << "the open panel";

  const std::string path = std::string(QUILL_TEST_OUTPUT_DIR) + "/controls-editor.png";
  ASSERT_TRUE(g.WritePng(path));
  kit::Bitmap back;
  ASSERT_TRUE(kit::ReadPngFile(path, back));
  EXPECT_EQ(back.Width(), 800);
  EXPECT_EQ(back.Height(), 600);
  // One pixel inside the layout buttons must survive the PNG write and read unchanged.
  EXPECT_EQ(back.Get(735, 20), g.Surface().Get(735, 20));
}

} // namespace
} // namespace controlstest
