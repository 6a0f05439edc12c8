/*
 * Exercises the headless editor end to end: how the control list is ordered and renumbered, the
 * process-wide image and strip caches fed by the fixture resources, frame drawing clipped to
 * paintRect, font caching and text measurement, primitives drawn with extreme rectangles, layered
 * dirty painting, and parameter values flowing between GuiPlug and its controls. Tests that load
 * images call Fixtures() first, so the resource tables are registered before any lookup by id and
 * path. Caches() outlives each editor and test, so the tests that count decodes use ids no other
 * test loads. Pixels are read only after CreateDrawSurfaces or BindGraphics has made a surface.
 */
#include "Fixtures.h"
#include "GuiPlug.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/graphics/IPanelControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A control that draws nothing and logs its draws.
class Probe : public IControl {
public:
  // Only the parameter test passes param and plug; the other tests leave -1 and nullptr.
  Probe(PixelRect r, std::vector<std::string>* log = nullptr, const char* name = "", int param = -1,
        IPlugBase* plug = nullptr)
      : IControl(plug, r, param), log_(log), name_(name) {}
  // Appends name_ to the log when one was given, so the paint test can read back the draw order;
  // returns true in every case.
  bool Draw(IGraphics&) override {
    if (log_) log_->push_back(name_);
    return true;
  }

private:
  // Not owned by Probe: it points at a vector in the test, which must outlive the control's draws.
  std::vector<std::string>* log_;
  std::string name_;
};

// Collects each control's stored listIndex in list order, so a test can see whether stored
// positions match actual positions after adds and removes.
std::vector<int> Positions(const IGraphics& g) {
  std::vector<int> out;
  for (int i = 0; i < g.ControlCount(); ++i) out.push_back(g.GetControl(i)->listIndex);
  return out;
}

} // namespace

// Zero and negative rates fall back to 120, while any positive rate is kept, down to 1.
TEST(IGraphics, FrameRateDefaultsTo120) {
  const struct {
    int given, want;
  } cases[] = {{0, 120}, {-5, 120}, {50, 50}, {1, 1}};
  for (const auto& c : cases) EXPECT_EQ(IGraphicsHeadless(nullptr, 800, 600, c.given).FrameRate(), c.want);
}

// AddBackgroundPanel inserts a panel covering the whole 100 x 100 editor at position 0. The former
// first control moves to 1, and every listIndex is renumbered 0..10.
TEST(IGraphics, AddControlRenumbersAndBackgroundGoesFirst) {
  IGraphicsHeadless g(nullptr, 100, 100);
  for (int i = 0; i < 10; ++i) {
    // The returned reference is the control's stored index, read at once because a later insert
    // renumbers it.
    int& index = g.AddControl(new Probe({i, 0, i + 1, 1}));
    EXPECT_EQ(index, i);
  }
  IControl* first = g.GetControl(0);
  g.AddBackgroundPanel(ColourBlack);
  ASSERT_EQ(g.ControlCount(), 11);
  EXPECT_NE(dynamic_cast<IPanelControl*>(g.GetControl(0)), nullptr);
  EXPECT_EQ(g.GetControl(0)->drawRect, (PixelRect{0, 0, 100, 100}));
  EXPECT_EQ(g.GetControl(1), first);
  EXPECT_EQ(Positions(g), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// The test expects 3 from each of the three removals, whether or not the control was in the list.
// The removal leaves the gap {0, 1, 3, 4} until the next AddControl renumbers everything; that add
// returns 4, the new control's position.
TEST(IGraphics, RemoveControlLeavesPositionsUntilTheNextAdd) {
  IGraphicsHeadless g(nullptr, 100, 100);
  IControl* c[5];
  for (auto& p : c) {
    p = new Probe({0, 0, 1, 1});
    g.AddControl(p);
  }
  EXPECT_EQ(g.RemoveControl(c[2]), 3);
  EXPECT_EQ(Positions(g), (std::vector<int>{0, 1, 3, 4}));
  // stranger lives on the stack and was never added, so the list does not hold this pointer.
  Probe stranger({0, 0, 1, 1});
  EXPECT_EQ(g.RemoveControl(&stranger), 3);
  EXPECT_EQ(g.RemoveControl(nullptr), 3);
  EXPECT_EQ(g.AddControl(new Probe({0, 0, 1, 1})), 4);
  EXPECT_EQ(Positions(g), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Two loads of id 7004 with different frame counts and orientations decode once, but each returns
// its own strip over the same image. The 40 x 160 image read as 4 stacked frames gives a frame
// height of 160 / 4 = 40; read as 2 frames across, it gives a frame width of 40 / 2 = 20.
TEST(IGraphics, ImagesAreDecodedOncePerIdAndEachCallGetsItsOwnStrip) {
  // Registers the fixture tables on the first call only; every later call returns the same static
  // instance.
  Fixtures();
  IGraphicsHeadless g(nullptr, 100, 100);
  BitmapStrip* a = g.LoadImageStrip(7004, "resources/img/test-reuse.png", 4, false);
  BitmapStrip* b = g.LoadImageStrip(7004, "resources/img/test-reuse.png", 2, true);
  EXPECT_EQ(g.imageLoads, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->image, b->image);
  EXPECT_EQ(a->width, 40);
  EXPECT_EQ(a->height, 160);
  EXPECT_EQ(a->FrameHeight(), 40);
  EXPECT_EQ(b->FrameWidth(), 20);
  IGraphicsHeadless other(nullptr, 10, 10);  // the cache is shared by every editor
  other.LoadImageStrip(7004, "resources/img/test-reuse.png", 1, false);
  // imageLoads counts per editor, so 0 here shows that the second editor found the first editor's
  // decode.
  EXPECT_EQ(other.imageLoads, 0);
}

// Two products' images under one id (a shared row and a product's own row) are two images, each
// decoded once; an id with a path no table holds finds neither.
TEST(IGraphics, ImagesAreKeptByIdAndPath) {
  Fixtures();
  IGraphicsHeadless g(nullptr, 10, 10);
  const struct {
    const char* name;
    int width, height;
  } rows[] = {{"resources/img/test-shared.png", 40, 160}, {"resources/img/test-product.png", 30, 6}};
  kit::Bitmap* images[2] = {};
  for (int i = 0; i < 2; ++i) {
    BitmapStrip* s = g.LoadImageStrip(7007, rows[i].name, 1, false);
    ASSERT_NE(s->image, nullptr) << rows[i].name;
    // Packs width and height into one number so that one check reports both: 40 x 160 becomes
    // 40160 and 30 x 6 becomes 30006.
    EXPECT_EQ(s->width * 1000 + s->height, rows[i].width * 1000 + rows[i].height) << rows[i].name;
    // The shared image cache is keyed by id and path together, so each row's image is found under
    // its own path.
    EXPECT_EQ(Caches().images.Find(7007, rows[i].name), s->image);
    images[i] = s->image;
  }
  EXPECT_NE(images[0], images[1]);
  // Reloading both rows must add no decode.
  const int loads = g.imageLoads;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(g.LoadImageStrip(7007, rows[i].name, 1, false)->image, images[i]);
  EXPECT_EQ(g.imageLoads, loads);
  // test-stacked.png is registered under id 7001, not 7007, so this pair matches no table row.
  EXPECT_EQ(g.LoadImageStrip(7007, "resources/img/test-stacked.png", 1, false)->image, nullptr);
}

TEST(IGraphics, AMissingOrBrokenImageGivesAnEmptyStripThatIsRetried) {
  Fixtures();
  IGraphicsHeadless g(nullptr, 50, 50);
  g.CreateDrawSurfaces();
  g.paintRect = {0, 0, 50, 50};
  // 7003 points at only the first 20 bytes of the stacked PNG, 7999 is in no table, and 7006 is
  // registered under a .png path but asked for with .bmp. In each case the strip comes back with a
  // null image, DrawFrame returns false, and a second load decodes again, so the count rises by 2.
  const struct {
    int id;
    const char* name;
  } cases[] = {{7003, "resources/img/test-broken.png"}, {7999, "resources/img/none.png"},
               {7006, "resources/img/test-named.bmp"}};  // an id no other test has cached
  for (const auto& c : cases) {
    const int before = g.imageLoads;
    BitmapStrip* s = g.LoadImageStrip(c.id, c.name, 4, false);
    ASSERT_NE(s, nullptr) << c.id;
    EXPECT_EQ(s->image, nullptr);
    EXPECT_FALSE(g.DrawFrame(*s, {0, 0, 40, 40}, 1));
    g.LoadImageStrip(c.id, c.name, 4, false);
    EXPECT_EQ(g.imageLoads, before + 2) << c.id;  // not cached as a failure
  }
  // (5, 5) lies inside every failed draw's 0..40 destination, so a zero there shows that none of
  // them wrote.
  EXPECT_EQ(g.Surface().Get(5, 5), 0u);
}

TEST(IGraphics, TheRegistryKeepsItsOwnCopyOfTheName) {
  Fixtures();
  IGraphicsHeadless g(nullptr, 10, 10);
  char name[64];
  // The path is put in a writable buffer that is overwritten after the load; the registry must
  // still report the original text.
  std::strcpy(name, "resources/img/test-stacked.png");
  BitmapStrip* s = g.LoadImageStrip(7001, name, 4, false);
  std::strcpy(name, "overwritten");
  EXPECT_STREQ(Caches().strips.NameOf(s), "resources/img/test-stacked.png");
}

// ReleaseImage on a by-value copy of a cached strip leaves the copy's pointer set and the image in
// the cache under id 7005.
TEST(IGraphics, ReleasingAnImageNeverFreesOneARegisteredStripUses) {
  Fixtures();
  IGraphicsHeadless g(nullptr, 10, 10);
  BitmapStrip* loaded = g.LoadImageStrip(7005, "resources/img/test-crop.png", 4, false);
  BitmapStrip copy = *loaded;
  g.ReleaseImage(copy);
  EXPECT_NE(copy.image, nullptr);
  EXPECT_EQ(Caches().images.Find(7005, "resources/img/test-crop.png"), loaded->image);

  // {0, 40, 40, 80} is the second 40-pixel band of the stacked image, so its pixels carry frame
  // 1's colour.
  BitmapStrip crop = g.CropBitmap(*loaded, {0, 40, 40, 80});
  ASSERT_NE(crop.image, nullptr);
  EXPECT_EQ(crop.width, 40);
  EXPECT_EQ(crop.image->Get(10, 10), FrameColour(1));
  // The crop is already counted in the cache, so CacheImage adds nothing. Releasing it frees it,
  // nulls crop.image and lowers the count by one.
  const int cached = Caches().images.Count();
  g.CacheImage(crop);  // already cached: kept once
  EXPECT_EQ(Caches().images.Count(), cached);
  g.ReleaseImage(crop);
  EXPECT_EQ(crop.image, nullptr);
  EXPECT_EQ(Caches().images.Count(), cached - 1);
  // A second release, with the image already null, must change nothing.
  g.ReleaseImage(crop);  // nothing left to release
}

// The 30 x 6 across strip holds three frames, each 10 wide. Scaled to 60 x 12 it keeps 3 frames,
// each 20 wide: x = 5 falls in frame 0, x = 30 in frame 1 (20..39) and x = 55 in frame 2.
TEST(IGraphics, ScaleBitmapStretchesTheWholeStrip) {
  Fixtures();
  IGraphicsHeadless g(nullptr, 10, 10);
  BitmapStrip* s = g.LoadImageStrip(7002, "resources/img/test-across.png", 3, true);
  BitmapStrip big = g.ScaleBitmap(*s, 60, 12);
  ASSERT_NE(big.image, nullptr);
  EXPECT_EQ(big.frames, 3);
  EXPECT_EQ(big.image->Get(5, 6), FrameColour(0));
  EXPECT_EQ(big.image->Get(30, 6), FrameColour(1));
  EXPECT_EQ(big.image->Get(55, 6), FrameColour(2));
}

TEST(IGraphics, DrawFramePicksTheFrameAndClipsToThePaintRectangle) {
  Fixtures();
  IGraphicsHeadless g(nullptr, 100, 100);
  g.CreateDrawSurfaces();
  BitmapStrip* stacked = g.LoadImageStrip(7001, "resources/img/test-stacked.png", 4, false);
  BitmapStrip* across = g.LoadImageStrip(7002, "resources/img/test-across.png", 3, true);
  g.paintRect = {0, 0, 100, 100};
  // DrawFrame's frame argument is 1-based and clamped at the low end. For the four stacked frames,
  // 0 and 1 both draw index 0, 3 draws index 2 and 4 draws index 3; for the three frames across, 2
  // draws index 1 and 3 draws index 2.
  const struct {
    BitmapStrip* strip;
    int frame, wantFrame;
  } cases[] = {{stacked, 0, 0}, {stacked, 1, 0}, {stacked, 3, 2}, {stacked, 4, 3}, {across, 2, 1}, {across, 3, 2}};
  for (const auto& c : cases) {
    g.Surface().Fill(0);
    // The destination is exactly one frame placed at (10, 10), so (12, 12) is inside it and (9, 9)
    // just outside.
    g.DrawFrame(*c.strip, {10, 10, 10 + c.strip->FrameWidth(), 10 + c.strip->FrameHeight()}, c.frame);
    EXPECT_EQ(g.Surface().Get(12, 12), FrameColour(c.wantFrame)) << c.frame;
    EXPECT_EQ(g.Surface().Get(9, 9), 0u);
  }
  // Half outside the paint rectangle: only the overlap is drawn, from the matching offset.
  g.Surface().Fill(0);
  // The 40 x 40 destination at (10, 10) is cut by paintRect at 30, so drawing starts 20 pixels
  // into the frame at index 1. The far edge at 50 is exclusive: (49, 49) is drawn and (50, 50) is
  // not.
  g.paintRect = {30, 30, 100, 100};
  g.DrawFrame(*stacked, {10, 10, 50, 50}, 2);
  EXPECT_EQ(g.Surface().Get(29, 40), 0u);
  EXPECT_EQ(g.Surface().Get(40, 29), 0u);
  EXPECT_EQ(g.Surface().Get(30, 30), FrameColour(1));
  EXPECT_EQ(g.Surface().Get(49, 49), FrameColour(1));
  EXPECT_EQ(g.Surface().Get(50, 50), 0u);
}

// GetCachedFont also stores the font it returns in the style's font field. Styles that differ only
// in quality share one font, while a different size, style or face each gets another.
TEST(IGraphics, FontsAreCachedBySizeOrientationStyleAndFaceNotQuality) {
  IGraphicsHeadless g(nullptr, 10, 10);
  TextStyle a;
  a.quality = 1;
  TextStyle b;
  b.quality = 3;
  kit::Font* fa = g.GetCachedFont(a);
  ASSERT_NE(fa, nullptr);
  EXPECT_EQ(a.font, fa);
  EXPECT_EQ(g.GetCachedFont(b), fa);
  TextStyle bigger;
  bigger.size = 13;
  TextStyle bold;
  bold.style = 1;
  TextStyle other;
  std::strcpy(other.face, "ClassicVGA");
  EXPECT_NE(g.GetCachedFont(bigger), fa);
  EXPECT_NE(g.GetCachedFont(bold), fa);
  EXPECT_NE(g.GetCachedFont(other), fa);
  // Asking again for bold returns the very font that the earlier call stored in bold.font.
  EXPECT_EQ(g.GetCachedFont(bold), bold.font);
}

// MeasureText keeps the left-top corner's top, sets the bottom to 32 here, and places the measured
// width w by align. Align 0 puts it against the left edge 100, 2 against the right edge 300, and 1
// centres it on 200. With an odd w the integer halving rounds down: w = 45 gives 178..223.
TEST(IGraphics, MeasureTextPlacesTheExtentByAlignment) {
  IGraphicsHeadless g(nullptr, 10, 10);
  TextStyle style;
  kit::Font* font = g.GetCachedFont(style);
  ASSERT_NE(font, nullptr);
  const int w = font->MeasureWidth("Threshold");
  const struct {
    int align;
    PixelRect want;
  } cases[] = {{0, {100, 20, 100 + w, 32}}, {2, {300 - w, 20, 300, 32}}, {1, {200 - w / 2, 20, 200 - w / 2 + w, 32}}};
  for (const auto& c : cases) {
    style.align = c.align;
    PixelRect r{100, 20, 300, 40};
    EXPECT_TRUE(g.MeasureText(style, "Threshold", r));
    EXPECT_EQ(r, c.want) << c.align;
  }
  // Empty text when measuring and null text when drawing both succeed and leave the rectangle
  // untouched.
  PixelRect r{1, 2, 3, 4};
  EXPECT_TRUE(g.MeasureText(style, "", r));
  EXPECT_TRUE(g.DrawTextInRect(style, nullptr, r, false, true));
  EXPECT_EQ(r, (PixelRect{1, 2, 3, 4}));
}

// DrawRectOutline paints the rows y = 3 and y = 9 across every x from 2 to 12, so its right and
// bottom edges are drawn; the interior (7, 6) stays clear.
TEST(IGraphics, OutlinesIncludeTheFarEdges) {
  IGraphicsHeadless g(nullptr, 20, 20);
  g.CreateDrawSurfaces();
  g.DrawRectOutline(ColourWhite, {2, 3, 12, 9});
  for (int x = 2; x <= 12; ++x) {
    EXPECT_EQ(g.Surface().Get(x, 3), ColourWhite.Packed());
    EXPECT_EQ(g.Surface().Get(x, 9), ColourWhite.Packed());
  }
  EXPECT_EQ(g.Surface().Get(7, 6), 0u);
  g.Surface().Fill(0);
  // A border of width 0 draws nothing; a width of 2 from left edge 2 covers x = 2 and 3 and leaves
  // x = 4 clear.
  g.DrawRectBorder(ColourWhite, {2, 2, 12, 12}, 0);
  EXPECT_EQ(g.Surface().Get(2, 2), 0u);
  g.DrawRectBorder(ColourWhite, {2, 2, 12, 12}, 2);
  EXPECT_EQ(g.Surface().Get(3, 6), ColourWhite.Packed());
  EXPECT_EQ(g.Surface().Get(4, 6), 0u);
}

TEST(IGraphics, AnyRectangleDrawsOnlyInsideTheSurface) {
  // Every primitive with rectangles far outside, inverted, empty or spanning the whole int range:
  // the address checker sees any write outside the surface, the undefined-behaviour checker any
  // overflow; a rectangle covering the surface fills all of it.
  Fixtures();
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const struct {
    PixelRect rect;
    bool coversSurface;
  } cases[] = {
      {{kMin, kMin, kMax, kMax}, true},
      {{-5, -5, 1000000, 1000000}, true},
      {{0, 0, 20, 20}, true},
      {{kMax - 1, kMax - 1, kMax, kMax}, false},
      {{kMin, kMin, kMin + 1, kMin + 1}, false},
      {{kMin, 5, -1, 8}, false},
      {{15, 15, 5, 5}, false},
      {{5, 5, 5, 5}, false},
      {{0, 0, 0, 0}, false},
  };
  IGraphicsHeadless g(nullptr, 20, 20);
  g.CreateDrawSurfaces();
  BitmapStrip* strip = g.LoadImageStrip(7001, "resources/img/test-stacked.png", 4, false);
  TextStyle style;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rect.left << " " << c.rect.top << " " << c.rect.right << " "
                                      << c.rect.bottom);
    g.Surface().Fill(0);
    g.FillRectangle(ColourWhite, c.rect);
    if (c.coversSurface) {
      EXPECT_EQ(g.Surface().Get(0, 0), ColourWhite.Packed());
      EXPECT_EQ(g.Surface().Get(19, 19), ColourWhite.Packed());
    }
    // Each rectangle is used once with a normal paintRect and once as the paintRect itself, so
    // clipping meets it from both sides. Source offsets run over the int extremes too.
    for (const PixelRect paint : {PixelRect{0, 0, 20, 20}, c.rect}) {
      g.paintRect = paint;
      g.DrawFrame(*strip, c.rect, 3);
      for (const int src : {kMin, -7, 0, 13, kMax}) g.DrawImageRegion(*strip, c.rect, src, src);
    }
    g.DrawRectOutline(ColourWhite, c.rect);
    g.DrawRectBorder(ColourWhite, c.rect, 3);
    g.FillCircle(ColourWhite, c.rect.left, c.rect.top, 5.0f);
    g.DrawLine(ColourWhite, static_cast<float>(c.rect.left), static_cast<float>(c.rect.top),
               static_cast<float>(c.rect.right), static_cast<float>(c.rect.bottom), nullptr, true);
    PixelRect textRect = c.rect;
    g.DrawTextInRect(style, "Gain", textRect, false, true);
    g.DrawTextInRect(style, "Gain", textRect, true, false);
  }
}

TEST(IGraphics, ValueCurveReadsOnlyTheValuesGiven) {
  IGraphicsHeadless g(nullptr, 40, 40);
  g.CreateDrawSurfaces();
  // Exactly count values on the heap, so a read past them is caught by the address checker.
  auto values = std::make_unique<float[]>(5);
  for (int i = 0; i < 5; ++i) values[i] = 10.0f + i * 2.0f;
  // Five heap values 10..18 are drawn; the test expects marks at (7, 14) and (7, 16) and nothing
  // at (30, 30).
  EXPECT_TRUE(g.DrawValueCurve(ColourWhite, 5, values.get(), 5, 3.0f));
  EXPECT_NE(g.Surface().Get(7, 14), 0u);
  EXPECT_NE(g.Surface().Get(7, 16), 0u);  // the band below the line
  EXPECT_EQ(g.Surface().Get(30, 30), 0u);
  // Values of magnitude 1e30 either way must still draw without failing.
  const float wild[2] = {1e30f, -1e30f};
  EXPECT_TRUE(g.DrawValueCurve(ColourWhite, 0, wild, 2, 1.0f));
}

// CollectDirtyRect unions the dirty controls' rectangles: a {10, 10, 20, 20} and b {30, 5, 40, 15}
// give {10, 5, 40, 20}.
TEST(IGraphics, DirtyUnionAndLayeredPaint) {
  IGraphicsHeadless g(nullptr, 100, 100);
  g.CreateDrawSurfaces();
  std::vector<std::string> log;
  auto* a = new Probe({10, 10, 20, 20}, &log, "a");
  auto* b = new Probe({30, 5, 40, 15}, &log, "b");
  auto* top = new Probe({0, 0, 50, 50}, &log, "top");
  auto* mid = new Probe({0, 0, 50, 50}, &log, "mid");
  auto* hidden = new Probe({0, 0, 50, 50}, &log, "hidden");
  auto* away = new Probe({60, 60, 70, 70}, &log, "away");
  top->drawLayer = 2;
  mid->drawLayer = 1;
  for (IControl* c : {static_cast<IControl*>(top), static_cast<IControl*>(a), static_cast<IControl*>(mid),
                      static_cast<IControl*>(b), static_cast<IControl*>(hidden), static_cast<IControl*>(away)})
    g.AddControl(c);
  // Clears every flag so that only a and b are dirty.
  for (int i = 0; i < g.ControlCount(); ++i) g.GetControl(i)->dirty = false;
  a->dirty = b->dirty = true;
  PixelRect r;
  EXPECT_TRUE(g.CollectDirtyRect(r));
  EXPECT_EQ(r, (PixelRect{10, 5, 40, 20}));

  hidden->SetHidden(true);
  hidden->MarkClean();
  hidden->dirty = true;
  // Painting draws layer 0 in list order, then layer 1, then layer 2. hidden is skipped but its
  // flag is still cleared, away lies outside the painted area, and the blit covers exactly the
  // painted rectangle.
  EXPECT_TRUE(g.PaintRect({0, 0, 50, 50}));
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "mid", "top"}));
  EXPECT_FALSE(hidden->dirty);
  EXPECT_FALSE(away->NeedsRedraw());  // cleaned in its layer's pass though not drawn
  EXPECT_EQ(g.lastBlit, (PixelRect{0, 0, 50, 50}));
  PixelRect none;
  // After the paint no control is dirty, so nothing is collected and the call returns false.
  EXPECT_FALSE(g.CollectDirtyRect(none));
}

TEST(IGraphics, PlugValuesReachBoundAndLinkedControls) {
  GuiPlug plug;
  auto* g = new IGraphicsHeadless(&plug, 100, 100);
  auto* gain = new Probe({0, 0, 10, 10}, nullptr, "", 0, &plug);
  auto* linked = new Probe({0, 0, 10, 10}, nullptr, "", 5, &plug);
  linked->AddLinkedParam(4);
  linked->AddLinkedParam(0);
  g->AddControl(gain);
  g->AddControl(linked);
  // No CreateDrawSurfaces call is made: binding alone must leave a surface and push the current
  // values into the controls.
  plug.BindGraphics(g);
  EXPECT_FALSE(g->Surface().Empty());
  EXPECT_DOUBLE_EQ(gain->value, 0.5);  // 0 dB of -12..12
  EXPECT_DOUBLE_EQ(gain->defaultValue, 0.5);
  // Gain spans -12..12 dB, so +6 dB normalises to (6 + 12) / 24 = 0.75. The linked control's
  // second link, to parameter 0, follows this value; its first link, to parameter 4, stays at 0.
  g->ApplyPlugValueToParam(0, 6.0, false);
  EXPECT_DOUBLE_EQ(gain->value, 0.75);
  EXPECT_DOUBLE_EQ(linked->LinkedParamAt(1).value, 0.75);
  EXPECT_DOUBLE_EQ(linked->LinkedParamAt(0).value, 0.0);
  EXPECT_TRUE(plug.sent.empty());  // plug values are never pushed back

  // Greying and clamping reach only the controls bound to the parameter, not those that merely
  // link to it.
  g->SetParamControlsGrayed(0, true);
  EXPECT_TRUE(gain->grayed);
  EXPECT_FALSE(linked->grayed);
  // -6 and +6 dB map to 0.25 and 0.75. A user value of 0.1 is then raised to the lower clamp of
  // 0.25, and that value is sent to the plug once.
  g->ClampParamControls(0, -6.0, 6.0, false);
  EXPECT_DOUBLE_EQ(gain->clampLo, 0.25);
  EXPECT_DOUBLE_EQ(gain->clampHi, 0.75);
  g->ApplyUserValueToParam(0, 0.1);
  EXPECT_DOUBLE_EQ(gain->value, 0.25);
  ASSERT_EQ(plug.sent.size(), 1u);
  EXPECT_DOUBLE_EQ(plug.sent[0].value, 0.25);
  g->ApplyPlugValueToControl(7, 0.3);  // outside the list: nothing
  // Resize rebuilds the surface at the new size and forwards the size to the plug's ResizeEditor.
  g->Resize(200, 150);
  EXPECT_EQ(g->Surface().Width(), 200);
  EXPECT_EQ(plug.resized.w, 200);
}
