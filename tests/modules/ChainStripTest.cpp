// The tile strip: layout and scrolling, mouse selection, icons, overlays and drags.
#include "StripFixture.h"

#include "controls/Quill_Fader_NOBitmap.h"

#include <cmath>

namespace modulestest {
namespace {

// Worked layout: four columns 113 pixels apart from 327; the lone path A tile is raised to 529 and
// both path B tiles lowered to 564 around the middle row at 553.
TEST_F(StripTest, ASplitLaysOutOnTwoRows) {
  BuildSplit();
  struct Tile {
    const char* name;
    int x, y;
    RoutingKind routing;
  };
  const Tile expected[] = {
      {"Splitter", 327, 553, RoutingKind::Split}, {"Lucid EQ", 440, 529, RoutingKind::PathA},
      {"Vexa", 440, 564, RoutingKind::PathB},     {"Grit", 553, 564, RoutingKind::PathB},
      {"Mixer", 666, 553, RoutingKind::Mix},
  };
  ASSERT_EQ(chain->EntryCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const ChainEntry& e = *chain->EntryAt(i);
    EXPECT_EQ(e.name, expected[i].name);
    EXPECT_EQ(e.tileX, expected[i].x) << e.name;
    EXPECT_EQ(e.tileY, expected[i].y) << e.name;
    EXPECT_EQ(e.routing, expected[i].routing) << e.name;
  }
  // The two path B tiles fill the middle two columns, so five tiles need only four columns and the
  // strip doesn't scroll.
  EXPECT_EQ(chain->ColumnCount(), 4);
  EXPECT_FALSE(chain->Scrollable());
}

TEST_F(StripTest, WheelAndButtonsScrollOneColumnUpToCountLessFive) {
  // Eight columns are three more than fit, so scroll runs from 0 to 3.
  for (int i = 0; i < 8; ++i) Append("Lucid EQ");
  ASSERT_EQ(chain->ColumnCount(), 8);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(chain->EntryAt(i)->tileX - chain->EntryAt(i - 1)->tileX, 94);
  const int first = chain->EntryAt(0)->tileX;
  // With eight columns the first tile sits one 94-pixel step right of 214.
  EXPECT_EQ(first, 214 + 94);
  // Five wheel steps down stop at 3; each step moves every tile one column, 94 pixels, to the
  // left.
  for (int step = 1; step <= 5; ++step) {
    Wheel(-1);
    EXPECT_EQ(chain->scroll, std::min(step, 3));
    EXPECT_EQ(chain->EntryAt(0)->tileX, first - 94 * chain->scroll);
  }
  Wheel(1);
  EXPECT_EQ(chain->scroll, 2);
  // The buttons: previous at the left end, next at the right end of the strip.
  Click(216, 553);
  Click(216, 553);
  Click(216, 553);
  EXPECT_EQ(chain->scroll, 0);
  // Four presses on the next button at x 786 stop at the limit of 3.
  for (int i = 0; i < 4; ++i) Click(786, 553);
  EXPECT_EQ(chain->scroll, 3);
}

TEST_F(StripTest, FiveColumnsDoNotScroll) {
  for (int i = 0; i < 5; ++i) Append("Lucid EQ");
  Wheel(-1);
  Click(786, 553);
  EXPECT_EQ(chain->scroll, 0);
  // Five columns sit 569 / 6 = 94 pixels apart, and neither the wheel nor the next button scrolls
  // them.
  EXPECT_EQ(chain->EntryAt(1)->tileX - chain->EntryAt(0)->tileX, 569 / 6);
}

TEST_F(StripTest, APressSelectsATileAndShowsOnlyItsPanel) {
  const int eq = Append("Lucid EQ");
  const int gate = Append("Lucid Gate");
  const int comp = Append("Lucid Comp");
  // A plain press selects the tile and opens no overlay.
  auto [x, y] = Middle(Entry(gate));
  Click(x, y);
  EXPECT_EQ(chain->SelectedModule(), &Module(gate));
  EXPECT_TRUE(Module(gate).PanelShown());
  EXPECT_FALSE(Module(eq).PanelShown());
  EXPECT_FALSE(Module(comp).PanelShown());
  EXPECT_FALSE(chain->OverlayShown());
}

// Icons show under the hovered tile; a splitter has only its delete icon.
struct IconCase {
  const char* tile;
  // Slot 0 mutes, 1 solos and 2 deletes, as the cases show for Grit.
  int slot;
  ModuleState state;  // of the tile afterwards
  // Entries left after the click; deleting the splitter takes its mixer with it, 4 down to 2.
  int entriesLeft;
};
class StripIconTest : public StripTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(StripIconTest, IconsActOnTheHoveredTile) {
  const IconCase& c = GetParam();
  Append("Lucid EQ");
  Append("Splitter");
  Append("Grit");
  // Key of the last entry with the case's name, or -1 if none matches.
  int key = -1;
  for (int i = 0; i < chain->EntryCount(); ++i)
    if (chain->EntryAt(i)->name == c.tile) key = chain->EntryAt(i)->key;
  auto [mx, my] = Middle(Entry(key));
  // Hovering the tile first makes it the hovered one; moving down onto its icon row must keep it
  // hovered.
  Hover(mx, my);
  ASSERT_EQ(chain->HoveredKey(), key);
  auto [x, y] = Icon(Entry(key), c.slot);
  Hover(x, y);
  ASSERT_EQ(chain->HoveredKey(), key) << "the icon row belongs to the tile";
  Click(x, y);
  EXPECT_EQ(chain->EntryCount(), c.entriesLeft);
  // After a delete the entry is gone and there is no state to check.
  if (ChainEntry* e = chain->FindEntry(key)) {
    EXPECT_EQ(e->module->State(), c.state);
  }
  if (c.slot == 2) {
    // A delete goes through a confirmation box captioned as below; the entry count above shows it
    // was accepted.
    ASSERT_FALSE(editor->messages.empty());
    EXPECT_EQ(editor->captions.back(), "Delete ?");
  }
}

INSTANTIATE_TEST_SUITE_P(Icons, StripIconTest,
                         ::testing::Values(IconCase{"Grit", 0, ModuleState::Muted, 4},
                                           IconCase{"Grit", 1, ModuleState::Soloed, 4},
                                           IconCase{"Grit", 2, ModuleState::Normal, 3},
                                           IconCase{"Splitter", 0, ModuleState::Normal, 4},
                                           IconCase{"Splitter", 1, ModuleState::Normal, 4},
                                           IconCase{"Splitter", 2, ModuleState::Normal, 2}));

TEST_F(StripTest, IconsOfAMutedTileAnswerWithoutHover) {
  const int eq = Append("Lucid EQ");
  Append("Grit");
  chain->ToggleMute(eq);
  // The pointer leaves every tile, yet the muted tile's mute icon still takes the click and
  // unmutes it.
  Hover(0, 0);
  auto [x, y] = Icon(Entry(eq), 0);
  Click(x, y);
  EXPECT_EQ(Module(eq).State(), ModuleState::Normal);
}

TEST_F(StripTest, CtrlShowsTheOverlaysAroundTheTile) {
  Append("Lucid EQ");
  const int grit = Append("Grit");
  const ChainEntry& e = Entry(grit);
  const PixelRect t = e.tileRect;
  auto [x, y] = Middle(e);
  // A ctrl-click opens three fader overlays around the tile.
  Click(x, y, {.left = true, .ctrl = true});
  ASSERT_TRUE(chain->OverlayShown());
  const int first = Module(grit).firstParam;
  // Expected faders: a 12-pixel strip 10 pixels left of the tile for block offset 2, one 10 pixels
  // right of it for offset 3, and one from 17 to 5 pixels above the tile, 5 wider on each side,
  // for offset 5.
  const struct {
    PixelRect rect;
    int param;
  } expected[] = {
      {{t.left - 22, 529, t.left - 10, 577}, first + 2},
      {{t.right + 10, 529, t.right + 22, 577}, first + 3},
      {{t.left - 5, t.top - 17, t.right + 5, t.top - 5}, first + 5},
  };
  for (int i = 0; i < 3; ++i) {
    const Quill_Fader_NOBitmap& f = *chain->Overlay(i);
    EXPECT_EQ(f.drawRect, expected[i].rect) << i;
    EXPECT_EQ(f.paramIdx, expected[i].param) << i;
    EXPECT_FALSE(f.hidden);
    // Shown overlays draw on layer 1.
    EXPECT_EQ(f.drawLayer, 1);
  }
  // A press elsewhere on the strip hides them.
  Click(260, 525);
  EXPECT_FALSE(chain->OverlayShown());
  EXPECT_TRUE(chain->Overlay(0)->hidden);
  // Hidden overlays go back to draw layer 0.
  EXPECT_EQ(chain->Overlay(2)->drawLayer, 0);
}

TEST_F(StripTest, TheMixFaderOfAnUpperTileGoesBelowIt) {
  BuildSplit();
  const ChainEntry& eq = *chain->EntryAt(1);
  auto [x, y] = Middle(eq);
  Click(x, y, {.left = true, .ctrl = true});
  ASSERT_TRUE(chain->OverlayShown());
  // On the upper row the mix fader moves under the tile, its bottom 17 pixels below the tile's.
  EXPECT_EQ(chain->Overlay(2)->drawRect.bottom, eq.tileRect.bottom + 17);
  // Routing modules get none.
  auto [sx, sy] = Middle(*chain->EntryAt(0));
  // Ctrl-clicking the splitter hides the open overlays and shows none of its own.
  Click(sx, sy, {.left = true, .ctrl = true});
  EXPECT_FALSE(chain->OverlayShown());
}

TEST_F(StripTest, DraggingAnUpperTileDownMovesItToPathB) {
  BuildSplit();
  const int eq = chain->EntryAt(1)->key;
  auto [x, y] = Middle(Entry(eq));
  // The first 1-pixel move starts the drag; the release, 60 pixels right at y 570, lands on the
  // lower row between Vexa and Grit.
  Drag({x, y}, {{x + 1, y + 1}, {x + 60, 570}});
  EXPECT_FALSE(chain->Dragging());
  EXPECT_EQ(Entry(eq).routing, RoutingKind::PathB);
  // Both the chain entry and the module's own routing switch to path B, and the tile takes the
  // lower row at 564.
  EXPECT_EQ(Module(eq).routing, RoutingKind::PathB);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Splitter", "Vexa", "Lucid EQ", "Grit", "Mixer"}));
  EXPECT_EQ(Entry(eq).tileY, 564);
}

TEST_F(StripTest, TheOutputFollowsATileDraggedToTheOtherPath) {
  Append("Splitter");
  const int eq = AppendInSplit("Lucid EQ", 530);
  // Path A silent, path B unity; the mixer takes half of each.
  plug.SetValue(chain->EntryAt(0)->module->firstParam + 10, 100.0);
  plug.SetValue(Module(eq).firstParam + 3, 6.0);  // out gain
  ASSERT_EQ(Entry(eq).routing, RoutingKind::PathA);
  auto settle = [&] {
    std::pair<double, double> out;
    // Keeps the last of 2000 runs, so the loose tolerances check a settled output.
    for (int i = 0; i < 2000; ++i) out = Run(1.0, 1.0);
    return out.first;
  };
  // On silent path A the EQ's +6 dB is lost: the mixer gives half of path B's unity.
  EXPECT_NEAR(settle(), 0.5, 1e-3);
  auto [x, y] = Middle(Entry(eq));
  Drag({x, y}, {{x + 1, y + 1}, {x, 570}});
  ASSERT_EQ(Entry(eq).routing, RoutingKind::PathB);
  // On path B the +6 dB is heard: 0.5 × 1.995 ≈ 0.998.
  EXPECT_NEAR(settle(), 0.5 * std::pow(10.0, 6.0 / 20.0), 1e-2);
}

TEST_F(StripTest, AReleaseMoreThanTenPixelsOffTheStripDeletes) {
  // The strip's bottom is at 587: a release 10 pixels below still counts as on it, while 11 pixels
  // below asks to delete.
  for (const int below : {10, 11}) {
    const int eq = Append("Lucid EQ");
    Append("Grit");
    auto [x, y] = Middle(Entry(eq));
    editor->messages.clear();
    Drag({x, y}, {{x + 1, y + 1}, {x, 587 + below}});
    if (below == 10) {
      EXPECT_TRUE(editor->messages.empty());
      EXPECT_NE(chain->FindEntry(eq), nullptr);
    } else {
      ASSERT_EQ(editor->messages.size(), 1u);
      EXPECT_EQ(editor->messages[0], "Are you sure you want to delete this module?");
      EXPECT_EQ(editor->captions.back(), "Delete ?");
      EXPECT_EQ(chain->FindEntry(eq), nullptr);
    }
    // Each pass rebuilds the chain from empty.
    chain->DeleteAllModules();
  }
}

TEST_F(StripTest, ACancelledDeleteKeepsTheTileInItsPlace) {
  const int eq = Append("Lucid EQ");
  Append("Grit");
  // Cancelling the box keeps the module, which goes back to its slot on the middle row.
  editor->messageBoxAnswer = os::IDCANCEL;
  auto [x, y] = Middle(Entry(eq));
  Drag({x, y}, {{x + 1, y + 1}, {x, 20}});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Lucid EQ", "Grit"}));
  EXPECT_EQ(Entry(eq).tileY, 553);
}

TEST_F(StripTest, ADragInAScrolledStripKeepsTheOthersInOrder) {
  const char* names[] = {"Lucid EQ", "Lucid Gate", "Lucid Comp", "Vexa", "Grit",
                         "Cobalt EQ", "Voltra", "Peakform", "Surge HLP"};
  for (const char* n : names) Append(n);
  // Nine columns allow a scroll of up to 4, reached in four wheel steps.
  for (int i = 0; i < 4; ++i) Wheel(-1);
  ASSERT_EQ(chain->scroll, 4);
  // Grit (column 5, now the second visible) goes between Voltra and Peakform.
  const ChainEntry& grit = Entry(chain->EntryAt(4)->key);
  auto [x, y] = Middle(grit);
  // The midpoint between Voltra's and Peakform's tiles is the drop spot.
  const int between = (chain->EntryAt(6)->tileX + chain->EntryAt(7)->tileX) / 2;
  Drag({x, y}, {{x + 1, y}, {between, 553}});
  // Grit leaves index 4 and lands after Voltra; the modules in between shift left one place.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Lucid EQ", "Lucid Gate", "Lucid Comp", "Vexa", "Cobalt EQ",
                                               "Voltra", "Grit", "Peakform", "Surge HLP"}));
}

TEST_F(StripTest, ADragNearTheNextButtonScrollsEveryHalfSecond) {
  for (int i = 0; i < 8; ++i) Append("Lucid EQ");
  auto [x, y] = Middle(*chain->EntryAt(1));
  MouseKeys left{.left = true};
  // A press and a 1-pixel move start the drag; now is the fixture's clock.
  editor->DispatchMousePress(x, y, left);
  editor->DispatchMouseDrag(x + 1, y, left);
  now += 500;
  editor->DispatchMouseDrag(775, y, left);
  // Drag steps near the next button scroll one column 500 ms apart: at 500 ms, not at 999, and
  // again at 1000.
  EXPECT_EQ(chain->scroll, 1);
  now += 499;
  editor->DispatchMouseDrag(776, y, left);
  EXPECT_EQ(chain->scroll, 1);
  now += 1;
  editor->DispatchMouseDrag(775, y, left);
  EXPECT_EQ(chain->scroll, 2);
  editor->DispatchMouseRelease(775, y, left);
}

TEST_F(StripTest, ASplitterIsDraggedOnlyBetweenItsNeighbours) {
  Append("Lucid EQ");
  Append("Splitter");
  Append("Up Sample");
  const ChainEntry& splitter = *chain->EntryAt(1);
  ASSERT_EQ(splitter.name, "Splitter");
  const int mixerX = chain->EntryAt(2)->tileX;
  ASSERT_EQ(chain->EntryAt(2)->name, "Mixer");
  auto [x, y] = Middle(splitter);
  MouseKeys left{.left = true};
  editor->DispatchMousePress(x, y, left);
  editor->DispatchMouseDrag(x + 1, y, left);
  editor->DispatchMouseDrag(700, y, left);
  // The splitter can't pass its mixer: dragged to x 700, it stops 20 pixels left of the mixer's
  // tile.
  EXPECT_EQ(chain->EntryAt(1)->tileX, mixerX - 20);
  editor->DispatchMouseRelease(700, y, left);
}

} // namespace
} // namespace modulestest
