/*
 * Checks what the host sees of the test plug-in's parameters and how values move between host,
 * plug-in and editor. Master bypass comes first, then ids "1" onward as plug-in index plus one.
 * Host automation must run the plug-in's handler once and move the editor, and editor edits must
 * reach the host as touch, set and release. The tests also cover the curved taper's known answers,
 * unknown ids, and a parameter filled in later by a restored state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "bindings/aax/IPlugTaperDelegate.h"
#include "framework/graphics/IGraphicsWin.h"
#include "tests/aax/AaxFixture.h"

namespace {

using Event = aaxhost::AutomationEvent;
using EventKind = aaxhost::AutomationEvent::Kind;

TEST(AaxParameters, MasterBypassFirstThenOneIdPerIndex) {
  InProcessHost host;
  auto instance = host.Make();
  AAX_CEffectParameters& e = *instance->Effect();
  ASSERT_EQ(e.GetNumberOfParameters(), 1 + AaxTestPlugin::kNumParams);
  // Index 0 is master bypass, so plug-in index i sits at host index i + 1, with the text of i + 1
  // as its id.
  const AAX_IParameter& bypass = *e.GetParameter(0);
  EXPECT_STREQ(bypass.Identifier(), AAX_CEffectParameters::kMasterBypassID);
  EXPECT_EQ(bypass.Name(), "Master Bypass");
  EXPECT_EQ(bypass.GetNumberOfSteps(), 2);
  EXPECT_EQ(bypass.GetType(), AAX_EParameterType::Discrete);
  EXPECT_TRUE(bypass.Automatable());
  EXPECT_EQ(bypass.GetNormalizedValue(), 0.0);
  EXPECT_EQ(TextAt(bypass, 0.0), "bypass");
  EXPECT_EQ(TextAt(bypass, 1.0), "on");
  for (int i = 0; i < AaxTestPlugin::kNumParams; ++i)
    EXPECT_EQ(std::string(e.GetParameter(i + 1)->Identifier()), std::to_string(i + 1));
}

TEST(AaxParameters, EachTypeGetsItsStepsTaperAndTexts) {
  // Each row gives id, name, steps, type, automatable, default position, a position to read and
  // the text expected there (null skips the text). Tone showing 25.00% at 0.5 and defaulting to
  // sqrt(0.5) is consistent with a square law, since 0.5² = 0.25. Id "5" is the still-empty slot.
  const HostParamRow rows[] = {
      {"1", "Gain", 128, AAX_EParameterType::Continuous, true, 0.5, 0.75, "12.00dB"},
      {"2", "Mode", 128, AAX_EParameterType::Continuous, false, 0.0, 1.0, "4"},
      {"3", "Invert", 2, AAX_EParameterType::Discrete, true, 0.0, 1.0, "on"},
      {"4", "Tone", 128, AAX_EParameterType::Continuous, true, std::sqrt(0.5), 0.5, "25.00%"},
      {"5", "", 128, AAX_EParameterType::Continuous, true, 0.0, 0.0, nullptr},
  };
  InProcessHost host;
  auto instance = host.Make();
  for (const HostParamRow& row : rows) ExpectHostParameter(*instance->Effect(), row);
  EXPECT_EQ(TextAt(*instance->Effect()->GetParameterByID("3"), 0.0), "off");
}

TEST(AaxParameters, CurvedTaperKnownAnswers) {
  struct Row {
    double curve, x, real;
  };
  // The rows trace NormalizedToReal over -24..24. Curve 1 is linear, so 0.5 gives 0. Curve 2 gives
  // -12 at 0.5, consistent with -24 + 48 * 0.5², and the ends still give -24 and 24. Each result
  // must map back to x.
  for (const Row& row : {Row{1.0, 0.5, 0.0}, Row{2.0, 0.5, -12.0}, Row{1.0, 0.0, -24.0}, Row{2.0, 1.0, 24.0}}) {
    const AAX_CIPlugTaperDelegate<double> taper(-24.0, 24.0, row.curve);
    EXPECT_DOUBLE_EQ(taper.NormalizedToReal(row.x), row.real) << row.curve << " " << row.x;
    EXPECT_NEAR(taper.RealToNormalized(row.real), row.x, 1e-12);
  }
  const AAX_CIPlugTaperDelegate<double> taper(-24.0, 24.0, 2.0);
  // Out-of-range real values clamp: 100 gives position 1.0, -30 gives -24, and NaN gives the
  // minimum.
  EXPECT_EQ(taper.RealToNormalized(100.0), 1.0);
  EXPECT_EQ(taper.ConstrainRealValue(std::numeric_limits<double>::quiet_NaN()), -24.0);
  EXPECT_EQ(taper.ConstrainRealValue(-30.0), -24.0);
  // Clone returns an owned copy, held in a unique_ptr, that keeps the range and the curve.
  std::unique_ptr<AAX_ITaperDelegate<double>> copy(taper.Clone());
  EXPECT_EQ(copy->GetMinimumValue(), -24.0);
  EXPECT_EQ(copy->GetMaximumValue(), 24.0);
  EXPECT_DOUBLE_EQ(copy->NormalizedToReal(0.5), -12.0);
}

TEST(AaxParameters, HostValueRunsTheHandlerOnceAndMovesTheEditor) {
  InProcessHost host;
  auto instance = host.Make();
  AaxTestPlugin& plug = InProcessHost::Plug(*instance);
  const int changes = instance->Effect()->GetNumberOfChanges();
  // Only the first three handler counts are recorded, which is enough to show that setting id "3"
  // runs the handler of index 2 alone.
  const int before[] = {plug.changeCount[0], plug.changeCount[1], plug.changeCount[2]};
  EXPECT_EQ(instance->Automate("3", 1.0), AAX_SUCCESS);
  EXPECT_EQ(plug.changeCount[2], before[2] + 1);
  EXPECT_EQ(plug.changeCount[0], before[0]);
  EXPECT_EQ(plug.changeCount[1], before[1]);
  EXPECT_TRUE(plug.ParameterAt(AaxTestPlugin::kInvert)->Bool());
  // One host value counts as one change and marks id "3" dirty exactly once.
  EXPECT_EQ(instance->Effect()->GetNumberOfChanges(), changes + 1);
  EXPECT_EQ(instance->Effect()->TakeDirtyCount("3"), 1);
  // The knob on the polarity follows the host.
  EXPECT_EQ(plug.Editor()->GetControl(1)->value, 1.0);
}

TEST(AaxParameters, UnknownIdChangesNothing) {
  InProcessHost host;
  auto instance = host.Make();
  const int changes = instance->Effect()->GetNumberOfChanges();
  // Ids that are not plain numbers, an empty id and a parameter name in place of an id all give
  // the same error, and none of them counts a change.
  for (const char* id : {"0x", "99x", "", "Gain"})
    EXPECT_EQ(instance->Automate(id, 0.5), -20001) << id;
  EXPECT_EQ(instance->Effect()->GetNumberOfChanges(), changes);
}

// Bypass changes no plug-in parameter.
TEST(AaxParameters, BypassIdTouchesNoPlugParameter) {
  InProcessHost host;
  auto instance = host.Make();
  AaxTestPlugin& plug = InProcessHost::Plug(*instance);
  int before[AaxTestPlugin::kNumParams];
  std::copy(std::begin(plug.changeCount), std::end(plug.changeCount), before);
  EXPECT_EQ(instance->SetBypass(true), AAX_SUCCESS);
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(plug.changeCount)));
}

TEST(AaxParameters, EditorEditReachesTheHostAndComesBack) {
  InProcessHost host;
  auto instance = host.Make();
  AaxTestPlugin& plug = InProcessHost::Plug(*instance);
  instance->automation.Take();
  {
    // The gesture object lives for the whole block, so begin, set and end are made as one user
    // gesture and go to the host framed by touch and release.
    IPlugBase::UserGesture gesture;  // as the editor's dispatch of a drag
    plug.BeginParamEdit(0);
    plug.SetParameterFromGUI(0, 0.75);
    plug.EndParamEdit(0);
  }
  const int handled = plug.changeCount[0];
  const int changes = instance->Effect()->GetNumberOfChanges();
  std::vector<Event> events;
  // The editor edit goes out as one delivery. The host's value coming back runs the handler once
  // more and counts one change.
  EXPECT_EQ(instance->DeliverAutomation(&events), 1);
  EXPECT_EQ(events, (std::vector<Event>{{EventKind::Touch, "1", 0.0}, {EventKind::Set, "1", 0.75}, {EventKind::Release, "1", 0.0}}));
  EXPECT_EQ(plug.changeCount[0], handled + 1);
  EXPECT_EQ(instance->Effect()->GetNumberOfChanges(), changes + 1);
  EXPECT_DOUBLE_EQ(instance->Effect()->GetParameterByID("1")->GetNormalizedValue(), 0.75);
  // Gain at 0.75 is 12 dB, matching its text in the row test.
  EXPECT_DOUBLE_EQ(plug.ParameterAt(0)->Value(), 12.0);
}

// A parameter filled after the host parameters were made (a module a state loads) is automatable
// under its id and shows its live name.
TEST(AaxParameters, SlotFilledByAStateIsAutomatable) {
  InProcessHost host;
  auto source = host.Make();
  // FillSlot changes only the source instance. The second instance starts with id "5" empty and
  // gets it filled only through the chunk.
  InProcessHost::Plug(*source).FillSlot();
  const std::vector<uint8_t> chunk = source->SaveChunk();
  ASSERT_FALSE(chunk.empty());

  auto instance = host.Make();
  AaxTestPlugin& plug = InProcessHost::Plug(*instance);
  ASSERT_EQ(instance->RestoreChunk(chunk), AAX_SUCCESS);
  ASSERT_TRUE(plug.SlotFilled());
  const AAX_IParameter& slot = *instance->Effect()->GetParameterByID("5");
  EXPECT_EQ(slot.Name(), "Drive");
  const int handled = plug.changeCount[AaxTestPlugin::kSlot];
  EXPECT_EQ(instance->Automate("5", 0.5), AAX_SUCCESS);
  EXPECT_EQ(plug.changeCount[AaxTestPlugin::kSlot], handled + 1);
  EXPECT_DOUBLE_EQ(plug.ParameterAt(AaxTestPlugin::kSlot)->Value(), 6.0);
  // The slot's host text comes from the filled parameter, not from the empty slot the host
  // parameters were made with.
  EXPECT_FALSE(TextAt(slot, 0.5).empty());
}

} // namespace
