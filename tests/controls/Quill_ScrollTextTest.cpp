/*
 * Tests the preset list on a 400 x 520 display: how row pitch, visible rows and the scroll thumb
 * follow from a 487-pixel rect; paging and dragging on the bar; the wheel; selection, hover and
 * marquee state; and drawing. The fixture gives the control pointers to its own rows vector and
 * style. Tests can therefore resize the rows behind the control's back and call UpdateRowCount
 * later, checking that getters, hit tests and drawing stay within the rows that exist in between.
 */
#include "DisplayFixture.h"
#include "controls/Quill_ScrollText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace displaytest {
namespace {

// Light thumb and dark bar colours differ, so a pixel probe can tell which one was drawn.
constexpr ArgbColour kThumb{255, 200, 200, 200};
constexpr ArgbColour kBar{255, 60, 60, 60};

// Builds n rows named "Preset i" with tags "tagi" and id 100 + i, so a selected row 5 reads back
// as Preset 5, tag5 and 105.
std::vector<PresetRow> Rows(int n) {
  std::vector<PresetRow> rows;
  for (int i = 0; i < n; ++i) rows.push_back({"Preset " + std::to_string(i), "tag" + std::to_string(i), 100 + i});
  return rows;
}

struct PresetList : ::testing::Test {
  // The list is 487 pixels high; its bar is x 300..309.
  static constexpr PixelRect kRect{10, 20, 310, 507};
  DisplayEditor editor{400, 520};
  std::vector<PresetRow> rows = Rows(100);
  TextStyle style = [] {
    TextStyle s;
    s.size = 12;
    return s;
  }();
  // The control keeps pointers to rows and style, so both are declared above it and built first;
  // tests change rows in place and the list sees that on its next read.
  Quill_ScrollText* list = editor.Add(new Quill_ScrollText(&editor.plug, &rows, kRect, &style, kThumb, kBar, nullptr));

  // y inside the k-th shown row.
  int RowY(int k) const { return kRect.top + 1 + k * list->rowPitch + 3; }
  // x is right - 3 = 307, inside the bar's columns 300..309.
  void PressBar(int y) { list->HandleMousePress(kRect.right - 3, y, kLeft); }
};

TEST_F(PresetList, AHundredRowsOfTwelvePixelTextIn487Pixels) {
  // Fourteen-pixel rows for twelve-pixel text; 34 of them fit, since 35 x 14 = 490 passes 487.
  EXPECT_EQ(list->rowPitch, 14);
  EXPECT_EQ(list->visibleRows, 34);
  EXPECT_EQ(list->thumbLength, 172);
  EXPECT_EQ(list->barRect, (PixelRect{300, 20, 310, 507}));
  // At value 0 the thumb starts at the bar's top and spans thumbLength: 20 + 172 = 192.
  EXPECT_EQ(list->thumbRect, (PixelRect{300, 20, 310, 192}));
  // Paging moves by the part shown: 34 of 100 rows.
  PressBar(400);
  EXPECT_NEAR(list->value, 0.34, 1e-12);
  // Still below the thumb, which now sits lower, so this pages down again to 0.68.
  PressBar(500);
  EXPECT_NEAR(list->value, 0.68, 1e-12);
  // y 25 is above the moved thumb, so this pages one step back up.
  PressBar(25);
  EXPECT_NEAR(list->value, 0.34, 1e-12);
  // At 0.5 the list starts at row (100 - 34) x 0.5 = 33.
  list->value = 0.5;
  // Shown row 0 is list row 33, so shown row 33 is list row 66, the last one on screen.
  EXPECT_EQ(list->RowAtPoint(50, RowY(0), 0), 33);
  EXPECT_EQ(list->RowAtPoint(50, RowY(33), 0), 66);
  EXPECT_EQ(list->RowAtPoint(50, RowY(34), 0), -1) << "below the last shown row";
  // x 300 is the bar's first column, so rows answer only to the left of it.
  EXPECT_EQ(list->RowAtPoint(kRect.right - 10, RowY(0), 0), -1) << "next to the bar";
}

TEST_F(PresetList, PagingClampsAndAShortListShowsEveryRowWithoutAThumb) {
  // Five pages of 0.34 would reach 1.7; the value stops at 1.0 and the thumb rests on the rect's
  // bottom.
  for (int i = 0; i < 5; ++i) PressBar(500);
  EXPECT_EQ(list->value, 1.0);
  EXPECT_EQ(list->thumbRect.bottom, kRect.bottom);
  for (int i = 0; i < 5; ++i) PressBar(25);
  EXPECT_EQ(list->value, 0.0);

  // Replacing the rows does not reach the control until UpdateRowCount recounts them.
  rows = Rows(3);
  list->UpdateRowCount();
  EXPECT_EQ(list->visibleRows, 3);
  // Three rows fit easily, so the thumb fills all 487 pixels.
  EXPECT_EQ(list->thumbLength, 487);
  editor.graphics->DrawAll();
  // (305, 300) lies inside the bar and within the full-length thumb's span, yet it shows the bar
  // colour.
  EXPECT_EQ(editor.PixelAt(305, 300), kBar.Packed()) << "a thumb as long as the bar is not drawn";
  EXPECT_EQ(list->RowAtPoint(50, RowY(2), 0), 2);

  rows.clear();
  list->UpdateRowCount();
  list->value = 0.0;
  // With no rows, a press on the bar leaves the value alone and the thumb falls back to its
  // minimum length.
  PressBar(500);
  EXPECT_EQ(list->value, 0.0) << "an empty list does not page";
  EXPECT_EQ(list->thumbLength, list->minThumb);
}

TEST_F(PresetList, ASelectionTheListNoLongerHoldsAnswersNothing) {
  list->value = 0.0;
  // x 200 is in the tags half, and at value 0 shown row 5 is list row 5.
  list->HandleMousePress(200, RowY(5), kLeft);
  ASSERT_EQ(list->selectedRow, 5);
  EXPECT_EQ(list->SelectedName(), "Preset 5");
  EXPECT_EQ(list->SelectedTags(), "tag5");
  EXPECT_EQ(list->SelectedId(), 105);
  // The owner shrinks the list and has not reported it yet: nothing past its end is read.
  rows.resize(3);
  // Row 5 is past the three remaining rows, so each getter returns its empty answer instead of
  // reading rows[5].
  EXPECT_EQ(list->SelectedName(), "");
  EXPECT_EQ(list->SelectedTags(), "");
  EXPECT_EQ(list->SelectedId(), -1);
  EXPECT_EQ(list->RowAtPoint(50, RowY(5), 0), -1);
  // A draw before the recount must also stay within the three rows.
  editor.graphics->DrawAll();
  // After the recount, the stale selection still yields no id.
  list->UpdateRowCount();
  EXPECT_EQ(list->SelectedId(), -1);
  // A press on no row clears the selection.
  list->HandleMousePress(200, RowY(20), kLeft);
  EXPECT_EQ(list->selectedRow, -1);
}

TEST_F(PresetList, SelectionRectanglesAnchorOnTheSelectedRow) {
  list->HandleMousePress(250, RowY(2), kLeft);  // the tags half
  const int y0 = kRect.top + 1 + 2 * 14;
  // The list's middle x is (10 + 310) / 2 = 160; the tags half runs from there to 299, just short
  // of the bar at 300.
  EXPECT_EQ(list->selectionRect, (PixelRect{160, y0, 299, y0 + 14}));
  // Mode 1 gives the name half, mode 2 the right half out to the rect's edge, and mode 0 whichever
  // half was pressed.
  EXPECT_EQ(list->SelectionRect(1), (PixelRect{10, y0, 160, y0 + 14}));
  EXPECT_EQ(list->SelectionRect(2), (PixelRect{160, y0, 310, y0 + 14}));
  EXPECT_EQ(list->SelectionRect(0), list->selectionRect);
  // A press at x 20 moves the selection down one row and into the name half.
  list->HandleMousePress(20, RowY(3), kLeft);
  EXPECT_EQ(list->selectionRect, (PixelRect{10, y0 + 14, 160, y0 + 28}));
}

TEST_F(PresetList, TheThumbFollowsADragAndTheWheelScrolls) {
  // The value follows the pointer's y measured from the rect's top over its height: (100 - 20) /
  // 487.
  list->HandleMouseDrag(305, 100, 0, 5, kLeft);  // on the thumb
  EXPECT_TRUE(list->draggingThumb);
  EXPECT_NEAR(list->value, 80.0 / 487.0, 1e-12);
  // Once grabbed, the thumb keeps following even with x far left of the bar: (400 - 20) / 487.
  list->HandleMouseDrag(100, 400, 0, 300, kLeft);  // off the bar: the drag goes on
  EXPECT_NEAR(list->value, 380.0 / 487.0, 1e-12);
  list->HandleMouseRelease(100, 400, kLeft);
  EXPECT_FALSE(list->draggingThumb);
  // Without a grab that started on the thumb, a drag leaves the value where it was.
  list->HandleMouseDrag(100, 100, 0, -300, kLeft);
  EXPECT_NEAR(list->value, 380.0 / 487.0, 1e-12) << "a drag that did not start on the thumb";
  list->value = 0.5;
  // Each notch moves 0.05 against its sign: two up from 0.5 give 0.4, and thirty down would give
  // 2.0, so the value stops at 1.0.
  list->HandleWheel(0, 0, kLeft, 2);
  EXPECT_NEAR(list->value, 0.4, 1e-12);
  list->HandleWheel(0, 0, kLeft, -30);
  EXPECT_EQ(list->value, 1.0);
}

TEST_F(PresetList, AHoveredHalfTooLongForItsPlaceRunsAsAMarquee) {
  // Only row 1's tags grow past the width of the tags half.
  rows[1].tags = std::string(80, 'T') + " long tag list";
  list->value = 0.0;
  list->HandleMouseOver(250, RowY(1), {});
  EXPECT_EQ(list->hoverRow, 1);
  EXPECT_EQ(list->hoverRightHalf, 1);
  // The offset counts whole steps of ten draws: ten draws give 1, and thirty give 3.
  for (int i = 0; i < 9; ++i) editor.graphics->DrawAll();
  EXPECT_EQ(list->marqueeOffset, 0);
  editor.graphics->DrawAll();
  EXPECT_EQ(list->marqueeOffset, 1) << "the tenth draw steps the marquee";
  for (int i = 0; i < 20; ++i) editor.graphics->DrawAll();
  EXPECT_EQ(list->marqueeOffset, 3);
  // Moving into the name half of the same row changes the hovered half.
  list->HandleMouseOver(40, RowY(1), {});
  EXPECT_EQ(list->hoverRightHalf, 0);
  EXPECT_EQ(list->marqueeOffset, 0) << "the other half starts again";
  // A row without a name is left out while its name half is hovered.
  rows[1].name.clear();
  // Counts non-zero pixels in ten pixel rows around shown row k, across the tags columns 170..289.
  auto inked = [&](int k) {
    int n = 0;
    for (int y = RowY(k) - 2; y < RowY(k) + 8; ++y)
      for (int x = 170; x < 290; ++x) n += editor.PixelAt(x, y) != 0;
    return n;
  };
  // Clearing to 0 first means any non-zero pixel was written by this draw.
  editor.graphics->Surface().Fill(0);
  editor.graphics->DrawAll();
  // While its name half is hovered, the nameless row draws nothing, not even its tags; row 2 still
  // draws.
  EXPECT_EQ(inked(1), 0);
  EXPECT_GT(inked(2), 0);
  // Leaving the list resets the hover row, the hovered half and the marquee tick.
  list->HandleMouseLeave();
  EXPECT_EQ(list->hoverRow, -1);
  EXPECT_EQ(list->hoverRightHalf, -1);
  EXPECT_EQ(list->marqueeTick, 0);
}

} // namespace
} // namespace displaytest
