// The module's own Paste: the values come back, the module starts from silence and the whole
// editor is drawn again.
#include "OstraFixture.h"

#include "framework/graphics/IControl.h"
#include "framework/plug/Utilities.h"
#include "modules/eq/LucidEQ.h"

#include <cmath>

namespace ostratest {
namespace {

TEST_F(OstraTest, AModulesOwnPasteResetsItAndRedrawsTheEditor) {
  HostSet(Ostra::kOversampleMode, 0.0);  // no oversampling filters to keep a tail of their own
  Swap("Lucid EQ");
  HostSet(9 + Quill_PlugModule_LucidEQ::kLowGain, 20.0);  // a boosted low band rings on
  CopyTextToClipboard(plug->Module()->MakeCopyText());

  // A low tone into the filters, so their memory holds a tail.
  std::vector<double> inL(4096), inR(4096), outL(4096), outR(4096);
  for (int i = 0; i < 4096; ++i) inR[i] = -(inL[i] = 0.25 * std::sin(i * 0.01));
  Process64(inL, inR, outL, outR);
  IGraphicsWin& editor = *plug->Editor();
  for (int i = 0; i < editor.ControlCount(); ++i) {
    editor.GetControl(i)->MarkClean();
    editor.GetControl(i)->MarkClean();
  }

  Press(9 + kParamPaste);
  Tick();
  int clean = 0;
  for (int i = 0; i < editor.ControlCount(); ++i) clean += !editor.GetControl(i)->dirty;
  EXPECT_EQ(clean, 0);

  std::vector<double> zeros(64, 0.0), tailL(64), tailR(64);
  Process64(zeros, zeros, tailL, tailR);
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(tailL[i], 0.0) << i;
    ASSERT_EQ(tailR[i], 0.0) << i;
  }
}

} // namespace
} // namespace ostratest
