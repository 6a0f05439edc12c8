// The strip, a panel and the browser after a few edits, drawn to a PNG for a person to look at.
#include "StripFixture.h"

#include "framework/graphics/GuiConstants.h"
#include "modules/core/Quill_ScrollBrowser.h"

namespace modulestest {
namespace {

TEST_F(StripTest, EditedChainIsDrawnToAPicture) {
  editor->AddBackgroundPanel({255, 24, 24, 28});
  auto* browser = new Quill_ScrollBrowser(&plug, {17, 95, 194, 582}, {17, 70, 194, 90}, TextClassic12, ColourAccent,
                                          ColourAccent25, chain);
  editor->AddControl(browser);
  chain->text = TextClassic12;  // the product hands the strip its style
  const int eq = Append("Lucid EQ");
  Append("Splitter");
  AppendInSplit("Vexa", 530);
  AppendInSplit("Grit", 570);
  Append("Up Sample");
  AppendInSplit("Cobalt EQ", 553);
  const int voltra = Append("Voltra");
  Append("Peakform");
  chain->ToggleMute(eq);
  chain->ToggleSolo(voltra);
  Wheel(-1);
  ASSERT_EQ(chain->scroll, 1);
  const ChainEntry& grit = *chain->EntryAt(3);
  ASSERT_EQ(grit.name, "Grit");
  auto [x, y] = Middle(grit);
  Click(x, y);
  browser->AcceptEnteredText("eq");
  Click(100, 130);  // selects the first row

  now = 2000;
  editor->DrawAll();
  const std::string path = std::string(QUILL_TEST_OUTPUT_DIR) + "/chain-strip.png";
  ASSERT_TRUE(editor->WritePng(path));
  EXPECT_TRUE(grit.module->PanelShown());
}

} // namespace
} // namespace modulestest
