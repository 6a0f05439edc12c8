// The module browser: metrics, search, scrolling and dropping rows on the chain.
#include "StripFixture.h"

#include "framework/graphics/GuiConstants.h"
#include "modules/core/Quill_ScrollBrowser.h"

namespace modulestest {
namespace {

// The list area is 487 pixels tall. The wheel test below uses that height to compute where row 0
// lands.
constexpr PixelRect kList{17, 95, 194, 582};
// The search box sits above the list. A click in it opens the editor's text entry over exactly
// this rectangle.
constexpr PixelRect kSearch{17, 70, 194, 90};

class BrowserTest : public StripTest {
protected:
  BrowserTest() {
    // The browser is given the fixture's chain so dropped or double-clicked rows reach the strip.
    browser = new Quill_ScrollBrowser(&plug, kList, kSearch, TextStyle{}, ColourAccent, ColourAccent25, chain);
    editor->AddControl(browser);
  }
  // Returns the display names of the rows currently listed after any search filter, in list order.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (int i = 0; i < browser->RowCount(); ++i) names.push_back(browser->Row(i).displayName);
    return names;
  }
  // Presses the row's middle, drags it to (x, y) and releases there.
  void DragRow(int row, int x, int y) {
    // Presses at the row's centre so the press lands on the row even when it is partly scrolled.
    const PixelRect r = browser->Row(row).rect;
    Drag({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, {{x, y}});
  }
  Quill_ScrollBrowser* browser = nullptr;  // owned by the editor
};

// A row is 75 pixels tall with a 97-pixel pitch, so five rows fit in 487 pixels. Rows end at x
// 184, leaving the last 10 pixels for the scroll track.
TEST_F(BrowserTest, MetricsOfTheFullList) {
  EXPECT_EQ(browser->RowCount(), 22);
  EXPECT_EQ(browser->RowPitch(), 97);
  EXPECT_EQ(browser->VisibleRows(), 5);
  EXPECT_EQ(browser->HandleSize(), 118);
  EXPECT_EQ(browser->Row(0).rect, (PixelRect{17, 95, 184, 170}));
  EXPECT_EQ(browser->Row(1).rect.top, 95 + 97);
  // A press in the track below the handle pages down by visible / count.
  Click(190, 400);
  EXPECT_DOUBLE_EQ(browser->value, 5.0 / 22.0);
  // A press above the handle pages back by the same step, returning the value to 0.
  Click(190, 96);
  EXPECT_DOUBLE_EQ(browser->value, 0.0);
}

// Matches such as "tSat" span name and category, so the search runs over both together with case
// ignored. A text matching nothing leaves the list empty.
TEST_F(BrowserTest, SearchJoinsNameAndCategoryInAnyCase) {
  const struct {
    const char* search;
    std::vector<std::string> names;
  } cases[] = {
      {"eq", {"Cobalt EQ", "Lucid EQ", "Lucid HLP", "Surge HLP"}},
      {"tSat", {"Grit", "SurgeGrit"}},
      {"nothing like it", {}},
  };
  for (const auto& c : cases) {
    browser->AcceptEnteredText(c.search);
    EXPECT_EQ(Listed(), c.names) << c.search;
  }
  // Seven rows match "Analog", and each of them is in that category.
  browser->AcceptEnteredText("Analog");
  EXPECT_EQ(browser->RowCount(), 7);
  for (int i = 0; i < browser->RowCount(); ++i) EXPECT_EQ(browser->Row(i).category, "Analog") << i;
}

// Committing the entry filters the list just as AcceptEnteredText does.
TEST_F(BrowserTest, TheSearchBoxOpensATextEntry) {
  Click(50, 80);
  ASSERT_TRUE(editor->entryOpen);
  EXPECT_EQ(editor->entryRect, kSearch);
  ASSERT_TRUE(editor->CommitEntry("tsat"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Grit", "SurgeGrit"}));
}

// With no rows listed, a page press leaves the value at 0 and the handle shrinks to 10 pixels.
TEST_F(BrowserTest, APagePressWithNoRowsDoesNothing) {
  browser->AcceptEnteredText("nothing like it");
  Click(190, 500);
  EXPECT_EQ(browser->value, 0.0);
  EXPECT_EQ(browser->HandleSize(), 10);
}

// A release over the list adds nothing. On a tile the row replaces that entry, and on the panel
// area it is appended. The selection survives, and the drag layer returns to 0.
TEST_F(BrowserTest, RowsDropWhereTheyAreReleased) {
  const int eq = Append("Lucid EQ");
  Append("Grit");
  // Row 0 is Cobalt EQ.
  DragRow(0, 100, 300);  // over the list
  EXPECT_EQ(Names(), (std::vector<std::string>{"Lucid EQ", "Grit"}));
  auto [x, y] = Middle(Entry(eq));
  DragRow(0, x, y);  // on a tile: replaces it
  EXPECT_EQ(Names(), (std::vector<std::string>{"Cobalt EQ", "Grit"}));
  DragRow(0, 400, 400);  // on the panel area: appends
  EXPECT_EQ(Names(), (std::vector<std::string>{"Cobalt EQ", "Grit", "Cobalt EQ"}));
  EXPECT_EQ(browser->SelectedRow(), 0) << "the selection stays";
  EXPECT_EQ(browser->drawLayer, 0);
}

// A double-click on a row appends it and clears the selection. In the track, which holds no row,
// the selected row is appended instead.
TEST_F(BrowserTest, ADoubleClickAppends) {
  Append("Grit");
  MouseKeys left{.left = true};
  editor->DispatchDoubleClick(100, 130, left);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Grit", "Cobalt EQ"}));
  EXPECT_EQ(browser->SelectedRow(), -1);
  // In the track the selected row is used.
  Click(100, 130);
  editor->DispatchDoubleClick(190, 300, left);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Grit", "Cobalt EQ", "Cobalt EQ"}));
}

TEST_F(BrowserTest, AWheelStepMovesTowardTheTop) {
  browser->value = 0.5;
  // The value was set directly, so rows are laid out again before the wheel reads their positions.
  browser->LayoutRows();
  MouseKeys none;
  editor->DispatchWheel(100, 300, none, 1);
  // One notch up moves 0.05 toward the top: from 0.5 to 0.45.
  EXPECT_DOUBLE_EQ(browser->value, 0.45);
  // Row 0 top is 95 + (487 − 2134) × 0.45 = 95 − 741.15, which truncates to −646.
  EXPECT_EQ(browser->Row(0).rect.top, static_cast<int>(95 + (487 - 22 * 97) * 0.45));
}

// The pitch here is 32 for 10-pixel rows, so all 22 rows fit. The scroll value then resets to 0,
// and the handle fills the whole 10-pixel track.
TEST_F(BrowserTest, ShortRowsAllFitAndTheHandleFillsTheTrack) {
  browser->rowHeight = 10;
  browser->value = 0.7;
  browser->SetRects({17, 10, 194, 760}, {17, 0, 194, 8});  // 750 / 32: 23 rows fit
  EXPECT_EQ(browser->VisibleRows(), 22);
  EXPECT_EQ(browser->value, 0.0);
  EXPECT_EQ(browser->HandleRect(), (PixelRect{184, 10, 194, 760}));
}

} // namespace
} // namespace modulestest
