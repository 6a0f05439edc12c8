// The seven panels drawn to PNG files for a person to look at, meters at level 0.8.
#include "PreampFixture.h"

#include "controls/Quill_BitmapMeter.h"

#include <string>

namespace preampstest {
namespace {

TEST_F(PreampTest, PanelsAreDrawnToPictures) {
  for (const char* name : kMemberNames) {
    Quill_PlugModule& m = Make(name);
    m.ShowGui();
    PreampCore& core = Core(m);
    for (Quill_BitmapMeter* meter : core.meters)
      if (meter) meter->ApplyPlugValue(0.8);
    editor->DrawAll();
    std::string file = name;
    for (char& c : file)
      if (c == ' ') c = '_';
    ASSERT_TRUE(editor->WritePng(std::string(QUILL_TEST_OUTPUT_DIR) + "/" + file + ".png")) << name;
    m.HideGui();
  }
}

} // namespace
} // namespace preampstest
