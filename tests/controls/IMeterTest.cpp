/*
 * Checks the level mapping helpers, then the IMeter bar that is built on them. LevelReference
 * turns a decibel reference into a gain. LogPosition, ReductionPosition and ScalePosition turn a
 * value into a fraction of the scale, and PixelIn turns that fraction into a pixel limited to a
 * range. The meter tests build vertical and wide meters, push a level in through ApplyPlugValue,
 * let a frame draw it, and then scan a line of pixels across the bar to find how far it is filled.
 */
#include "DisplayFixture.h"
#include "controls/IMeter.h"
#include "controls/LevelMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace displaytest {
namespace {

TEST(LevelMapping, TheReferenceGainFollowsItsDecibels) {
  struct Case {
    double dB, gain;
  };
  // The gain is 10^(dB/20): -20 dB gives 0.1. A reference of -299 dB still has a gain, while -300
  // dB, anything below it and NaN all give 0.
  const Case cases[] = {{-60.0, 0.001}, {-20.0, 0.1}, {0.0, 1.0}, {-299.0, 1.1220184543019634e-15},
                        {-300.0, 0.0},  {-400.0, 0.0}, {kNaN, 0.0}};
  for (const Case& c : cases) {
    LevelReference r;
    r.SetReference(c.dB);
    // The tolerance is relative to the expected gain, so a zero gain has to match exactly.
    EXPECT_NEAR(r.refGain, c.gain, c.gain * 1e-12) << c.dB;
    EXPECT_TRUE(std::isnan(c.dB) ? std::isnan(r.refDb) : r.refDb == c.dB);
  }
}

TEST(LevelMapping, PositionsAreFractionsOfTheScaleAndNeverNaN) {
  struct Log {
    double gain, ref, position;
  };
  // The position is log(gain/ref) / log(1/ref). For gain 2 against 0.01 that is log(200)/log(100)
  // = 1.1505, which is not clamped above 1. A gain under the reference, a reference of 0 or 1, and
  // NaN each give 0.
  const Log logs[] = {
      {1.0, 0.001, 1.0},   {0.001, 0.001, 0.0}, {std::sqrt(0.001), 0.001, 0.5}, {0.0005, 0.001, 0.0},
      {2.0, 0.01, 1.1505}, {0.5, 0.0, 0.0},     {0.5, 1.0, 0.0},                 {kNaN, 0.001, 0.0},
  };
  for (const Log& c : logs) EXPECT_NEAR(LogPosition(c.gain, c.ref), c.position, 1e-4) << c.gain << " " << c.ref;

  struct Reduction {
    double v, refDb, position;
  };
  // A gain of 0.5 is a reduction of 20·log10(2) ≈ 6.02 dB, and 6.02 out of the 60 dB reference is
  // 0.10034. Negative, zero and NaN inputs give 0.
  const Reduction reductions[] = {
      {0.5, -60.0, 0.10034}, {0.0, -60.0, 0.0},   {-0.5, -60.0, 0.0}, {0.9995, -60.0, 1.0},
      {0.5, 0.0, 1.0},       {0.0, 0.0, 0.0},     {kNaN, -60.0, 0.0}, {0.999, -300.0, 0.2},
  };
  for (const Reduction& c : reductions) {
    LevelReference r;
    r.SetReference(c.refDb);
    EXPECT_NEAR(ReductionPosition(c.v, r), c.position, 1e-4) << c.v << " " << c.refDb;
  }

  // The scale position is (v − lo)/(hi − lo). Equal ends and NaN give 0 rather than a division by
  // zero.
  EXPECT_EQ(ScalePosition(0.25, 0.0, 0.5), 0.5);
  EXPECT_EQ(ScalePosition(0.25, 1.0, 1.0), 0.0) << "equal ends";
  EXPECT_EQ(ScalePosition(kNaN, 0.0, 1.0), 0.0);
  // PixelIn rounds down and clamps to [lo, hi]. Infinity goes to the top of the range and NaN to
  // the bottom.
  EXPECT_EQ(PixelIn(std::numeric_limits<double>::infinity(), 3, 9), 9);
  EXPECT_EQ(PixelIn(kNaN, 3, 9), 3);
  EXPECT_EQ(PixelIn(7.9, 3, 9), 7);
}

// A meter 10 x 100 (vertical) or 100 x 10 (wide) at the origin; the filled extent of its bar.
struct Bar {
  int from, to;  // rows (vertical) or columns (wide) filled, to exclusive
};

// Scans column 5 of a vertical meter, or row 5 of a wide one, over 100 pixels. It returns the
// first lit pixel and one past the last, or {-1, -1} if nothing is lit.
Bar Drawn(DisplayEditor& editor, bool wide) {
  Bar bar{-1, -1};
  for (int i = 0; i < 100; ++i) {
    if (editor.PixelAt(wide ? i : 5, wide ? 5 : i) == 0) continue;
    if (bar.from < 0) bar.from = i;
    bar.to = i + 1;
  }
  return bar;
}

TEST(IMeter, TheBarShowsTheLevelOnItsRange) {
  struct Case {
    const char* what;
    bool wide, reversed, log;
    double lo, hi, level;
    Bar bar;
  };
  // A vertical bar at 0.25 fills the bottom quarter, rows 75..100. Reversed, it fills down from
  // the top instead. A level of 7 clamps to the whole bar, and equal range ends draw nothing.
  const Case cases[] = {
      {"up from the bottom", false, false, false, 0.0, 1.0, 0.25, {75, 100}},
      {"down from the top", false, true, false, 0.0, 1.0, 0.25, {0, 25}},
      {"against -60 dB", false, false, true, 0.0, 1.0, std::sqrt(0.001), {50, 100}},
      {"a reduction of 6 dB on 60", false, true, true, 0.0, 1.0, 0.5, {0, 10}},
      {"a part of the range", false, false, false, 0.5, 1.0, 0.75, {50, 100}},
      {"clamped like every control", false, false, false, 0.0, 1.0, 7.0, {0, 100}},
      {"right from the left", true, false, false, 0.0, 1.0, 0.25, {0, 25}},
      {"left from the right", true, true, false, 0.0, 1.0, 0.25, {75, 100}},
      {"equal range ends", true, false, false, 1.0, 1.0, 0.5, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayEditor editor(100, 100);
    const PixelRect rect = c.wide ? PixelRect{0, 0, 100, 10} : PixelRect{0, 0, 10, 100};
    IMeter* meter = c.wide ? new IMeterWIDE(&editor.plug, rect, {255, 0, 200, 0}, c.lo, c.hi, c.reversed, c.log,
                                            -60.0, &editor.hub)
                           : new IMeter(&editor.plug, rect, {255, 0, 200, 0}, c.lo, c.hi, c.reversed, c.log, -60.0,
                                        &editor.hub);
    editor.Add(meter);
    // The first frame draws the new meter. The second must find nothing left to draw, so the check
    // that follows only counts the level change.
    editor.Frame();
    EXPECT_FALSE(editor.Frame());
    meter->ApplyPlugValue(c.level);
    EXPECT_TRUE(meter->NeedsRedraw()) << "a new level asks for the next frame";
    // The surface is cleared so the scan sees only what this frame draws.
    editor.graphics->Surface().Fill(0);
    EXPECT_TRUE(editor.Frame());
    const Bar bar = Drawn(editor, c.wide);
    EXPECT_EQ(bar.from, c.bar.from);
    EXPECT_EQ(bar.to, c.bar.to);
    EXPECT_FALSE(editor.Frame());
  }
}

} // namespace
} // namespace displaytest
