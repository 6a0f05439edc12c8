// An up-sampler's set-up tells the host its mode and quality as a user's moves of the switches
// do; one made by a restore tells it nothing.
#include "ChainFixture.h"

#include "framework/plug/ByteBuffer.h"
#include "modules/core/OversampleModules.h"

#include <utility>

namespace modulestest {
namespace {

class ReportingPlug : public ChainPlug {
public:
  // As a binding does: only what a user's gesture makes reaches the host.
  void ReportParamValue(int index, double normalized) override {
    if (EditsReachHost()) reported.emplace_back(index, normalized);
  }
  std::vector<std::pair<int, double>> reported;
};

class UpSampleInitTest : public ChainHostTest<Editor, ReportingPlug> {
protected:
  UpSampleInitTest() : ChainHostTest(kStrip) {}
};

TEST_F(UpSampleInitTest, TheHostHearsModeAndQualityAtTheirMaximum) {
  {
    IPlugBase::UserGesture drop;  // the browser's drag and drop
    chain->DropModule(kStrip.right - 10, 553, "Up Sample");
  }
  ASSERT_EQ(chain->GetModuleNames(), "Up Sample,Down Sample");
  Quill_PlugModule& up = *chain->EntryAt(0)->module;
  const std::vector<std::pair<int, double>> expected{{up.firstParam + kParamOversampleMode, 1.0},
                                                     {up.firstParam + kParamOversampleQuality, 1.0}};
  EXPECT_EQ(plug.reported, expected);
  EXPECT_EQ(plug.ParameterAt(up.firstParam + kParamOversampleMode)->Value(), 2.0);
  EXPECT_EQ(plug.ParameterAt(up.firstParam + kParamOversampleQuality)->Value(), 1.0);
  // Its switches show them.
  for (int offset : {kParamOversampleMode, kParamOversampleQuality})
    for (int i = 0; i < editor->ControlCount(); ++i)
      if (editor->GetControl(i)->paramIdx == up.firstParam + offset) EXPECT_EQ(editor->GetControl(i)->value, 1.0);

  // A restore tells the host nothing.
  ByteBuffer saved;
  chain->WriteChainState(saved);
  plug.reported.clear();
  IPlugBase::HostEditsMuted restoring;  // as every state load holds it
  ASSERT_EQ(chain->ReadChainState(saved, 0), saved.Size() - 8);
  EXPECT_TRUE(plug.reported.empty());
}

} // namespace
} // namespace modulestest
