// The spectrum engine's windows and transforms, the spectrum view's columns and the
// frequency grid.
#include "AnalyzerFixture.h"
#include "controls/SpectrumEngine.h"
#include "controls/gFFTAnalyzer.h"
#include "controls/gFFTFreqDraw.h"
#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace analyzertest {
namespace {

// Each case checks the 64-entry weight table against its formula at 2πj/64, the periodic form that
// divides by n rather than n - 1, to within 1e-15. It also checks that Position(1) is n times one
// minus the overlap, truncated: Hann at 0.5 gives 32, and Blackman-Harris at 0.661 gives 64 ×
// 0.339 = 21.7, so 21.
TEST(SpectrumEngine, EachWindowTableIsItsPeriodicFormula) {
  constexpr int n = 64;
  // shift moves the phase on by whole samples; only the Kaiser-Bessel case uses it, so its table
  // must equal the formula at j + 1.
  auto at = [](int j, int shift = 0) { return 2.0 * std::numbers::pi * (j + shift) / n; };
  struct Case {
    FftWindow kind;
    double (*w)(double);
    double overlap;
    int shift;
  };
  // Each case gives a window kind, its weight formula, the overlap that Position(1) comes from,
  // and the index shift. The raw value 12 is expected to give flat weights and half overlap, like
  // the rectangular window.
  const Case cases[] = {
      {FftWindow::Hann, [](double d) { return 0.5 * (1 - std::cos(d)); }, 0.5, 0},
      {FftWindow::Blackman, [](double d) { return 0.42659 - 0.49656 * std::cos(d) + 0.076849 * std::cos(2 * d); }, 0.5, 0},
      {FftWindow::BlackmanHarris,
       [](double d) { return 0.35875 - 0.48829 * std::cos(d) + 0.14128 * std::cos(2 * d) - 0.01168 * std::cos(3 * d); }, 0.661, 0},
      {FftWindow::Hamming, [](double d) { return 0.54 - 0.46 * std::cos(d); }, 0.5, 0},
      {FftWindow::Flattop,
       [](double d) {
         return 0.21557895 - 0.41663158 * std::cos(d) + 0.277263158 * std::cos(2 * d) - 0.083578947 * std::cos(3 * d) +
                0.006947368 * std::cos(4 * d);
       },
       0.655, 0},
      {FftWindow::KaiserBessel,
       [](double e) { return 0.402 - 0.498 * std::cos(e) + 0.098 * std::cos(2 * e) + 0.001 * std::cos(3 * e); }, 0.619, 1},
      {FftWindow::BlackmanNuttall,
       [](double d) {
         return 0.3635819 - 0.4891775 * std::cos(d) + 0.1365995 * std::cos(2 * d) - 0.0106411 * std::cos(3 * d);
       },
       0.661, 0},
      {FftWindow::Rectangular, [](double) { return 1.0; }, 0.5, 0},
      {static_cast<FftWindow>(12), [](double) { return 1.0; }, 0.5, 0},
  };
  for (const Case& c : cases) {
    SpectrumEngine engine(n);
    engine.SetWindow(static_cast<int32_t>(c.kind));
    EXPECT_EQ(engine.Window(), static_cast<int32_t>(c.kind));
    for (int j = 0; j < n; ++j) ASSERT_NEAR(engine.WindowAt(j), c.w(at(j, c.shift)), 1e-15) << int(c.kind) << " " << j;
    EXPECT_EQ(engine.Position(1), static_cast<int>(n * (1.0 - c.overlap))) << int(c.kind);
  }
}

TEST(SpectrumEngine, ABinCentredSineReadsHalfItsAmplitudeTimesTheWindowMean) {
  struct Case {
    FftWindow kind;
    double reading;
  };
  for (const Case& c : {Case{FftWindow::Rectangular, 0.5}, Case{FftWindow::Hann, 0.25}}) {
    constexpr int n = 256;
    SpectrumEngine engine(n);
    engine.SetWindow(static_cast<int32_t>(c.kind));
    for (int j = 0; j < n; ++j) engine.Feed(0.3 + Sine(1.0, 8, j, n));  // buffer 0's block is whole
    EXPECT_NEAR(engine.Magnitude(8), c.reading, 1e-12);
    EXPECT_EQ(engine.Magnitude(0), 0.0);  // DC shows as silence
    EXPECT_NEAR(engine.Magnitude(40), 0.0, 1e-12);
  }
}

// Alternating samples that start at -1 put the whole signal in bin n/2 = 8 with a negative sign,
// and the reading is expected to keep that sign.
TEST(SpectrumEngine, TheNyquistBinIsSigned) {
  constexpr int n = 16;
  SpectrumEngine engine(n);
  engine.SetWindow(static_cast<int32_t>(FftWindow::Rectangular));
  for (int j = 0; j < n; ++j) engine.Feed(j % 2 ? 1.0 : -1.0);
  EXPECT_NEAR(engine.Magnitude(n / 2), -1.0, 1e-15);
}

// Kaiser-Bessel is the default window, with overlap 0.619, so Position(1) is 4096 × 0.381 =
// 1560.6, truncated to 1560. The first transform completes after 4096 - 1560 = 2536 samples, and
// the next after 4096 samples in all.
TEST(SpectrumEngine, KaiserBesselAt4096EndsItsFirstTransform2536SamplesAfterAReset) {
  SpectrumEngine engine(4096);
  EXPECT_EQ(engine.Window(), static_cast<int32_t>(FftWindow::KaiserBessel));
  EXPECT_EQ(engine.Position(1), 1560);
  for (int i = 0; i < 2535; ++i) engine.Feed(0.5);
  EXPECT_EQ(engine.Transforms(), 0u);
  engine.Feed(0.5);
  EXPECT_EQ(engine.Transforms(), 1u);
  for (int i = 0; i < 4096 - 2536; ++i) engine.Feed(0.5);
  EXPECT_EQ(engine.Transforms(), 2u);  // buffer 0 after N samples
}

// Sizes 0, 8, 100, 5000, 65536 and -4096 must be ignored without touching the spectrum.
// Re-applying the current 256 still clears the magnitudes and the position, and 32768 is taken.
TEST(SpectrumEngine, OnlyAcceptedSizesApplyAndTheSameSizeStillResets) {
  SpectrumEngine engine(256);
  for (int j = 0; j < 256; ++j) engine.Feed(Sine(1.0, 8, j, 256));
  ASSERT_GT(engine.Magnitude(8), 0.1);
  for (int size : {0, 8, 100, 5000, 65536, -4096}) {
    engine.SetFftSize(size);
    EXPECT_EQ(engine.Size(), 256) << size;
  }
  EXPECT_GT(engine.Magnitude(8), 0.1);
  engine.SetFftSize(256);
  EXPECT_EQ(engine.Magnitude(8), 0.0);
  EXPECT_EQ(engine.Position(0), 0);
  engine.SetFftSize(32768);
  EXPECT_EQ(engine.Size(), 32768);
}

// A spectrum view whose bins are 1000 Hz apart: N 32 at 32000 Hz.
struct ThousandHzBins {
  ThousandHzBins(PixelRect rect, double low, double high) : view(nullptr, rect, {255, 255, 0, 0}, 32, false) {
    view.sampleRate = 32000.0;
    view.lowHz = low;
    view.highHz = high;
  }
  AnalyzerEditor editor;
  gFFTAnalyzer view;
};

// The 101-wide rect gives columns 0 to 100 over 100 to 10000 Hz, so column x sits at 100 ×
// 100^(x/100). Bin 1's 1.0 reads as 0.8 at its exact column. Column 65, near 1995 Hz, interpolates
// linearly from bin 1 toward bin 2's 0.5, giving 0.8 × (1 - 0.5 × 0.995) ≈ 0.402. Column 100 is
// the empty bin 10.
TEST(gFFTAnalyzer, ColumnsInterpolateTheBinsOnALogAxisAndPeaksFallByFivePercentAFrame) {
  ThousandHzBins s({0, 0, 101, 100}, 100.0, 10000.0);
  s.view.SetBin(1, 1.0);
  s.view.SetBin(2, 0.5);
  s.view.Draw(*s.editor.graphics);
  EXPECT_NEAR(s.view.Current(50), 0.8, 1e-12);  // 100 * 100^(50/100) = 1000 Hz
  const double fc1 = 100.0 * std::pow(100.0, 0.01), fc65 = 100.0 * std::pow(100.0, 0.65);
  EXPECT_NEAR(s.view.Current(1), 0.8 * fc1 / 1000.0, 1e-12);  // from bin 0 toward bin 1
  EXPECT_NEAR(s.view.Current(65), 0.8 * (1.0 - 0.5 * (fc65 - 1000.0) / 1000.0), 1e-12);
  EXPECT_EQ(s.view.Current(0), 0.0);  // below bin 1: last frame's column 1
  EXPECT_EQ(s.view.Current(100), 0.0);
  EXPECT_NEAR(s.view.Peak(50), 0.8, 1e-12);

  // With both bins cleared, column 50 drops at once while its peak keeps 95 percent per drawn
  // frame: 0.8, then 0.76, then 0.722. Column 0 takes the ≈0.084 that column 1 held last frame.
  s.view.SetBin(1, 0.0);
  s.view.SetBin(2, 0.0);
  s.view.Draw(*s.editor.graphics);
  EXPECT_NEAR(s.view.Current(0), 0.8 * fc1 / 1000.0, 1e-12);
  EXPECT_EQ(s.view.Current(50), 0.0);
  EXPECT_NEAR(s.view.Peak(50), 0.8 * 0.95, 1e-12);
  s.view.Draw(*s.editor.graphics);
  EXPECT_NEAR(s.view.Peak(50), 0.8 * 0.95 * 0.95, 1e-12);
}

// At 44100 Hz and N 256, bins are about 172.3 Hz apart. Over 200 columns, column x sits at 15 ×
// 1400^(x/199), so column 1 is about 15.56 Hz and reads 0.8 × 15.56 / 172.3 ≈ 0.072.
TEST(gFFTAnalyzer, AFirstColumnBelowTheFirstBinRepeatsLastFramesSecondColumn) {
  AnalyzerEditor editor;
  gFFTAnalyzer view(nullptr, {0, 0, 200, 100}, {255, 255, 0, 0}, 256, false);
  view.sampleRate = 44100.0;
  view.lowHz = 15.0;
  view.highHz = 21000.0;
  view.SetBin(1, 1.0);
  view.Draw(*editor.graphics);
  const double second = view.Current(1);
  EXPECT_GT(second, 0.0);
  EXPECT_EQ(view.Current(0), 0.0);  // the previous frame's column 1 was empty
  const double fc1 = 15.0 * std::pow(1400.0, 1.0 / 199.0);
  EXPECT_NEAR(second, 0.8 * fc1 / (44100.0 / 256.0), 1e-12);  // between bin 0 (0) and bin 1
  view.Draw(*editor.graphics);
  EXPECT_EQ(view.Current(0), second);
}

TEST(gFFTAnalyzer, ASlopeOfThreeDecibelsRaisesTheTopColumnAbout31Decibels) {
  AnalyzerEditor editor(420, 860);
  // 840 rows over 84 dB: ten rows a decibel.
  gFFTAnalyzer view(nullptr, {0, 0, 400, 840}, {255, 255, 0, 0}, 4096, true);
  view.sampleRate = 48000.0;
  view.lowHz = 15.0;
  view.highHz = 21000.0;
  view.floorDb = -84.0;
  for (int k = 0; k <= 2048; ++k) view.SetBin(k, 0.01);
  view.Draw(*editor.graphics);
  EXPECT_NEAR(view.curveRows[0], view.curveRows[399], 0.01);  // flat
  view.slope = DbToGain(3.0);
  view.ClearBins();
  for (int k = 1; k <= 2048; ++k) view.SetBin(k, 0.01);
  view.Draw(*editor.graphics);
  // Higher levels take smaller rows, so the rise is the row difference divided by ten rows per
  // decibel. The expectation is 3 dB for each of log2(1400) ≈ 10.45 octaves, times 398/400, about
  // 31.2 dB.
  const double raisedDb = (view.curveRows[1] - view.curveRows[399]) / 10.0;
  EXPECT_NEAR(raisedDb, 3.0 * std::log2(1400.0) * 398.0 / 400.0, 0.05);
}

// With no bins set and a floor of -84 dB, the curve lies on row 100, the bottom edge. Size 1000 is
// ignored while 16 is taken, and the fill is the curve colour at alpha 100.
TEST(gFFTAnalyzer, SilenceDrawsOnTheFloorAndOnlyAcceptedSizesApply) {
  AnalyzerEditor editor;
  gFFTAnalyzer view(nullptr, {0, 0, 100, 100}, {255, 255, 0, 0}, 1024, false);
  view.floorDb = -84.0;
  view.Draw(*editor.graphics);
  EXPECT_EQ(view.curveRows[10], 100.0f);
  view.SetFftSize(1000);
  EXPECT_EQ(view.FftSize(), 1024);
  view.SetFftSize(16);
  EXPECT_EQ(view.FftSize(), 16);
  EXPECT_EQ(view.FillColour(), (ArgbColour{100, 255, 0, 0}));
  EXPECT_EQ(view.CurveColour(), (ArgbColour{255, 255, 0, 0}));
}

std::vector<std::string> LabelTexts(const gFFTFreqDraw& grid) {
  std::vector<std::string> out;
  for (int i = 0; i < grid.labelCount; ++i) out.push_back(grid.labels[static_cast<size_t>(i)].text);
  return out;
}

TEST(gFFTFreqDraw, RoundFrequenciesBecomeLabelsWhereTheyFit) {
  AnalyzerEditor editor;
  TextStyle style;
  style.size = 10;
  gFFTFreqDraw grid(&editor.plug, {0, 0, 4000, 100}, {84, 255, 130, 0}, style, {255, 0, 0, 0}, nullptr, &editor.hub);
  EXPECT_EQ(grid.evenColour, grid.lineColour);  // opaque black means the line colour
  EXPECT_TRUE(grid.passThroughMouse);
  grid.lowHz = 15.0;
  grid.highHz = 21000.0;
  grid.BuildLabels();
  EXPECT_EQ(LabelTexts(grid), (std::vector<std::string>{"20", "30", "40", "50", "60", "70", "100", "200", "300", "400",
                                                         "500", "600", "700", "1k", "2k", "3k", "4k", "5k", "6k", "7k",
                                                         "8k", "9k", "10k", "11k", "12k", "13k", "14k", "15k", "20k"}));
  EXPECT_NEAR(grid.labels[0].x, 4000 * std::log(20.0 / 15.0) / std::log(1400.0), 1.0);

  grid.SetBounds({10, 0, 310, 100});  // 12-pixel labels
  const std::vector<std::string> narrow = LabelTexts(grid);
  ASSERT_GE(narrow.size(), 5u);
  EXPECT_EQ(narrow.front(), "30");  // 20 Hz lies within a label width of the edge
  // Each label, measured from the rect, must lie more than 12 pixels past the previous one
  // (starting from 6) and before 294. So 20 Hz, at 300 × ln(20/15) / ln(1400) ≈ 11.9, is dropped,
  // and 30 Hz, at about 28.7, leads.
  int lastX = 6;
  for (int i = 0; i < grid.labelCount; ++i) {
    const int x = grid.labels[static_cast<size_t>(i)].x - 10;
    EXPECT_GT(x, lastX + 12);
    EXPECT_LT(x, 300 - 6);
    lastX = x;
  }
  EXPECT_LT(narrow.size(), 29u);
}

} // namespace
} // namespace analyzertest
