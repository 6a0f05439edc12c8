// A strip's module feeds its own displays only while the host shows the editor, as the strip's
// analyzer does; its sound is the same either way.
#include <gtest/gtest.h>

#include <vector>

#include "controls/Quill_BitmapMeter.h"
#include "framework/graphics/EditorWindowLink.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "modules/dynamics/Vexa.h"
#include "platform/os/HeadlessCanvas.h"
#include "products/braid/Braid.h"
#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "tests/support/HostedPlugTest.h"

namespace {

// TestBody is defined empty only so the fixture can be built inside a plain function and used for
// either product.
template <class Plug>
class Strip : public quilltest::HostedPlugTest<Plug> {
public:
  void TestBody() override {}
  // 64-bit blocks of a constant through the binding; the last output sample.
  double Feed(double value, int frames) {
    std::vector<double> l(512, value), r(512, value), outL(512), outR(512);
    // Frames are rounded up to whole 512-sample blocks, so 8192 frames is 16 blocks.
    for (int done = 0; done < frames; done += 512) this->Process64(l, r, outL, outR);
    return outL.back();
  }
};

Quill_PlugModule_Vexa& HoldVexa(Strip<Braid>& t) {
  Quill_PlugModSelector& chain = *t.plug->Chain();
  // Braid inserts Vexa at chain position 0, while Ostra's overload selects it by name; the
  // reference form of dynamic_cast throws std::bad_cast if the module is not Vexa.
  EXPECT_GE(chain.InsertModule("Vexa", 0, -1), 0);
  return dynamic_cast<Quill_PlugModule_Vexa&>(*chain.EntryAt(0)->module);
}
Quill_PlugModule_Vexa& HoldVexa(Strip<Ostra>& t) {
  EXPECT_EQ(t.plug->Selector()->SetModuleByName("Vexa"), 0);
  return dynamic_cast<Quill_PlugModule_Vexa&>(*t.plug->Module());
}

template <class Plug>
void VexaMeterMovesOnlyWithTheEditorOpen() {
  Strip<Plug> t;
  Quill_PlugModule_Vexa& vexa = HoldVexa(t);
  ASSERT_NE(vexa.inputMeter, nullptr);
  ASSERT_TRUE(vexa.PanelShown());

  const double closed = t.Feed(0.5, 8192);
  EXPECT_EQ(vexa.inputMeter->Level(), 0.0) << "fed with no editor";

  EditorWindowLink& window = *t.plug->GetEditorWindow();
  // The pixel buffer belongs to the test, and the window is destroyed before the buffer goes out
  // of scope.
  std::vector<uint32_t> pixels(static_cast<size_t>(window.EditorWidth()) * window.EditorHeight());
  os::HeadlessCanvas canvas{window.EditorWidth(), window.EditorHeight(), pixels.data(), 0};
  ASSERT_TRUE(window.CreateEditorWindow(&canvas));
  const double open = t.Feed(0.5, 8192);
  const double shown = vexa.inputMeter->Level();
  EXPECT_GT(shown, 0.0) << "not fed while the editor shows";
  // Exact equality holds because the same input gives the same samples whether or not the displays
  // are fed.
  EXPECT_EQ(open, closed) << "the sound changed with the editor";

  window.DestroyEditorWindow();
  // A quieter input after closing would move the meter if it were still being fed, so an unchanged
  // level shows it is not.
  t.Feed(0.01, 8192);
  EXPECT_EQ(vexa.inputMeter->Level(), shown) << "fed after the editor closed";
}

TEST(ModuleDisplayFeed, OnlyWhileTheEditorShows) {
  VexaMeterMovesOnlyWithTheEditorOpen<Braid>();
  VexaMeterMovesOnlyWithTheEditorOpen<Ostra>();
}

}  // namespace
