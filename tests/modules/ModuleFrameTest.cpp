// Modules on their own, without a chain host: identities, the common block and the frame.
#include "support/LoneModule.h"
#include "modules/core/ModuleFactory.h"
#include "modules/eq/EqModules.h"
#include "modules/core/SplitMixModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

using lone::LonePlug;
using lone::SetParam;

// A module set up at index 20 of a plug with no editor, as a single-module product drives it.
std::unique_ptr<Quill_PlugModule> MakeModule(LonePlug& plug, const char* name) {
  // The module's parameter block starts at plug index 20, so block offset k is plug parameter 20 +
  // k in the tests below (22 is offset 2, 30 is offset 10).
  std::unique_ptr<Quill_PlugModule> m(CreateModule(name));
  m->Init({.plug = &plug, .firstParam = 20});
  return m;
}


TEST(ModuleIdentity, EveryNameCreatesItsClassWithItsIdentity) {
  std::set<int> ids;
  // Comparing addresses at the next check means Identity() must return a reference to this very
  // table row, not an equal copy.
  for (const ModuleIdentity& id : kModuleIdentities) {
    std::unique_ptr<Quill_PlugModule> m(CreateModule(id.name));
    ASSERT_NE(m, nullptr) << id.name;
    EXPECT_EQ(&m->Identity(), &id) << id.name;
    EXPECT_EQ(m->ParamCount(), id.paramCount) << id.name;
    EXPECT_EQ(m->replaceable, id.replaceable) << id.name;
    ids.insert(id.id);
  }
  // The set drops repeats, so two rows sharing an id would bring the count below 24.
  EXPECT_EQ(ids.size(), 24u);
  // A name that matches no row yields nullptr instead of a module.
  EXPECT_EQ(CreateModule("Compressor"), nullptr);
  // Prefix matching, first row wins: a longer text still names its class.
  std::unique_ptr<Quill_PlugModule> m(CreateModule("Lucid EQ -> EQ"));
  // The name shows only the row's own text, without the rest of the longer string.
  EXPECT_STREQ(m->Name(), "Lucid EQ");
}

TEST(ModuleIdentity, InstancesDifferOnlyByNumberAndNameTheirParameters) {
  LonePlug plug;
  // Both instances share one plug; the second block starts at 40, just past the first block's 20 +
  // 10 = 30.
  auto a = MakeModule(plug, "Splitter");
  std::unique_ptr<Quill_PlugModule> b(CreateModule("Splitter"));
  b->Init({.plug = &plug, .firstParam = 40});
  EXPECT_EQ(b->InstanceNumber(), a->InstanceNumber() + 1);
  // Each parameter name is "<class>-<instance number>:<label>", so two Splitters on one plug never
  // give equal names.
  EXPECT_EQ(std::string(plug.ParameterAt(30)->Name()), "Splitter-" + std::to_string(a->InstanceNumber()) + ":Split Volume");
  EXPECT_EQ(std::string(plug.ParameterAt(20)->Name()), "Splitter-" + std::to_string(a->InstanceNumber()) + ":Splitter");
  EXPECT_EQ(std::string(plug.ParameterAt(22)->Name()), "Splitter-" + std::to_string(a->InstanceNumber()) + ":Module In Gain");
  EXPECT_FALSE(plug.ParameterAt(26)->CanAutomate());
  EXPECT_FALSE(plug.ParameterAt(21)->CanAutomate());  // placeholder
  EXPECT_EQ(plug.ParameterAt(25)->Default(), 100.0);
  auto eq = MakeModule(plug, "Lucid EQ");
  // Setting up a second module at index 20 renames offset 0; for this class its label after the
  // colon is empty.
  EXPECT_EQ(std::string(plug.ParameterAt(20)->Name()), "Lucid EQ-" + std::to_string(eq->InstanceNumber()) + ":");
}

TEST(ModuleIdentity, DeletingASetUpModuleClearsItsBlockAndANeverSetUpOneNothing) {
  LonePlug plug;
  auto m = MakeModule(plug, "Lucid Gate");
  // Parameter 60 lies outside the Lucid Gate block, so its setup must survive the deletions below.
  plug.ParameterAt(60)->SetupDouble({.name = "Other", .max = 5.0});
  std::unique_ptr<Quill_PlugModule> fresh(CreateModule("Grit"));
  // A module deleted before Init leaves the plug untouched: parameter 22 keeps the gate's -12
  // minimum.
  fresh.reset();
  EXPECT_EQ(plug.ParameterAt(22)->Min(), -12.0);
  m.reset();
  // Deleting the set-up module puts its block back to bare parameters, here a minimum of 0.0.
  EXPECT_EQ(plug.ParameterAt(22)->Min(), 0.0);
  EXPECT_EQ(plug.ParameterAt(60)->Max(), 5.0);
}

struct FrameCase {
  const char* what;
  const char* module;
  bool enabled;
  ModuleState state;
  double inDb, outDb, mixPercent;
  double expected;  // for an input of 1.0; NaN: the outputs keep their old value
};

TEST(ModuleFrame, EnabledStateGainsAndMixInTheClassOrder) {
  // -6 dB is about 0.501 and +6 dB about 1.995, so in * out is 1.0; "half mix, gain first" is 0.5
  // * 0.501 + 0.5 * 1.0, about 0.75.
  const double in = std::pow(10.0, -6.0 / 20.0), out = std::pow(10.0, 6.0 / 20.0);
  const FrameCase cases[] = {
      {"disabled leaves outputs", "Lucid Gate", false, ModuleState::Normal, -6, 6, 100, NAN},
      {"muted passes the input", "Lucid Gate", true, ModuleState::Muted, -6, 6, 100, 1.0},
      {"solo-muted passes the input", "Lucid EQ", true, ModuleState::SoloMuted, -6, 6, 100, 1.0},
      {"soloed processes", "Lucid Gate", true, ModuleState::Soloed, -6, 6, 100, in * out},
      {"mix 0: in gain only", "Lucid Gate", true, ModuleState::Normal, -6, 6, 0, in},
      {"mix 0, mixing first: out gain too", "Lucid EQ", true, ModuleState::Normal, -6, 6, 0, in * out},
      {"half mix, gain first", "Lucid Gate", true, ModuleState::Normal, -6, 6, 50, 0.5 * in + 0.5 * in * out},
      {"half mix, mix first", "Surge HLP", true, ModuleState::Normal, -6, 6, 50, in * out},
  };
  for (const FrameCase& c : cases) {
    LonePlug plug;
    auto m = MakeModule(plug, c.module);
    SetParam(*m, kParamInGain, c.inDb);
    SetParam(*m, kParamOutGain, c.outDb);
    SetParam(*m, kParamMix, c.mixPercent);
    m->SetProcessingEnabled(c.enabled);
    m->SetState(c.state);
    // The outputs start at 7.0 so that a disabled module, which leaves them alone, can be told
    // apart from one that writes 0. The right input is -1.0, so its expected output is negated.
    double l = 1.0, r = -1.0, outL = 7.0, outR = 7.0;
    // The last two arguments are a second input pair, which only the Mixer call below uses;
    // single-input modules get null.
    m->ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
    const double expected = std::isnan(c.expected) ? 7.0 : c.expected;
    EXPECT_NEAR(outL, expected, 1e-12) << c.what;
    EXPECT_NEAR(outR, std::isnan(c.expected) ? 7.0 : -expected, 1e-12) << c.what;
    // The flag is checked in every case, including the disabled one.
    EXPECT_TRUE(m->edited) << c.what;
  }
}

TEST(ModuleFrame, MinusTwelveDecibelsInGain) {
  LonePlug plug;
  auto m = MakeModule(plug, "Vexa");
  SetParam(*m, kParamInGain, -12.0);
  // 10^(-12 / 20) = 0.2511886.
  EXPECT_NEAR(m->inGain, 0.2511886, 1e-7);
  // The dry part of the mix is the input after the in gain, written back in place.
  double l = 1.0, r = 1.0, outL = 0.0, outR = 0.0;
  m->ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
  EXPECT_NEAR(l, 0.2511886, 1e-7);
}

// A module with displays, as a family builds one: it hides them by the common rule.
class DisplayProbe : public ModuleBody<DisplayProbe> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Vexa;
  void Init(const ModuleSetup& setup) override { InitBlockOnly(setup); }
  void SetMeterView(bool flag) override {
    Quill_PlugModule::SetMeterView(flag);
    // DisplaysHidden is the shared rule; the probe only records its answer for the table below.
    hidden = DisplaysHidden(flag);
  }
  bool hidden = false;
};

TEST(DisplayLinks, ReferencesAndTheHidingRule) {
  // -60 dB gives 10^(-60 / 20) = 0.001; -300 dB gives exactly 0 and 0 dB exactly 1.
  EXPECT_NEAR(DisplayReferenceFor(-60.0).refGain, 0.001, 1e-15);
  EXPECT_EQ(DisplayReferenceFor(-60.0).refDb, -60.0);
  EXPECT_EQ(DisplayReferenceFor(-300.0).refGain, 0.0);
  EXPECT_EQ(DisplayReferenceFor(0.0).refGain, 1.0);
  DisplayProbe probe;
  struct { PixelRect area; bool flag, hidden; } rows[] = {
      {{0, 0, 0, 0}, false, true}, {{5, 0, 5, 90}, false, true}, {{5, 0, 6, 90}, false, false},
      {{10, 10, 300, 90}, false, false}, {{10, 10, 300, 90}, true, true},
  };
  for (auto row : rows) {
    probe.displayArea = row.area;
    probe.SetMeterView(row.flag);
    EXPECT_EQ(probe.hidden, row.hidden) << row.area.left << "," << row.area.right << " " << row.flag;
    EXPECT_EQ(probe.meterView, row.flag);
  }
}

TEST(SplitMix, GainsFollowTheirParametersFromSetUp) {
  LonePlug plug;
  auto split = MakeModule(plug, "Splitter");
  auto& s = static_cast<Quill_PlugModule_Splitter&>(*split);
  EXPECT_EQ(s.gainA, 1.0);
  EXPECT_EQ(s.gainB, 1.0);
  // Positive volume lowers A by v percent (40 gives A 0.6), negative lowers B (-25 gives B 0.75),
  // and 0 keeps both at 1.
  struct { double v, a, b; } rows[] = {{100, 0.0, 1.0}, {-100, 1.0, 0.0}, {40, 0.6, 1.0}, {-25, 1.0, 0.75}, {0, 1, 1}};
  for (auto row : rows) {
    SetParam(s, Quill_PlugModule_Splitter::kParamVolume, row.v);
    EXPECT_NEAR(s.gainA, row.a, 1e-12) << row.v;
    EXPECT_NEAR(s.gainB, row.b, 1e-12) << row.v;
  }
  std::unique_ptr<Quill_PlugModule> mixer(CreateModule("Mixer"));
  // The mixer's block starts at 50, so parameter 61 is its offset 11, which starts at 1.0.
  mixer->Init({.plug = &plug, .firstParam = 50});
  auto& mx = static_cast<Quill_PlugModule_Mixer&>(*mixer);
  EXPECT_TRUE(mx.pathAOn && mx.pathBOn);
  EXPECT_EQ(plug.ParameterAt(61)->Value(), 1.0);
  EXPECT_EQ(mx.balance, 0.5);
  SetParam(mx, Quill_PlugModule_Mixer::kParamVolume, -100);
  EXPECT_EQ(mx.balance, 1.0);
  // Muting does not reach the routing modules.
  mx.SetState(ModuleState::Muted);
  double a = 2.0, ar = 2.0, b = 3.0, br = 3.0, o = 0.0, orr = 0.0;
  // The last pair is the second input: path A carries 2.0 and path B 3.0.
  mx.ProcessSample(&a, &ar, &o, &orr, &b, &br);
  // With balance at 1.0 the output is path A's 2.0 alone.
  EXPECT_EQ(o, 2.0);
}

} // namespace
