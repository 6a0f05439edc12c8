/*
 * Checks a level history display. Each value given to ApplyPlugValue counts toward the current
 * column, and once more than samplesPerColumn values arrive, the column's peak magnitude goes into
 * the peaks ring at writeIndex. samplesPerColumn comes from the sample rate, the seconds shown and
 * the width, and is recomputed from the History parameter at the next draw. Drawing maps each
 * column's peak to a row in curveY, linearly or in decibels, rising from the bottom or hanging
 * from the top.
 */
#include "DisplayFixture.h"
#include "controls/rHx2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace displaytest {
namespace {

constexpr ArgbColour kOrange{140, 250, 88, 0};

struct History : ::testing::Test {
  DisplayEditor editor{700, 300};
  // A level history over rect, 3 s unless told, following the "History" parameter.
  rHx2* Make(PixelRect rect, double seconds = 3.0, int paramIdx = kHistory) {
    return editor.Add(new rHx2(&editor.plug, rect, kOrange, seconds, paramIdx, 0.0, 1.0, false, false, false, 0.0,
                               &editor.hub));
  }
  void Feed(rHx2& h, std::initializer_list<double> samples) {
    for (double x : samples) h.ApplyPlugValue(x);
  }
};

// Width 510 gives 511 columns; 48000 × 3 / 510 = 282.4 truncates to 282, and 96000 × 6 / 510 to
// 1129.
TEST_F(History, ColumnsComeFromTheRateTheSpanAndTheWidth) {
  editor.plug.StoreSampleRate(48000.0);
  rHx2* h = Make({10, 10, 520, 110});
  EXPECT_EQ(h->samplesPerColumn, 282);
  EXPECT_EQ(h->columns, 511);
  EXPECT_EQ(h->outlineColour, (ArgbColour{255, 250, 88, 0}));
  // The rate from the module re-reads the span from the parameter.
  editor.plug.ParameterAt(kHistory)->Set(6.0);
  h->SetSampleRate(96000.0);
  EXPECT_EQ(h->seconds, 6.0);
  EXPECT_EQ(h->samplesPerColumn, 1129);
  // A zero width divides by nothing: one column.
  h->SetArea({10, 10, 10, 110});
  EXPECT_EQ(h->columns, 1);
  // The whole span, 96000 × 6, goes into the single column.
  EXPECT_EQ(h->samplesPerColumn, 576000);
  // Wider than the rings: the columns spread over the width.
  h->SetArea({0, 10, 9000, 110});
  EXPECT_EQ(h->columns, rHx2::kMaxColumns);
}

// At 1000 Hz, 0.1 s over width 10 gives 11 columns of 100 / 10 = 10 samples. The eleventh sample
// closes a column with peak |-0.5| = 0.5 and zeroes sampleCount.
TEST_F(History, ElevenSamplesMakeOneColumnOfTheirPeakAndTheNextStartsFromTheLast) {
  editor.plug.StoreSampleRate(1000.0);
  rHx2* h = Make({0, 0, 10, 100}, 0.1, -1);
  ASSERT_EQ(h->samplesPerColumn, 10);
  Feed(*h, {0.1, -0.5, 0.2, 0.3, 0.1, 0.2, 0.1, 0.05, 0.3, 0.2});
  EXPECT_EQ(h->writeIndex, 0) << "ten samples fill no column yet";
  Feed(*h, {0.15});
  EXPECT_EQ(h->writeIndex, 1);
  EXPECT_EQ(h->peaks[1], 0.5);
  EXPECT_EQ(h->sampleCount, 0);
  Feed(*h, {0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01});
  EXPECT_EQ(h->writeIndex, 2);
  EXPECT_EQ(h->peaks[2], 0.15) << "the magnitude of the last sample of the column before";
  EXPECT_EQ(h->ColumnColour(2), kOrange);
  // The write index wraps at the column count, and one out of range starts again at 0.
  h->writeIndex = 10;
  Feed(*h, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(h->writeIndex, 0);
  h->writeIndex = 5000;
  Feed(*h, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(h->writeIndex, 0);
}

// Setting the parameter alone leaves the timing at 282; DrawAll re-reads it, and the partly filled
// column keeps its one sample.
TEST_F(History, AChangedHistoryParameterReTimesTheColumnsAtTheNextDraw) {
  editor.plug.StoreSampleRate(48000.0);
  rHx2* h = Make({10, 10, 520, 110});
  Feed(*h, {0.5});
  editor.plug.ParameterAt(kHistory)->Set(5.0);
  EXPECT_EQ(h->samplesPerColumn, 282);
  editor.graphics->DrawAll();
  EXPECT_EQ(h->seconds, 5.0);
  EXPECT_EQ(h->samplesPerColumn, 470) << "truncated: 48000 x 5 / 510 = 470.6";
  EXPECT_EQ(h->sampleCount, 1) << "the history is kept";
}

// Each case feeds 11 equal values to close one column and checks its row. A linear 0.5 is row 50.
// √0.001 is -30 dB, half of 60, so also row 50. From the top in decibels, 0.5 is -6 dB, a tenth of
// 60, so row 10. A -300 dB reference and equal scale ends both leave the column on the bottom row,
// 99.
TEST_F(History, EachColumnIsDrawnAtTheRowOfItsLevel) {
  struct Case {
    const char* what;
    bool fromTop, log;
    double lo, hi, refDb, peak;
    int row;
  };
  // The display is 100 pixels high (y 0..100).
  const Case cases[] = {
      {"linear", false, false, 0.0, 1.0, 0.0, 0.5, 50},
      {"silence at the bottom", false, false, 0.0, 1.0, 0.0, 0.0, 99},
      {"log against -60 dB", false, true, 0.0, 1.0, -60.0, std::sqrt(0.001), 50},
      {"log without reference", false, true, 0.0, 1.0, -300.0, 0.5, 99},
      {"equal scale ends", false, false, 1.0, 1.0, 0.0, 0.5, 99},
      {"reduction from the top", true, false, 0.0, 1.0, 0.0, 0.25, 25},
      {"log reduction of 6 dB of 60", true, true, 0.0, 1.0, -60.0, 0.5, 10},
      {"no reduction", true, false, 0.0, 1.0, 0.0, 0.0, 1},
  };
  editor.plug.StoreSampleRate(1000.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rHx2 h(&editor.plug, {0, 0, 10, 100}, kOrange, 0.1, -1, c.lo, c.hi, false, c.fromTop, c.log, c.refDb, nullptr);
    for (int i = 0; i < 11; ++i) h.ApplyPlugValue(c.peak);
    h.Draw(*editor.graphics);
    EXPECT_EQ(h.curveY[10], c.row) << "the newest column is drawn last";
  }
}

// A sine of amplitude 2 overdrives the 0..1 scale for 48000 samples. In both modes every lit pixel
// must fall within the 200 × 100 rect at (100, 100).
TEST_F(History, BothDrawingModesStayInsideTheDisplay) {
  editor.graphics->CreateDrawSurfaces();
  for (bool lineMode : {false, true}) {
    rHx2* h = editor.Add(new rHx2(&editor.plug, {100, 100, 300, 200}, kOrange, 0.05, -1, 0.0, 1.0, lineMode, false,
                                  false, 0.0, nullptr));
    for (int i = 0; i < 48000; ++i) h->ApplyPlugValue(std::sin(i * 0.001) * 2.0);
    editor.graphics->Surface().Fill(0);
    editor.graphics->DrawAll();
    int outside = 0, inside = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 700; ++x) {
        if (editor.PixelAt(x, y) == 0) continue;
        // The outline may reach a pixel past the columns.
        const bool in = x >= 100 && x <= 300 && y >= 99 && y <= 202;
        ++(in ? inside : outside);
      }
    EXPECT_GT(inside, 100) << lineMode;
    EXPECT_EQ(outside, 0) << lineMode;
    editor.graphics->RemoveControl(h);
  }
}

} // namespace
} // namespace displaytest
