// A fresh instance's parameters, the browser height setting, and the parameter handlers.
#include <cmath>
#include <fstream>

#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeter.h"
#include "controls/IMeterRange.h"
#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/Quill_ScrollBrowser.h"
#include "sdk/vst3/String16.h"
#include "tests/braid/BraidFixture.h"
#include "tests/support/AllocationCount.h"
#include "tools/host/PluginInstance.h"

using braidtest::BraidTest;

namespace {

// Expected name, plain value, range and automation flag for one parameter of a fresh instance.
struct FreshParam {
  int index;
  const char* name;
  double value, min, max;
  bool automatable;
};

// Rows are looked up by index, so their order here does not matter; an empty name means the
// parameter has no title.
constexpr FreshParam kFresh[] = {
    {Braid::kInGain, "In Gain", 0, -24, 24, true},
    {Braid::kOutGain, "Out Gain", 0, -24, 24, true},
    {Braid::kLayout, "Layout", 4, 1, 4, false},
    {Braid::kHistory, "History", 3, 0.1, 15, true},
    {Braid::kDbScale, "dB Scale", -24, -60, -1, true},
    {Braid::kMeterView, "Meter View", 0, 0, 1, false},
    {Braid::kPresetView, "Preset View", 0, 0, 1, false},
    {Braid::kModuleView, "Module View", 1, 0, 1, false},
    {Braid::kReserved, "Reserved", 1, 0, 1, false},
    {Braid::kBypass, "Bypass", 0, 0, 1, true},
    {Braid::kLoad, "Load", 0, 0, 1, false},
    {Braid::kABCopy, "AB Copy", 0, 0, 1, false},
    {Braid::kUnset507, "", 0, 0, 1, true},
    {Braid::kUndo, "Undo", 0, 0, 1, false},
    {Braid::kImportDb, "Import Preset database", 0, 0, 1, true},
    {Braid::kExportDb, "", 0, 0, 1, true},
    {Braid::kMeterTaps, "Meters show module In/Out", 0, 0, 1, true},
    {Braid::kBrowserHeight, "Browser Height", 0.75, 0.1, 1.0, true},
};

// Creates the settings folder if needed and replaces the whole file, so each case starts with a
// single browser_size value.
void WriteBrowserSize(const char* value) {
  std::filesystem::create_directories(braidtest::SettingsFile().parent_path());
  std::ofstream(braidtest::SettingsFile(), std::ios::trunc)
      << "<?xml version=\"1.0\"?>\n<Config><browser_size>" << value << "</browser_size></Config>\n";
}

} // namespace

TEST_F(BraidTest, FreshInstanceHasItsParametersAndDefaults) {
  // The plug holds 514 parameters, of which 500 are declared, and both counts are checked
  // separately.
  ASSERT_EQ(plug->NParams(), 514);
  EXPECT_EQ(plug->DeclaredParamCount(), 500);
  for (const FreshParam& p : kFresh) {
    SCOPED_TRACE(p.index);
    const PlugParam* param = plug->ParameterAt(p.index);
    EXPECT_STREQ(param->Name(), p.name);
    EXPECT_EQ(param->Value(), p.value);
    EXPECT_EQ(param->Min(), p.min);
    EXPECT_EQ(param->Max(), p.max);
    EXPECT_EQ(param->CanAutomate(), p.automatable);
  }
  EXPECT_EQ(plug->CurrentLayout(), 4);
  EXPECT_EQ(plug->InputGain(), 1.0);
  EXPECT_FALSE(plug->Bypassed());
  // Both A/B sides hold the state of construction.
  EXPECT_EQ(braidtest::Bytes(plug->AB().Side(0)), braidtest::Bytes(plug->AB().Side(1)));
}

TEST_F(BraidTest, HostSeesNormalisedDefaultsAndTheWholeList) {
  // The host list has two more entries than NParams, so the loop below finds each parameter by its
  // id rather than by its position.
  EXPECT_EQ(plug->getParameterCount(), 516);
  const struct {
    int index;
    double normalised;
  } cases[] = {{Braid::kHistory, 0.392496}, {Braid::kDbScale, 0.372307}, {Braid::kBrowserHeight, 0.722222}};
  for (const auto& c : cases) {
    vst3::ParameterInfo info{};
    bool found = false;
    for (int i = 0; i < plug->getParameterCount() && !found; ++i)
      if (plug->getParameterInfo(i, info) == vst3::kResultOk && info.id == static_cast<vst3::ParamID>(c.index))
        found = true;
    ASSERT_TRUE(found) << c.index;
    // 5e-7 allows for the six decimal places the expected values are written with.
    EXPECT_NEAR(info.defaultNormalizedValue, c.normalised, 5e-7) << c.index;
  }
}

TEST(BraidSettings, BrowserSizeIsReadOncePerProcessAndLimited) {
  braidtest::SettingsRoot();
  const struct {
    const char* stored;
    double param;
    int rows;
  } cases[] = {{"0.05", 0.1, 10}, {"2.0", 1.0, 75}, {"0.5", 0.5, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteBrowserSize(c.stored);
    Braid::SetBrowserHeight(-1.0);  // as in a new process
    auto* first = new Braid;
    EXPECT_DOUBLE_EQ(first->ParameterAt(Braid::kBrowserHeight)->Value(), c.param);
    EXPECT_EQ(first->ModuleBrowser()->rowHeight, c.rows);
    // A second instance takes the value in memory, not the file's.
    WriteBrowserSize("0.9");
    auto* second = new Braid;
    // The second instance matches the first even though the file now says 0.9, so the file is read
    // only while the process-wide value is unset.
    EXPECT_EQ(second->ModuleBrowser()->rowHeight, first->ModuleBrowser()->rowHeight);
    static_cast<vst3::IComponent*>(second)->release();
    static_cast<vst3::IComponent*>(first)->release();
  }
  // Every instance writes the process-wide value back.
  std::ifstream in(braidtest::SettingsFile());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last case left 0.5 in memory, and an instance wrote it over the 0.9 that the test had
  // stored.
  EXPECT_NE(text.find("<browser_size>0.5</browser_size>"), std::string::npos) << text;
  // Clears the process-wide value so later tests read the settings file afresh.
  Braid::SetBrowserHeight(-1.0);
}

TEST_F(BraidTest, BrowserViewsActAsRadioButtons) {
  const struct {
    int index;
    double value;
    double presetAfter, moduleAfter;
  } steps[] = {
      {Braid::kPresetView, 1, 1, 0},  // preset on
      {Braid::kPresetView, 0, 1, 0},  // turning it off leaves it on
      {Braid::kModuleView, 1, 0, 1},  // the module view takes over
      {Braid::kModuleView, 0, 0, 1},
  };
  for (const auto& s : steps) {
    Edit(s.index, s.value);
    EXPECT_EQ(plug->ParameterAt(Braid::kPresetView)->Value(), s.presetAfter);
    EXPECT_EQ(plug->ParameterAt(Braid::kModuleView)->Value(), s.moduleAfter);
    // The module browser is hidden exactly when Preset View is on.
    EXPECT_EQ(plug->ModuleBrowser()->hidden, s.presetAfter != 0.0);
  }
}

TEST_F(BraidTest, LoadInASmallLayoutOpensTheBrowserInLayoutFourAndLoadsNothing) {
  Append("Grit");
  const std::vector<uint8_t> before = State();
  HostLayout(1);
  ASSERT_EQ(plug->CurrentLayout(), 1);
  Edit(Braid::kLoad, 1);
  // A Load press in layout 1 switches to layout 4, which has the browser, and shows the presets
  // there instead of loading one.
  EXPECT_EQ(plug->CurrentLayout(), 4);
  EXPECT_EQ(plug->ParameterAt(Braid::kLayout)->Value(), 4);
  EXPECT_EQ(plug->ParameterAt(Braid::kPresetView)->Value(), 1);
  EXPECT_EQ(plug->ParameterAt(Braid::kLoad)->Value(), 0);  // released
  EXPECT_EQ(plug->Chain()->GetModuleNames(), "Grit");
  // The chain still holds Grit and no crossfade has started, which shows that nothing was loaded.
  EXPECT_FALSE(plug->FadeActive());
}

TEST_F(BraidTest, ABCopyStoresTheSideLeftAndLoadsTheOther) {
  Edit(Braid::kOutGain, -6.0);
  Edit(Braid::kABCopy, 1);  // to B: the -6 dB state goes into A, B (construction) is loaded
  EXPECT_EQ(plug->AB().CurrentSide(), 1);
  EXPECT_EQ(plug->ParameterAt(Braid::kOutGain)->Value(), 0.0);
  Edit(Braid::kOutGain, 3.0);
  Edit(Braid::kABCopy, 0);  // back to A: +3 dB into B, A loaded
  EXPECT_EQ(plug->ParameterAt(Braid::kOutGain)->Value(), -6.0);
  // After the AB Copy round trip, the compare parameter is still 0.
  EXPECT_EQ(plug->ParameterAt(Braid::kABCompare)->Value(), 0.0);
  Edit(Braid::kABCompare, 1);  // both sides become the current state
  EXPECT_EQ(braidtest::Bytes(plug->AB().Side(0)), braidtest::Bytes(plug->AB().Side(1)));
  EXPECT_EQ(braidtest::Bytes(plug->AB().Side(0)), State());
}

TEST_F(BraidTest, DbScaleSetsEveryFloor) {
  Edit(Braid::kDbScale, -60.0);
  for (int i = 0; i < Braid::kMainMeters; ++i) {
    // Indices from 6 upward are range meters, and the ones below are peak meters; each needs its
    // own cast to reach its LevelReference.
    const LevelReference* ref = i >= 6 ? static_cast<const LevelReference*>(static_cast<IMeterRange*>(plug->MainMeter(i)))
                                       : static_cast<const LevelReference*>(static_cast<IMeter*>(plug->MainMeter(i)));
    EXPECT_EQ(ref->refDb, -60.0) << i;
  }
  // The analyzer's input view gets the same floor as the meters.
  EXPECT_EQ(plug->Analyzer()->inputView->FloorDb(), -60.0);
}

TEST_F(BraidTest, MeterViewChangesNothingInTheShortLayouts) {
  for (int layout : {1, 2}) {
    HostLayout(layout);
    auto shown = [&] {
      std::vector<bool> hidden;
      for (int i = 0; i < plug->Editor()->ControlCount(); ++i) hidden.push_back(plug->Editor()->GetControl(i)->hidden);
      return hidden;
    };
    const std::vector<bool> before = shown();
    Edit(Braid::kMeterView, 1);
    // Meter View never hides the first control in layouts 1 and 2, and no hidden flag changes
    // there at all.
    EXPECT_FALSE(plug->Editor()->GetControl(0)->hidden);
    EXPECT_EQ(shown(), before) << layout;
    Edit(Braid::kMeterView, 0);
  }
  HostLayout(4);
  Edit(Braid::kMeterView, 1);
  for (int i = 0; i < plug->Editor()->ControlCount(); ++i) {
    const IControl* c = plug->Editor()->GetControl(i);
    // In layout 4, Meter View hides every control tied to the History parameter.
    if (c->paramIdx == Braid::kHistory) {
      EXPECT_TRUE(c->hidden);
    }
  }
}

TEST_F(BraidTest, BrowserHeightSetsTheRows) {
  const struct {
    double value;
    int rows;
  } cases[] = {{0.1, 10}, {0.5, 37}, {1.0, 75}};
  for (const auto& c : cases) {
    Edit(Braid::kBrowserHeight, c.value);
    EXPECT_EQ(plug->ModuleBrowser()->rowHeight, c.rows) << c.value;
    // The setting is held process-wide, which is why the test ends by restoring it to 0.75 for
    // later tests.
    EXPECT_DOUBLE_EQ(Braid::BrowserHeight(), c.value);
  }
  Edit(Braid::kBrowserHeight, 0.75);
}

TEST_F(BraidTest, HostValuesOfCommandParametersDoNothing) {
  Append("Grit");
  const std::vector<uint8_t> sideA = braidtest::Bytes(plug->AB().Side(0));
  HostLayout(1);
  for (int index : {Braid::kLoad, Braid::kSave, Braid::kCopy, Braid::kPaste, Braid::kABCompare, Braid::kABCopy,
                    Braid::kImportDb, Braid::kExportDb}) {
    SCOPED_TRACE(index);
    HostSet(index, 1);
    // The host's value is stored, yet none of the command's effects follows: the layout, A/B side,
    // Preset View, chain and side A all stay as they were.
    EXPECT_EQ(plug->ParameterAt(index)->Value(), 1.0);  // stored
    EXPECT_EQ(plug->CurrentLayout(), 1);
    EXPECT_EQ(plug->AB().CurrentSide(), 0);
    EXPECT_EQ(plug->ParameterAt(Braid::kPresetView)->Value(), 0.0);
    EXPECT_EQ(plug->Chain()->GetModuleNames(), "Grit");
  }
  EXPECT_EQ(braidtest::Bytes(plug->AB().Side(0)), sideA);
}

TEST_F(BraidTest, HostLayoutChangeInABlockAllocatesNothingAndShowsAtTheNextTick) {
  std::vector<double> inL(64, 0.25), inR(64, -0.25), outL(64), outR(64);
  auto* changes = new vst3::ParameterChanges;
  vst3::int32 at = 0;
  changes->addParameterData(Braid::kLayout, at)->addPoint(0, plug->ParameterAt(Braid::kLayout)->NormalizeValue(2), at);
  changes->addParameterData(Braid::kDbScale, at)->addPoint(0, plug->ParameterAt(Braid::kDbScale)->NormalizeValue(-40), at);
  // The first block has the layout and floor paths do their one-time work, so that work is not
  // counted in the measured block.
  Process64(inL, inR, outL, outR, changes);  // warm up the paths once
  changes->release();
  changes = new vst3::ParameterChanges;
  changes->addParameterData(Braid::kLayout, at)->addPoint(0, plug->ParameterAt(Braid::kLayout)->NormalizeValue(3), at);
  changes->addParameterData(Braid::kDbScale, at)->addPoint(0, plug->ParameterAt(Braid::kDbScale)->NormalizeValue(-50), at);
  {
    // This tick, before counting starts, applies the pending layout 2, so the count covers only
    // the process call.
    Tick();
    AllocationCount count;
    Process64(inL, inR, outL, outR, changes);
    EXPECT_EQ(count.Value(), 0);
  }
  changes->release();
  // Layout 3 and −50 dB were only recorded by the audio block; they take effect at the next tick.
  EXPECT_EQ(plug->CurrentLayout(), 2);  // the editor side waits
  EXPECT_EQ(plug->Analyzer()->inputView->FloorDb(), -40.0);
  Tick();
  EXPECT_EQ(plug->CurrentLayout(), 3);
  EXPECT_EQ(plug->Analyzer()->inputView->FloorDb(), -50.0);
}

// A host program change inside a block only asks: the preset (a state with a module) loads at
// the editor's next tick, off the audio thread.
TEST_F(BraidTest, HostPresetChangeInABlockAllocatesNothingAndLoadsAtTheNextTick) {
  constexpr int kSlot = 3;
  Append("Grit");
  Edit(Braid::kOutGain, -6.0);
  // Snapshot of Grit at −6 dB stored in slot 3, which the chain reset and the switch to preset 0
  // then leave behind.
  ASSERT_TRUE(plug->ActivatePreset(kSlot));  // a fresh slot takes the current state
  Edit(Braid::kOutGain, 0.0);
  plug->Chain()->DeleteAllModules();
  ASSERT_TRUE(plug->ActivatePreset(0));

  std::vector<double> inL(64, 0.25), inR(64, -0.25), outL(64), outR(64);
  Process64(inL, inR, outL, outR);  // warm up the paths once
  auto* changes = new vst3::ParameterChanges;
  vst3::int32 at = 0;
  // 3.5 / 20 = 0.175, midway between 3/20 and 4/20, so the value sits well inside slot 3's span.
  changes->addParameterData(IPlugVST3::kPresetParamId, at)->addPoint(0, (kSlot + 0.5) / 20, at);
  {
    AllocationCount count;
    Process64(inL, inR, outL, outR, changes);
    EXPECT_EQ(count.Value(), 0);
  }
  changes->release();
  // Inside the block the request is only recorded: the preset index and the chain stay unchanged
  // until the tick.
  EXPECT_EQ(plug->GetCurrentPresetIndex(), 0);
  EXPECT_EQ(plug->Chain()->GetModuleNames(), "");
  Tick();
  EXPECT_EQ(plug->GetCurrentPresetIndex(), kSlot);
  EXPECT_EQ(plug->Chain()->GetModuleNames(), "Grit");
  EXPECT_EQ(plug->ParameterAt(Braid::kOutGain)->Value(), -6.0);
}

// A module taking slots renames them and replaces what a host set there, one leaving sets them
// back: the host hears of both.
TEST_F(BraidTest, AChainChangeTellsTheHostNewParameterTitlesAndValues) {
  auto* handler = new HostComponentHandler;
  plug->setComponentHandler(handler);
  // The mix slot in the shared parameter pool, offset from kPoolStart by the module's mix index.
  constexpr vst3::ParamID kMix = Braid::kPoolStart + int{kParamMix};
  plug->setParamNormalized(kMix, 0.25);
  Append("Grit");
  Tick();
  EXPECT_NE(handler->restartFlags & vst3::kParamTitlesChanged, 0);
  EXPECT_NE(handler->restartFlags & vst3::kParamValuesChanged, 0);
  // The host's 0.25 is replaced by the module's own value once Grit takes the slot.
  EXPECT_EQ(plug->getParamNormalized(kMix), 1.0);  // the module's 100 %
  vst3::ParameterInfo info{};
  for (int i = 0; i < plug->getParameterCount(); ++i)
    if (plug->getParameterInfo(i, info) == vst3::kResultOk && info.id == Braid::kPoolStart) break;
  EXPECT_EQ(vst3::ToUtf8(info.title), plug->ParameterAt(Braid::kPoolStart)->Name());

  handler->restartFlags = 0;
  plug->Chain()->DeleteAllModules();
  Tick();
  EXPECT_NE(handler->restartFlags & vst3::kParamValuesChanged, 0);
  // Once the module leaves, the slot goes back to 0 rather than to the host's earlier 0.25.
  EXPECT_EQ(plug->getParamNormalized(kMix), 0.0);
  plug->setComponentHandler(nullptr);
  handler->release();
}
