// Save brings the preset list up over the module list and draws it at once, before the save
// itself runs at the editor's tick.
#include "modules/core/Quill_ScrollBrowser.h"
#include "tests/braid/BraidFixture.h"

using braidtest::BraidTest;

namespace {

TEST_F(BraidTest, SaveShowsAndDrawsThePresetListAtOnce) {
  const struct {
    int layout;
    double presetView;
    bool painted;
  } cases[] = {{2, 0.0, true}, {4, 0.0, true}, {1, 0.0, true}, {2, 1.0, false}, {4, 1.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << ", preset view " << c.presetView);
    HostLayout(c.layout);
    Edit(c.presetView > 0.0 ? Braid::kPresetView : Braid::kModuleView, 1.0);
    plug->Editor()->paintRect = {};
    Edit(Braid::kSave, 1.0);
    Edit(Braid::kSave, 0.0);
    EXPECT_EQ(plug->Editor()->paintRect, c.painted ? plug->ModuleBrowser()->drawRect : PixelRect{});
    EXPECT_EQ(plug->ParameterAt(Braid::kPresetView)->Value(), 1.0);
    EXPECT_EQ(plug->ParameterAt(Braid::kModuleView)->Value(), 0.0);
  }
}

} // namespace
