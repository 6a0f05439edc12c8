// The analyzer panel: its settings block, its menu, the double click and the view parameter.
#include "AnalyzerFixture.h"
#include "controls/FFTWaveSwitcher.h"
#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <memory>

namespace analyzertest {
namespace {

constexpr ArgbColour kOrange{201, 255, 165, 0};
constexpr PixelRect kArea{20, 20, 520, 320};

// Copies the buffer's bytes into a vector so whole blocks compare with EXPECT_EQ.
std::vector<uint8_t> Bytes(const ByteBuffer& b) { return {b.Data(), b.Data() + b.Size()}; }

// A failed serialization is reported but still returns the bytes so the caller's comparison runs.
std::vector<uint8_t> Settings(const FFTWaveSwitcher& s) {
  ByteBuffer chunk;
  EXPECT_TRUE(s.SerializeSettings(chunk));
  return Bytes(chunk);
}

ByteBuffer Chunk(const std::vector<uint8_t>& bytes) {
  ByteBuffer chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

struct Panel {
  // Members build in declaration order, so the clock and editor exist before the body adds the
  // switcher to the editor.
  Panel() : clock(50000) {
    switcher = editor.Add(new FFTWaveSwitcher(&editor.plug, kView, kArea, kOrange, 4096, DbToGain(-24.0), 1.0,
                                              kHistory, false, &editor.hub));
  }
  SteppedClock clock;
  AnalyzerEditor editor{600, 400};
  FFTWaveSwitcher* switcher = nullptr;
};

// The 24-byte block a freshly built panel writes; the tests below splice into it and compare
// against it.
const std::vector<uint8_t> kFresh = {0x01, 0x01, 0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
                                     0x64, 0xFF, 0xA5, 0x00, 0xC9, 0xFF, 0xA5, 0x00, 0xC9, 0xFF, 0xA5, 0x00};

TEST(FFTWaveSwitcher, AFreshPanelWritesItsSettingsBlock) {
  Panel p;
  EXPECT_EQ(Settings(*p.switcher), kFresh);
  EXPECT_EQ(p.switcher->analyzer->lowHz.Load(), 1.0);
  EXPECT_EQ(p.switcher->analyzer->highHz.Load(), 22050.0);
  EXPECT_EQ(p.switcher->analyzer->floorDb.Load(), -84.0);
  EXPECT_EQ(p.switcher->inputView->FloorDb(), -24.0);
}

TEST(FFTWaveSwitcher, SettingsBlocksRoundTripByteForByte) {
  const std::vector<std::vector<uint8_t>> blocks = {
      kFresh,
      {0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
       0x10, 0x20, 0x30, 0x40, 0xFF, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00},
      // A window kind no table has is rectangular and written back as read.
      {0x01, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,
       0x64, 0xFF, 0xA5, 0x00, 0xC9, 0xFF, 0xA5, 0x00, 0xC9, 0xFF, 0xA5, 0x00},
  };
  for (const auto& block : blocks) {
    Panel p;
    // 24 is the position after the block, meaning the whole block was read.
    ASSERT_EQ(p.switcher->UnserializeSettings(Chunk(block), 0), 24);
    EXPECT_EQ(Settings(*p.switcher), block);
  }
}

TEST(FFTWaveSwitcher, SizesOutsideTheSetFallBackTo4096AndKaiserBessel) {
  struct Case {
    int32_t size, kind;
    int wantSize, wantKind;
  };
  // A size inside the set keeps both its size and its kind; 5000 and 0 fall back to 4096 with kind
  // 5.
  for (const Case& c : {Case{32768, 2, 32768, 2}, Case{5000, 2, 4096, 5}, Case{0, 0, 4096, 5}, Case{16, 6, 16, 6}}) {
    Panel p;
    ByteBuffer chunk;
    // The first 4 bytes come from kFresh, then the 32-bit size and kind, then kFresh's last 12
    // bytes, giving 24 in all.
    chunk.PutBytes(kFresh.data(), 4);
    chunk.PutValue(c.size);
    chunk.PutValue(c.kind);
    chunk.PutBytes(kFresh.data() + 12, 12);
    ASSERT_EQ(p.switcher->UnserializeSettings(chunk, 0), 24);
    // The size must reach the engine, the analyzer and the stored setting alike.
    EXPECT_EQ(p.switcher->engine->Size(), c.wantSize);
    EXPECT_EQ(p.switcher->analyzer->FftSize(), c.wantSize);
    EXPECT_EQ(p.switcher->fftSize.Load(), c.wantSize);
    EXPECT_EQ(p.switcher->engine->Window(), c.wantKind);
  }
}

TEST(FFTWaveSwitcher, AShortBlockAppliesTheFieldsItHoldsAndAnswersMinusOne) {
  Panel p;
  // Non-default choices, so that a partly applied block shows which fields changed.
  p.switcher->ChooseFftSize(1024);
  p.switcher->ChooseWindow(3);
  const std::vector<uint8_t> before = Settings(*p.switcher);
  // Three bytes apply the first three fields, which the expected block sets to zero, and the call
  // answers -1.
  EXPECT_EQ(p.switcher->UnserializeSettings(Chunk({0x00, 0x00, 0x00}), 0), -1);
  std::vector<uint8_t> want = before;
  want[0] = want[1] = want[2] = 0;
  EXPECT_EQ(Settings(*p.switcher), want);

  // The fill colour but not the view colours.
  std::vector<uint8_t> cut(kFresh.begin(), kFresh.begin() + 16);
  cut[12] = 0x22;
  cut[13] = 0x11;
  EXPECT_EQ(p.switcher->UnserializeSettings(Chunk(cut), 0), -1);
  EXPECT_EQ(p.switcher->analyzer->FillColour(), (ArgbColour{0x22, 0x11, 0xA5, 0}));
  // The curve takes the fill's colour channels with full alpha.
  EXPECT_EQ(p.switcher->analyzer->CurveColour(), (ArgbColour{255, 0x11, 0xA5, 0}));
  EXPECT_EQ(p.switcher->engine->Size(), 4096);
  EXPECT_EQ(p.switcher->inputView->LineColour(), kOrange);

  // Nothing from a position outside the chunk.
  const std::vector<uint8_t> now = Settings(*p.switcher);
  // Reading from -1 or from 24, the chunk's end, answers -1 and leaves the settings unchanged.
  EXPECT_EQ(p.switcher->UnserializeSettings(Chunk(kFresh), -1), -1);
  EXPECT_EQ(p.switcher->UnserializeSettings(Chunk(kFresh), 24), -1);
  EXPECT_EQ(Settings(*p.switcher), now);
}

TEST(FFTWaveSwitcher, TheRangeFollowsTheRateWithinOneHertzAndHalfTheRate) {
  Panel p;
  struct Case {
    double rate, low, high, wantLow, wantHigh;
  };
  // 32000 with 0 and 0 gives 15 and half the rate; 44100 raises 0.5 to 1 and lowers 30000 to
  // 22050; 8000 brings 5000 down to 4000.
  const Case cases[] = {{48000, 15, 21000, 15, 21000}, {32000, 0, 0, 15, 16000}, {44100, 0.5, 30000, 1, 22050},
                        {8000, 5000, 0, 4000, 4000}};
  for (const Case& c : cases) {
    p.switcher->SetSampleRate(c.rate, c.low, c.high);
    EXPECT_EQ(p.switcher->analyzer->lowHz.Load(), c.wantLow) << c.rate;
    EXPECT_EQ(p.switcher->analyzer->highHz.Load(), c.wantHigh) << c.rate;
  }
}

TEST(FFTWaveSwitcher, ADoubleClickTogglesOnlyWithTheLeftButtonAndASecondAfterTheLast) {
  Panel p;
  FFTWaveSwitcher& s = *p.switcher;
  MouseKeys left{}, right{};
  left.left = true;
  right.right = true;
  // At exactly 1000 ms after construction the toggle is refused, so more than a second must pass.
  SteppedClock::now += 1000;
  s.HandleDoubleClick(100, 100, left);  // exactly 1000 ms after construction
  EXPECT_EQ(s.value, 0.0);
  SteppedClock::now += 1;
  // The right button and a point outside kArea are both ignored.
  s.HandleDoubleClick(100, 100, right);
  s.HandleDoubleClick(10, 10, left);  // outside
  EXPECT_EQ(s.value, 0.0);
  s.HandleDoubleClick(100, 100, left);
  EXPECT_EQ(s.value, 1.0);
  EXPECT_TRUE(s.spectrumMode.Load());
  EXPECT_EQ(p.editor.plug.ParameterAt(kView)->Value(), 1.0);
  EXPECT_EQ(p.editor.plug.changes, std::vector<int>{kView});
  // Only 500 ms after the last toggle, so no toggle.
  SteppedClock::now += 500;
  s.HandleDoubleClick(100, 100, left);
  EXPECT_EQ(s.value, 1.0);

  // The millisecond count wraps at 32 bits.
  s.lastToggleMs = 0xFFFFFF00u;
  SteppedClock::now = 0x100000100ull;  // 512 ms later
  s.HandleDoubleClick(100, 100, left);
  EXPECT_EQ(s.value, 1.0);
  SteppedClock::now += 600;
  s.HandleDoubleClick(100, 100, left);
  EXPECT_EQ(s.value, 0.0);
}

TEST(FFTWaveSwitcher, TheHostsValueSwitchesTheViewAndPushesNothingBack) {
  Panel p;
  // The first frame clears the pending redraw, so NeedsRedraw afterwards reflects only
  // ApplyPlugValue.
  p.editor.Frame();
  p.switcher->ApplyPlugValue(1.0);
  EXPECT_TRUE(p.switcher->spectrumMode.Load());
  EXPECT_TRUE(p.switcher->NeedsRedraw());
  EXPECT_EQ(p.switcher->value, 1.0);
  p.editor.Frame();
  EXPECT_TRUE(p.editor.plug.host.empty());
  EXPECT_TRUE(p.editor.plug.changes.empty());
}

TEST(FFTWaveSwitcher, TheMenuOffersItsItemsAndAppliesTheChoice) {
  Panel p;
  FFTWaveSwitcher& s = *p.switcher;
  MouseKeys right{};
  right.right = true;
  // -1 answers the menu as cancelled, so the press only records its labels.
  p.editor.graphics->menuAnswer = -1;
  s.HandleMousePress(30, 40, right);
  EXPECT_EQ(p.editor.graphics->menuLabels,
            (std::vector<std::string>{"FFT<->Waveform", "Input Wave On", "Output Wave On", "", "Change FFT Color",
                                      "Change Input Wave Color", "Change Output Wave Color", "", "FFT Size...",
                                      "FFT Window..."}));
  // The menu rectangle is 1x1 at the press point.
  EXPECT_EQ(p.editor.graphics->lastMenuRect, (PixelRect{30, 40, 31, 41}));

  // Commands: the ten items, then "256" .. "32768" from 10, then the windows from 18.
  struct Case {
    int command;
    int size, kind;
    bool input, output;
    double value;
  };
  // Command 1 turns the input wave off and 2 the output wave; 17 is 256·2^7, 32768; 10 is 256; 20
  // and 25 pick window kinds 2 and 7; 0 toggles the view.
  const Case cases[] = {{1, 4096, 5, false, true, 0.0}, {2, 4096, 5, false, false, 0.0}, {17, 32768, 5, false, false, 0.0},
                        {10, 256, 5, false, false, 0.0}, {20, 256, 2, false, false, 0.0}, {25, 256, 7, false, false, 0.0},
                        {0, 256, 7, false, false, 1.0}};
  for (const Case& c : cases) {
    p.editor.graphics->menuAnswer = c.command;
    s.ShowMenu(30, 40);
    EXPECT_EQ(s.engine->Size(), c.size) << c.command;
    EXPECT_EQ(s.analyzer->FftSize(), c.size) << c.command;
    EXPECT_EQ(s.engine->Window(), c.kind) << c.command;
    EXPECT_EQ(s.inputWaveOn.Load(), c.input) << c.command;
    EXPECT_EQ(s.outputWaveOn.Load(), c.output) << c.command;
    EXPECT_EQ(s.value, c.value) << c.command;
  }
  // The toggle is one user edit of the view parameter.
  EXPECT_EQ(p.editor.plug.host, (std::vector<std::string>{"begin 1", "report 1 1.000000", "end 1"}));
}

TEST(FFTWaveSwitcher, Choosing4096At4096StillResetsTheSpectrum) {
  Panel p;
  FFTWaveSwitcher& s = *p.switcher;
  // 8192 samples, so the engine holds a spectrum with energy at bin 100.
  for (int j = 0; j < 8192; ++j) s.engine->Feed(Sine(0.5, 100, j, 4096));
  ASSERT_GT(s.engine->Magnitude(100), 0.01);
  s.analyzer->SetBin(100, 0.5);
  // Command 14 is 256·2^4, 4096, the size already in use.
  p.editor.graphics->menuAnswer = 14;
  s.ShowMenu(30, 40);
  EXPECT_EQ(s.engine->Magnitude(100), 0.0);
  EXPECT_EQ(s.engine->Position(1), 1560);
  s.analyzer->Draw(*p.editor.graphics);
  // After the reset, a draw shows every analyzer column at zero.
  for (int j = 0; j < s.analyzer->Columns(); ++j) ASSERT_EQ(s.analyzer->Current(j), 0.0);
}

TEST(FFTWaveSwitcher, CancelledColourChoicesSetTheDerivedColoursAgain) {
  Panel p;
  FFTWaveSwitcher& s = *p.switcher;
  s.analyzer->SetCurveColour({255, 1, 2, 3});
  p.editor.graphics->menuAnswer = 4;
  s.ShowMenu(30, 40);
  // Cancelling re-derives the colours from kOrange's channels: the fill with alpha 100 and the
  // curve with alpha 255.
  EXPECT_EQ(s.analyzer->FillColour(), (ArgbColour{100, 255, 165, 0}));
  EXPECT_EQ(s.analyzer->CurveColour(), (ArgbColour{255, 255, 165, 0}));

  s.outputView->SetColours({125, 255, 25, 25}, {255, 255, 255, 255});
  p.editor.graphics->menuAnswer = 6;
  s.ShowMenu(30, 40);
  EXPECT_EQ(s.outputView->LineColour(), (ArgbColour{125, 255, 25, 25}));
  // The column alpha moves from 125 toward half of it, 62, across the view's columns. Assuming the
  // 500-pixel-wide area gives 500 columns, the last one is 499/500 of the way.
  EXPECT_EQ(s.outputView->ColumnColour(s.outputView->Width() - 1).alpha, 125 + (62 - 125) * 499 / 500);  // toward c / 2
}

TEST(FFTWaveSwitcher, TheSpectrumOfTheFedSignalShowsInItsColumns) {
  Panel p;
  FFTWaveSwitcher& s = *p.switcher;
  s.SetSampleRate(48000.0, 15.0, 21000.0);
  s.ApplyPlugValue(1.0);
  for (int i = 0; i < 48000; ++i) s.engine->Feed(0.25 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
  ASSERT_TRUE(s.NeedsRedraw());
  p.editor.Frame();
  const int w = s.analyzer->Columns();
  int loudest = 0;
  for (int j = 0; j < w; ++j)
    if (s.analyzer->Current(j) > s.analyzer->Current(loudest)) loudest = j;
  // Columns are log-spaced from 15 to 21000 Hz, so column j maps to 15·(21000/15)^(j/(w-1)).
  const double hz = 15.0 * std::pow(21000.0 / 15.0, loudest / (w - 1.0));
  EXPECT_NEAR(hz, 1000.0, 20.0);
  // The frame consumed the redraw the fed signal requested.
  EXPECT_FALSE(s.NeedsRedraw());
}

} // namespace
} // namespace analyzertest
