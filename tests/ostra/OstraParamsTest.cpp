// Parameter handling and the editor's two layouts.
#include "OstraFixture.h"

#include "controls/FFTWaveSwitcher.h"
#include "controls/ISwitchPopUpControl.h"
#include "controls/Quill_GlobalSettings.h"
#include "controls/gFFTFreqDraw.h"
#include "controls/vuLines.h"

#include <functional>

namespace ostratest {
namespace {

// The edge cases of parameter handling, each an action on a fresh instance and what it leaves.
TEST_F(OstraTest, ParameterEdgeCases) {
  // Each case pairs an action with the checks on what it leaves, so every edge case runs on its
  // own instance and no setting leaks into the next case.
  struct Case {
    const char* name;
    std::function<void(OstraTest&)> act;
    std::function<void(OstraTest&)> check;
  };
  // Each check runs right after its action with no Tick between, so whatever it reads must already
  // be applied by HostSet, Edit or Load themselves.
  const Case cases[] = {
      {"In Gain at -300 dB and below is silence",
       [](OstraTest& t) { t.HostSet(Ostra::kInGain, -300.0); },
       [](OstraTest& t) { EXPECT_EQ(t.plug->InputGain(), 0.0); }},
      {"Out Gain in dB",
       [](OstraTest& t) { t.HostSet(Ostra::kOutGain, -20.0); },
       [](OstraTest& t) { EXPECT_NEAR(t.plug->OutputGain(), 0.1, 1e-15); }},
      {"Meter View in layout 2 hides the faders and the scale and shows the grid",
       [](OstraTest& t) { t.Edit(Ostra::kMeterView, 1); },
       [](OstraTest& t) {
         // A fresh instance starts in layout 2, so Meter View alone takes the layout-2 path: the
         // history and dB-scale faders and the level scale go hidden and the frequency grid shows
         // in their place.
         EXPECT_TRUE(t.plug->Placed().historyFader->hidden);
         EXPECT_TRUE(t.plug->Placed().dbScaleFader->hidden);
         EXPECT_TRUE(t.plug->LevelScale()->hidden);
         EXPECT_FALSE(t.plug->FrequencyGrid()->hidden);
         // The flag also reaches the module, not only the editor's controls.
         EXPECT_TRUE(t.plug->Module()->meterView);
       }},
      {"Layout 1 gives the module an empty display area",
       [](OstraTest& t) {
         // Meter View goes on first, so the empty display area shows that layout 1 clears the area
         // even when the meter view would otherwise give the module one.
         t.Edit(Ostra::kMeterView, 1);
         t.Edit(Ostra::kLayout, 1);
       },
       [](OstraTest& t) { EXPECT_EQ(t.plug->Module()->displayArea, PixelRect{}); }},
      {"Oversample Rate with the mode off still sets up and resets, the rate switch hidden",
       [](OstraTest& t) {
         // Loading the instance's own state returns its byte count and arms the restore fade; the
         // rate change that follows must reset and cancel it even though mode 0 does no
         // oversampling.
         ASSERT_GT(t.Load(t.State()), 0);  // arms a fade the reset cancels
         t.HostSet(Ostra::kOversampleRate, 2);
       },
       [](OstraTest& t) {
         EXPECT_FALSE(t.plug->FadeActive());
         // With mode 0 the factor stays 1 whatever the rate, as in the latency table, where mode 0
         // with rate 3 also gives 1.
         EXPECT_EQ(t.plug->Oversampling().Factor(), 1);
         EXPECT_TRUE(t.plug->Placed().oversampleRate->hidden);
       }},
      {"an oversampling mode shows the rate switch",
       [](OstraTest& t) { t.HostSet(Ostra::kOversampleMode, 4); },
       [](OstraTest& t) { EXPECT_FALSE(t.plug->Placed().oversampleRate->hidden); }},
      {"AB Copy to B and back returns the settings current when B was chosen",
       [](OstraTest& t) {
         // ABCopy 1 switches to side 1 with -3 dB held by side 0; the 5 dB set afterward belongs
         // to side 1, so returning to side 0 brings back -3.
         t.HostSet(Ostra::kOutGain, -3.0);
         t.HostSet(Ostra::kABCopy, 1);  // the host's value acts too
         t.HostSet(Ostra::kOutGain, 5.0);
         t.HostSet(Ostra::kABCopy, 0);
       },
       [](OstraTest& t) {
         EXPECT_EQ(t.plug->ParameterAt(Ostra::kOutGain)->Value(), -3.0);
         EXPECT_EQ(t.plug->AB().CurrentSide(), 0);
       }},
      {"AB Compare copies the current settings onto the other side",
       [](OstraTest& t) {
         // In Gain moves off its default first, so equal bytes on both sides show a real copy
         // rather than two default sides.
         t.HostSet(Ostra::kInGain, 2.0);
         t.HostSet(Ostra::kABCompare, 1);
       },
       [](OstraTest& t) {
         EXPECT_EQ(Bytes(t.plug->AB().Side(0)), Bytes(t.plug->AB().Side(1)));
         // Compare acts as a momentary command and falls back to 0 after copying.
         EXPECT_EQ(t.plug->ParameterAt(Ostra::kABCompare)->Value(), 0.0);
       }},
      {"preset activation re-applies Bypass",
       [](OstraTest& t) {
         // Set on the parameter object directly, not through HostSet, so only OnPresetActivated
         // can carry the value into the bypass state.
         t.plug->ParameterAt(Ostra::kBypass)->Set(1.0);
         t.plug->OnPresetActivated();
       },
       [](OstraTest& t) { EXPECT_TRUE(t.plug->Bypassed()); }},
      {"History reaches the module",
       [](OstraTest& t) { t.Edit(Ostra::kHistory, 7.0); },
       [](OstraTest& t) {
         // The module holds exactly the parameter's stored value, which is within 1e-9 of 7 after
         // normalizing.
         EXPECT_EQ(t.plug->Module()->historySeconds, t.plug->ParameterAt(Ostra::kHistory)->Value());
         EXPECT_NEAR(t.plug->Module()->historySeconds, 7.0, 1e-9);
       }},
      {"dB Scale reaches the module and the analyzer",
       [](OstraTest& t) { t.Edit(Ostra::kDbScale, -48.0); },
       [](OstraTest& t) {
         EXPECT_EQ(t.plug->Module()->dbScale, -48.0);
         // The analyzer's input view takes its floor from the same parameter, so one edit reaches
         // both.
         EXPECT_EQ(t.plug->Analyzer()->inputView->FloorDb(), -48.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A local subclass gives the fixture a TestBody so it can be built by hand; only its
    // constructor and destructor run, not SetUp or TearDown.
    struct Fresh : OstraTest {
      void TestBody() override {}
    };
    // Deleted before the next case starts, so two case instances never coexist.
    auto* fresh = new Fresh;
    c.act(*fresh);
    c.check(*fresh);
    delete fresh;
  }
}

// A host value that arrives inside a block is stored at once, but its editor-side effect waits for
// the next Tick.
TEST_F(OstraTest, EditorSidesOfHostValuesInABlockWaitForTheTick) {
  std::vector<double> inL(64, 0.1), inR(64, 0.1), outL(64), outR(64);
  const struct {
    int index;
    double value;
    std::function<bool(OstraTest&)> done;
  } cases[] = {
      {Ostra::kDbScale, -40.0, [](OstraTest& t) { return t.plug->Analyzer()->inputView->FloorDb() == -40.0; }},
      {Ostra::kABCopy, 1.0, [](OstraTest& t) { return t.plug->AB().CurrentSide() == 1; }},
      {Ostra::kMeterView, 1.0, [](OstraTest& t) { return !t.plug->FrequencyGrid()->hidden; }},
      {Ostra::kLayout, 1.0, [](OstraTest& t) { return t.plug->CurrentLayout() == 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // One point at sample offset 0, normalized through the parameter itself, as a host sends it
    // inside a process call.
    auto* changes = new vst3::ParameterChanges;
    vst3::int32 at = 0;
    changes->addParameterData(c.index, at)->addPoint(0, plug->ParameterAt(c.index)->NormalizeValue(c.value), at);
    Process64(inL, inR, outL, outR, changes);
    // The list is reference counted; release drops the test's own reference after the block has
    // read it.
    changes->release();
    // False straight after the block shows the editor side is deferred, not applied from the audio
    // call.
    EXPECT_FALSE(c.done(*this)) << "the editor side waits";
    // Tick runs the deferred editor work, after which the change is visible.
    Tick();
    EXPECT_TRUE(c.done(*this));
  }
}

TEST_F(OstraTest, TwoLayouts) {
  auto at = [](IControl* c) { return std::make_pair(c->drawRect.left, c->drawRect.top); };
  // Layout 1 shrinks the editor to 595×256, the size of the first main interface image, and moves
  // the module panel and the controls around it.
  Edit(Ostra::kLayout, 1);
  EXPECT_EQ(plug->CurrentLayout(), 1);
  EXPECT_EQ(plug->Editor()->Width(), 595);
  EXPECT_EQ(plug->Editor()->Height(), 256);
  EXPECT_EQ(plug->Module()->panelX, 44);
  EXPECT_EQ(plug->Module()->panelY, 64);
  EXPECT_EQ(at(plug->Placed().bypass), std::make_pair(448, 43));
  EXPECT_EQ(plug->Selector()->targetRect, (PixelRect{507, 43, 540, 56}));
  // The module area starts at the panel origin (44, 64).
  EXPECT_EQ(plug->Selector()->ModuleArea(), (PixelRect{44, 64, 548, 253}));
  EXPECT_EQ(plug->Module()->displayArea, PixelRect{});
  // Layout 1 leaves no room for the analyzer, so the analyzer, both faders and the frame go
  // hidden.
  for (IControl* c : {static_cast<IControl*>(plug->Analyzer()), plug->Placed().historyFader,
                      plug->Placed().dbScaleFader, plug->Placed().analyzerFrame})
    EXPECT_TRUE(c->hidden);
  EXPECT_EQ(plug->MainMeter(0)->drawRect, (PixelRect{7, 54, 21, 218}));
  // The mix slider sits in the top row, which keeps its place in both layouts.
  EXPECT_EQ(at(plug->Placed().mixSlider), std::make_pair(326, 15)) << "the top row stays";

  // Layout 2 uses the 595×518 background; rows below the top one move down, the bypass from y 43
  // to 299 and the panel from y 64 to 321.
  Edit(Ostra::kLayout, 2);
  EXPECT_EQ(plug->Editor()->Height(), 518);
  EXPECT_EQ(plug->Module()->panelY, 321);
  EXPECT_EQ(at(plug->Placed().bypass), std::make_pair(448, 299));
  EXPECT_EQ(plug->Selector()->targetRect, (PixelRect{507, 299, 540, 312}));
  EXPECT_EQ(plug->Module()->displayArea, (PixelRect{50, 59, 560, 246}));
  EXPECT_EQ(plug->MainMeter(0)->drawRect, (PixelRect{7, 311, 21, 475}));
  EXPECT_EQ(at(plug->Placed().analyzerFrame), std::make_pair(11, 20));
  EXPECT_FALSE(plug->Analyzer()->hidden);

  // The settings panel is closed after any layout call.
  plug->SettingsPanel()->HandleMousePress(230, 20, MouseKeys{true});
  // Rebuilding the same layout 2 still closes the open panel, so no layout call leaves it open.
  plug->BuildEditorLayout(2, false, true);
  // A panel value below 0.5 counts as closed.
  EXPECT_LT(plug->SettingsPanel()->value, 0.5);
}

// The rate switch's strip of 4 frames, 13 rows each, at the top row (y 15).
TEST_F(OstraTest, RateSwitchUnfoldsAndPicks) {
  // An oversampling mode is set first so the rate switch is shown and takes presses.
  HostSet(Ostra::kOversampleMode, 1);
  auto& rate = *static_cast<Quill_SwitchShowAll*>(plug->Placed().oversampleRate);
  // Held across both presses, so the control's handlers run under the editor's lock.
  ScopedLock paint(plug->Editor()->Lock());
  // y 18 falls inside the folded switch's 13-row frame placed at y 15.
  rate.HandleMousePress(525, 18, MouseKeys{true});
  ASSERT_TRUE(rate.unfolded);
  // Unfolded, the target covers all 4 frames: 4 × 13 = 52 rows from y 0, and the 40-pixel frame
  // width from x 520 to 560.
  EXPECT_EQ(rate.targetRect, (PixelRect{520, 0, 560, 52}));
  // y = 2 × 13 + 1 = 27 lands in the third frame, which picks rate index 2.
  rate.HandleMousePress(525, 2 * 13 + 1, MouseKeys{true});
  EXPECT_FALSE(rate.unfolded);
  EXPECT_EQ(plug->ParameterAt(Ostra::kOversampleRate)->Value(), 2);
  // Rate index 2 gives factor 2 << 2 = 8, the same rule the allocation test checks.
  EXPECT_EQ(plug->Oversampling().Factor(), 8);
}

} // namespace
} // namespace ostratest
