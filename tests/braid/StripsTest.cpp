// What the two strips share: their meter followers fed a run at a time, the analyzer's displays
// and colours, a reset's clearing of them. Both products in one program, each case run on both.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "controls/FFTWaveSwitcher.h"
#include "framework/graphics/EditorWindowLink.h"
#include "framework/plug/BlockFloatMode.h"
#include "platform/os/HeadlessCanvas.h"
#include "products/braid/Braid.h"
#include "products/ostra/Ostra.h"
#include "products/shared/StripMeters.h"
#include "tests/support/HostedPlugTest.h"

namespace {

using Followers = std::array<VU_Envelope, kStripFollowers>;

void SetRate(Followers& f, double rate) { SetupStripBallistics(nullptr, f.data(), kStripFollowers, rate, true); }

// Each follower on its own, sample by sample, by its law.
void FeedOneByOne(Followers& f, const std::vector<double>& in, const std::vector<double>& out) {
  for (size_t i = 0; i < in.size(); i += 2) {
    for (int role : {kOutPeakL, kOutBarL, kOutHoldL}) {
      f[role].Process(out[i]);
      f[role + 1].Process(out[i + 1]);
    }
    for (int role : {kInPeakL, kInHoldL}) {
      f[role].Process(in[i]);
      f[role + 1].Process(in[i + 1]);
    }
    f[kOutRmsL].ProcessMeanSquare(out[i]);
    f[kOutRmsR].ProcessMeanSquare(out[i + 1]);
    f[kInRmsL].ProcessMeanSquare(in[i]);
    f[kInRmsR].ProcessMeanSquare(in[i + 1]);
  }
}

// As the strips feed them: blocks of `block` samples, runs of up to 32 inside.
void FeedInRuns(Followers& f, const std::vector<double>& in, const std::vector<double>& out, int block,
                bool fourLanes = StripFollowerBank::FourLanesAvailable()) {
  const int frames = static_cast<int>(in.size() / 2);
  std::vector<double> l[4];
  for (auto& v : l) v.resize(frames);
  for (int i = 0; i < frames; ++i) {
    l[0][i] = in[2 * i];
    l[1][i] = in[2 * i + 1];
    l[2][i] = out[2 * i];
    l[3][i] = out[2 * i + 1];
  }
  for (int start = 0; start < frames; start += block) {
    const int end = std::min(frames, start + block);
    StripFollowerBank bank(f.data(), fourLanes);
    for (int k = start; k < end; k += StripFollowerBank::kMaxRun) {
      const int n = std::min(StripFollowerBank::kMaxRun, end - k);
      bank.Feed(&l[0][k], &l[1][k], &l[2][k], &l[3][k], n);
    }
    bank.Store();
  }
}

struct Signal {
  const char* name;
  std::function<double(int i, int channel)> sample;
};

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  return x ^ (x >> 16);
}
double Noise(int i, int c) { return Hash(static_cast<uint32_t>(2 * i + c)) / 4294967296.0 * 2.0 - 1.0; }

const Signal kSignals[] = {
    {"sine", [](int i, int c) { return 0.7 * std::sin(0.0575 * i + c); }},
    {"noise", [](int i, int c) { return 0.5 * Noise(i, c); }},
    // A burst, then silence long enough for every level to fall through the floor.
    {"burst then silence", [](int i, int c) { return i < 2000 ? 0.9 * Noise(i, c) : 0.0; }},
    {"rising from silence", [](int i, int c) { return i < 500 ? 0.0 : 1e-7 * (i - 500) * (c + 1); }},
    {"very quiet", [](int i, int c) { return 3e-6 * Noise(i, c); }},
    {"left only", [](int i, int c) { return c == 0 ? std::sin(0.3 * i) : 0.0; }},
    {"huge", [](int i, int c) { return 1e200 * Noise(i, c); }},
    {"overflowing squares", [](int i, int c) { return i % 97 == 5 ? 1e160 : 0.25 * Noise(i, c); }},
    {"not a number now and then",
     [](int i, int c) { return i % 300 == 17 + c ? std::numeric_limits<double>::quiet_NaN() : Noise(i, c); }},
    {"infinity now and then",
     [](int i, int c) { return i % 211 == 3 ? -std::numeric_limits<double>::infinity() : 0.3 * Noise(i, c); }},
    {"negative zero", [](int i, int c) { return i % 2 ? -0.0 : 0.1 * Noise(i, c); }},
};

bool Close(double got, double want) {
  if (std::isnan(want)) return std::isnan(got);
  return got == want || std::fabs(got - want) <= 1e-9 * std::fabs(want);
}

TEST(StripFollowers, RunsShowWhatEverySampleOnItsOwnShows) {
  BlockFloatMode mode;  // the rounding the blocks run in
  for (const Signal& signal : kSignals)
    for (double rate : {8000.0, 44100.0, 48000.0, 192000.0})
      for (int block : {512, 37, 4, 1}) {
        const int frames = 6000;
        std::vector<double> in(2 * frames), out(2 * frames);
        for (int i = 0; i < frames; ++i)
          for (int c = 0; c < 2; ++c) {
            in[2 * i + c] = signal.sample(i, c);
            out[2 * i + c] = signal.sample(i + 7, 1 - c) * 0.5;
          }
        Followers want{}, got{};
        SetRate(want, rate);
        SetRate(got, rate);
        // Checked along the way, not only at the end: every block's hand-over must match.
        for (int part = 0; part < 3; ++part) {
          const std::vector<double> i2(in.begin() + part * 2 * frames / 3, in.begin() + (part + 1) * 2 * frames / 3);
          const std::vector<double> o2(out.begin() + part * 2 * frames / 3, out.begin() + (part + 1) * 2 * frames / 3);
          FeedOneByOne(want, i2, o2);
          FeedInRuns(got, i2, o2, block);
          for (int r = 0; r < kStripFollowers; ++r) {
            const std::string where = std::string(signal.name) + ", rate " + std::to_string(rate) + ", block " +
                                      std::to_string(block) + ", part " + std::to_string(part) + ", follower " +
                                      std::to_string(r);
            EXPECT_PRED2(Close, got[r].Level(), want[r].Level()) << where;
            EXPECT_PRED2(Close, got[r].MeanSquare(), want[r].MeanSquare()) << where;
            EXPECT_PRED2(Close, *got[r].ClampedLevel(), *want[r].ClampedLevel()) << where;
            EXPECT_PRED2(Close, *got[r].ClampedRms(), *want[r].ClampedRms()) << where;
            EXPECT_PRED2(Close, got[r].LastInput(), want[r].LastInput()) << where;
          }
        }
      }
}

TEST(StripFollowers, FourLanesGiveTheBitsTwoLanesGive) {
  if (!StripFollowerBank::FourLanesAvailable()) GTEST_SKIP() << "the processor has two lanes only";
  BlockFloatMode mode;
  for (const Signal& signal : kSignals) {
    const int frames = 3000;
    std::vector<double> in(2 * frames), out(2 * frames);
    for (int i = 0; i < 2 * frames; ++i) {
      in[i] = signal.sample(i / 2, i % 2);
      out[i] = signal.sample(i / 2 + 3, 1 - i % 2) * 0.7;
    }
    Followers two{}, four{};
    SetRate(two, 48000.0);
    SetRate(four, 48000.0);
    FeedInRuns(two, in, out, 512, false);
    FeedInRuns(four, in, out, 512, true);
    for (int r = 0; r < kStripFollowers; ++r) {
      EXPECT_EQ(std::bit_cast<uint64_t>(four[r].Level()), std::bit_cast<uint64_t>(two[r].Level())) << signal.name << r;
      EXPECT_EQ(std::bit_cast<uint64_t>(four[r].MeanSquare()), std::bit_cast<uint64_t>(two[r].MeanSquare()))
          << signal.name << r;
    }
  }
}

// Both products through one set of cases.
template <class Plug>
class Hosted : public quilltest::HostedPlugTest<Plug> {
public:
  void TestBody() override {}
  // 64-bit blocks of a constant through the binding.
  void Feed(double value, int frames) {
    std::vector<double> l(512, value), r(512, value), outL(512), outR(512);
    for (int done = 0; done < frames; done += 512) this->Process64(l, r, outL, outR);
  }
  FFTWaveSwitcher& Analyzer() { return *this->plug->Analyzer(); }
  // The analyzer's settings block in a fresh state.
  std::vector<uint8_t> AnalyzerBlock() {
    const std::vector<uint8_t> bytes = this->State();
    typename Plug::StateShape shape;
    EXPECT_GT(this->plug->CheckState(quilltest::Buffer(bytes), 0, shape), 0);
    return {bytes.begin() + shape.analyzer, bytes.begin() + shape.analyzer + FFTWaveSwitcher::kSettingsSize};
  }
};

template <class Plug>
void ResetEmptiesBothWaveViews() {
  Hosted<Plug> t;
  FFTWaveSwitcher& a = t.Analyzer();
  a.editorOpen = true;
  a.inputWaveOn = true;
  t.Feed(0.5, 24000);
  ASSERT_NEAR(a.outputView->Level(a.outputView->WriteColumn()), 0.5, 1e-9);
  ASSERT_NEAR(a.inputView->Level(a.inputView->WriteColumn()), 0.5, 1e-9);
  t.plug->Reset();
  for (rHx3* view : {a.inputView.get(), a.outputView.get()}) {
    EXPECT_EQ(view->WriteColumn(), 0);
    for (int j = 0; j < rHx3::kMaxColumns; ++j) ASSERT_EQ(view->Level(j), 0.0) << j;
  }
}
TEST(StripAnalyzer, ResetEmptiesBothWaveViews) {
  ResetEmptiesBothWaveViews<Braid>();
  ResetEmptiesBothWaveViews<Ostra>();
}

// The displays are fed while the editor is open, and not at all while it is closed.
template <class Plug>
void DisplaysAreFedOnlyWithTheEditorOpen() {
  Hosted<Plug> t;
  FFTWaveSwitcher& a = t.Analyzer();
  a.inputWaveOn = true;
  EXPECT_FALSE(a.editorOpen.Load());
  t.Feed(0.5, 4096);
  EXPECT_EQ(a.outputView->Level(a.outputView->WriteColumn()), 0.0);
  EXPECT_EQ(a.inputView->Level(a.inputView->WriteColumn()), 0.0);
  // The meters run either way.
  EXPECT_NEAR(t.plug->FollowerAt(kOutPeakL).Level(), 0.5, 1e-9);

  // The host opens the editor on a canvas of its own.
  EditorWindowLink& window = *t.plug->GetEditorWindow();
  std::vector<uint32_t> pixels(static_cast<size_t>(window.EditorWidth()) * window.EditorHeight());
  os::HeadlessCanvas canvas{window.EditorWidth(), window.EditorHeight(), pixels.data(), 0};
  ASSERT_TRUE(window.CreateEditorWindow(&canvas));
  EXPECT_TRUE(a.editorOpen.Load());
  t.Feed(0.5, 4096);
  EXPECT_NEAR(a.outputView->Level(a.outputView->WriteColumn()), 0.5, 1e-9);
  EXPECT_NEAR(a.inputView->Level(a.inputView->WriteColumn()), 0.5, 1e-9);

  window.DestroyEditorWindow();
  EXPECT_FALSE(a.editorOpen.Load());
  t.Feed(0.25, 4096);
  EXPECT_NEAR(a.outputView->Level(a.outputView->WriteColumn()), 0.5, 1e-9) << "fed no more";
}
TEST(StripAnalyzer, DisplaysAreFedOnlyWithTheEditorOpen) {
  DisplaysAreFedOnlyWithTheEditorOpen<Braid>();
  DisplaysAreFedOnlyWithTheEditorOpen<Ostra>();
}

// The spectrum's curve is the accent colour and its fill the light red, drawn and saved.
template <class Plug>
void SpectrumColours() {
  Hosted<Plug> t;
  gFFTAnalyzer& spectrum = *t.Analyzer().analyzer;
  EXPECT_EQ(spectrum.CurveColour().Packed(), (ArgbColour{255, 255, 130, 0}.Packed()));
  EXPECT_EQ(spectrum.FillColour().Packed(), (ArgbColour{125, 255, 25, 25}.Packed()));
  // A fresh state's analyzer block: display on, input wave off, output wave on, the wave view;
  // FFT size 4096, Kaiser-Bessel; then the fill, input wave and output wave colours.
  const std::vector<uint8_t> block = t.AnalyzerBlock();
  EXPECT_EQ(block, (std::vector<uint8_t>{1, 0, 1, 0, 0x00, 0x10, 0, 0, 5, 0, 0, 0,  //
                                         125, 255, 25, 25, 127, 255, 130, 0, 125, 255, 25, 25}));
}
TEST(StripAnalyzer, SpectrumCurveIsTheAccentAndItsFillTheLightRed) {
  SpectrumColours<Braid>();
  SpectrumColours<Ostra>();
}

} // namespace
