// Braid's parameters as AAX host parameters: ids, kinds, tapers, texts and the host's changes.
#include <string>

#include "tests/braidaax/BraidAaxFixture.h"

namespace {

using braidaax::BraidAaxTest;
using braidaax::BraidHost;

TEST_F(BraidAaxTest, MasterBypassThenIdsOneTo514) {
  AAX_CEffectParameters& e = *instance->Effect();
  ASSERT_EQ(e.GetNumberOfParameters(), 1 + 514);
  const AAX_IParameter& bypass = *e.GetParameter(0);
  EXPECT_EQ(bypass.Name(), "Master Bypass");
  EXPECT_EQ(bypass.GetNumberOfSteps(), 2);
  EXPECT_EQ(bypass.GetType(), AAX_EParameterType::Discrete);
  EXPECT_EQ(TextAt(bypass, 0.0), "bypass");
  EXPECT_EQ(TextAt(bypass, 1.0), "on");
  for (int i = 0; i < 514; ++i) ASSERT_EQ(std::string(e.GetParameter(i + 1)->Identifier()), std::to_string(i + 1));
  EXPECT_EQ(e.GetParameterByID("515"), nullptr);
}

// One row per kind: a double (curve 1 and curved), an int, a bool, an empty pool place.
TEST_F(BraidAaxTest, EachKindGetsItsStepsTaperAndTexts) {
  const HostParamRow rows[] = {
      {"1", "In Gain", 128, AAX_EParameterType::Continuous, true, 0.5, 0.5, "0.00dB"},
      {"2", "Out Gain", 128, AAX_EParameterType::Continuous, true, 0.5, 1.0, "24.00dB"},
      {"3", "Layout", 128, AAX_EParameterType::Continuous, false, 1.0, 0.0, "1"},
      {"5", "dB Scale", 128, AAX_EParameterType::Continuous, true, std::pow(36.0 / 59.0, 2.0), 0.5, "-18.28dB"},
      {"501", "Bypass", 2, AAX_EParameterType::Discrete, true, 0.0, 1.0, "on"},
      {"7", "Preset View", 2, AAX_EParameterType::Discrete, false, 0.0, 0.0, "off"},
      {"10", "", 128, AAX_EParameterType::Continuous, true, 0.0, 0.0, nullptr},
  };
  for (const HostParamRow& row : rows) ExpectHostParameter(*instance->Effect(), row);
}

// The host's Layout value: its handler runs once, the editor side waits for the editor's tick.
TEST_F(BraidAaxTest, LayoutFromTheHostWaitsForTheEditor) {
  AAX_CEffectParameters& e = *instance->Effect();
  const int changes = e.GetNumberOfChanges();
  ASSERT_EQ(instance->Automate("3", 0.0), AAX_SUCCESS);
  EXPECT_EQ(Plug().ParameterAt(Braid::kLayout)->Value(), 1.0);
  EXPECT_EQ(e.GetNumberOfChanges(), changes + 1);
  EXPECT_EQ(e.TakeDirtyCount("3"), 1);
  EXPECT_EQ(Plug().CurrentLayout(), 4);
  Plug().ServeDeferredWork();
  Plug().EditorTick();
  EXPECT_EQ(Plug().CurrentLayout(), 1);
}

TEST_F(BraidAaxTest, HostGainReachesTheProcessAndTheKnob) {
  ASSERT_EQ(instance->Automate("1", 0.75), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(Plug().ParameterAt(Braid::kInGain)->Value(), 12.0);
  EXPECT_NEAR(Plug().InputGain(), std::pow(10.0, 12.0 / 20.0), 1e-12);
  EXPECT_DOUBLE_EQ(Plug().Placed().knobs[0]->value, 0.75);
}

TEST_F(BraidAaxTest, UnknownIdChangesNothing) {
  const int changes = instance->Effect()->GetNumberOfChanges();
  const double gain = Plug().InputGain();
  for (const char* id : {"0", "515", "1x", "In Gain", ""}) EXPECT_EQ(instance->Automate(id, 1.0), -20001) << id;
  EXPECT_EQ(instance->Effect()->GetNumberOfChanges(), changes);
  EXPECT_EQ(Plug().InputGain(), gain);
}

// The pool had no module when the host parameters were made: a module a chunk brings is still
// automatable under its index's id, with its live name and texts.
TEST_F(BraidAaxTest, ModuleLoadedByAChunkIsAutomatable) {
  const std::vector<uint8_t> chunk = ChainChunk();
  auto other = host.Make();
  Braid& plug = BraidHost::Plug(*other);
  ASSERT_EQ(other->RestoreChunk(chunk), AAX_SUCCESS);
  const PlugParam& first = *plug.ParameterAt(Braid::kPoolStart);
  ASSERT_NE(first.Type(), kTypeNone);
  const AAX_IParameter& p = *other->Effect()->GetParameterByID("10");
  EXPECT_EQ(p.Name(), first.Name());
  EXPECT_FALSE(p.Name().empty());
  ASSERT_EQ(other->Automate("10", 1.0), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(first.NormalizedValue(), 1.0);
  EXPECT_DOUBLE_EQ(first.Value(), first.Max());
  EXPECT_FALSE(TextAt(p, 1.0).empty());
}

} // namespace
