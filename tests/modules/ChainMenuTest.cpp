// The strip's pop-up menu: items by place, ticks, choices and statuses; and tile pixels by state.
#include "StripFixture.h"

namespace modulestest {
namespace {

// Right-click menus on the strip, read back through the editor's recorded items, submenu, ticks
// and menu rect.
class ChainMenuTest : public StripTest {
protected:
  void RightClick(int x, int y) { Click(x, y, {.right = true}); }
  // Right-clicks the middle of the tile with that key.
  void RightClickTile(int key) {
    auto [x, y] = Middle(Entry(key));
    RightClick(x, y);
  }
  // Submenu items read "name -> category", so the whole string must match.
  bool SubmenuHas(const std::string& item) const {
    return std::find(editor->submenu.begin(), editor->submenu.end(), item) != editor->submenu.end();
  }
};

using Items = std::vector<std::string>;

TEST_F(ChainMenuTest, AnEmptyStripOffersEveryModule) {
  // An empty spot gives four top items, with "-" as a separator. The submenu lists all 22
  // catalogue entries in catalogue order, from Cobalt EQ to Voltra.
  RightClick(400, 553);
  EXPECT_EQ(editor->items, (Items{"Mute ALL", "Delete ALL", "-", "Add New Module..."}));
  ASSERT_EQ(editor->submenu.size(), 22u);
  EXPECT_EQ(editor->submenu.front(), "Cobalt EQ -> EQ");
  EXPECT_EQ(editor->submenu.back(), "Voltra -> Compressor");
  EXPECT_TRUE(SubmenuHas("Splitter -> Split/Mix"));
  EXPECT_TRUE(SubmenuHas("Up Sample -> Oversample"));
  EXPECT_TRUE(editor->ticked.empty());
}

TEST_F(ChainMenuTest, SectionsLeaveOutWhatCannotGoInside) {
  const struct {
    const char* opener;
    const char* missing;
  } cases[] = {{"Splitter", "Splitter -> Split/Mix"}, {"Up Sample", "Up Sample -> Oversample"}};
  for (const auto& c : cases) {
    Append(c.opener);
    ASSERT_EQ(chain->EntryCount(), 2);
    // Halfway between the opener and its closer lies inside the section, where the opener's own
    // kind is left out: 22 - 1 = 21 items.
    const int between = (chain->EntryAt(0)->tileX + chain->EntryAt(1)->tileX) / 2;
    RightClick(between, 540);
    EXPECT_EQ(editor->submenu.size(), 21u) << c.opener;
    EXPECT_FALSE(SubmenuHas(c.missing)) << c.opener;
    // Outside the section everything is offered.
    RightClick(chain->EntryAt(1)->tileX + 40, 540);
    EXPECT_EQ(editor->submenu.size(), 22u) << c.opener;
    chain->DeleteAllModules();
  }
}

TEST_F(ChainMenuTest, ARoutingTileOffersOnlyDelete) {
  Append("Splitter");
  RightClickTile(chain->EntryAt(0)->key);
  // A routing tile's menu has no "Change Module..." or Solo/Mute entries, only a second separator
  // and "Delete", and no submenu.
  EXPECT_EQ(editor->items, (Items{"Mute ALL", "Delete ALL", "-", "-", "Delete"}));
  EXPECT_TRUE(editor->submenu.empty());
}

TEST_F(ChainMenuTest, AModuleTileIsTickedByItsState) {
  const int eq = Append("Lucid EQ");
  const int grit = Append("Grit");
  RightClickTile(grit);
  EXPECT_EQ(editor->items, (Items{"Mute ALL", "Delete ALL", "-", "Change Module...", "Delete", "Solo", "Mute"}));
  EXPECT_EQ(editor->submenu.size(), 22u);
  EXPECT_TRUE(editor->ticked.empty());
  chain->ToggleSolo(grit);
  RightClickTile(grit);
  // Ticks are indices into items: 5 is "Solo" and 6 is "Mute".
  EXPECT_EQ(editor->ticked, (std::vector<int>{5}));
  // The EQ is not soloed itself, yet its Mute item is ticked because Grit is soloed.
  RightClickTile(eq);  // SoloMuted by the other's solo
  EXPECT_EQ(editor->ticked, (std::vector<int>{6}));
  chain->SetBypass(true);
  RightClickTile(eq);
  // Bypass ticks "Mute ALL" at index 0 as well.
  EXPECT_EQ(editor->ticked, (std::vector<int>{0, 6}));
}

TEST_F(ChainMenuTest, ChoicesActAndReportTheirStatus) {
  const struct {
    int command;
    const char* status;
    int entriesLeft;
    ModuleState state;  // of the clicked module when it stays
  } cases[] = {
      {0, "Mute ALL", 2, ModuleState::Muted}, {1, "Delete ALL", 0, ModuleState::Normal},
      {4, "Deleted Modules", 1, ModuleState::Normal}, {5, "Solo", 2, ModuleState::Soloed},
      {6, "Mute", 2, ModuleState::Muted},
  };
  for (const auto& c : cases) {
    chain->DeleteAllModules();
    chain->SetBypass(false);
    Append("Lucid EQ");
    const int grit = Append("Grit");
    // menuAnswer is the item index the menu returns: 0 Mute ALL, 1 Delete ALL, 4 Delete, 5 Solo, 6
    // Mute.
    editor->menuAnswer = c.command;
    editor->messages.clear();
    RightClickTile(grit);
    ASSERT_FALSE(status.texts.empty());
    EXPECT_EQ(status.texts.back(), c.status) << c.command;
    EXPECT_EQ(chain->EntryCount(), c.entriesLeft) << c.command;
    // Grit's state is checked only when it survived the command.
    if (chain->FindEntry(grit)) {
      EXPECT_EQ(Module(grit).State(), c.state) << c.command;
    }
    // Delete ALL asks exactly once; messages was cleared before the click.
    if (c.command == 1) {
      EXPECT_EQ(editor->messages, (Items{"Are you sure you want to delete ALL modules?"}));
    }
  }
}

TEST_F(ChainMenuTest, MuteAllTwiceLeavesEveryModuleNormal) {
  const int eq = Append("Lucid EQ");
  const int gate = Append("Lucid Gate");
  const int grit = Append("Grit");
  chain->ToggleMute(eq);
  chain->ToggleSolo(grit);
  editor->menuAnswer = 0;
  // The first Mute ALL turns MuteAll on even though the EQ was muted and Grit soloed.
  RightClick(260, 525);
  EXPECT_TRUE(chain->MuteAll());
  RightClick(260, 525);
  EXPECT_FALSE(chain->MuteAll());
  // Turning Mute ALL off leaves every module Normal, clearing the earlier mute and solo too, and
  // the status text empty.
  for (const int key : {eq, gate, grit}) EXPECT_EQ(Module(key).State(), ModuleState::Normal) << key;
  EXPECT_EQ(status.texts.back(), "");
}

TEST_F(ChainMenuTest, SubmenuItemsAddOrChangeModules) {
  const int eq = Append("Lucid EQ");
  // "Add New Module..." at the far right appends; the item's text before " -> " is the name.
  editor->menuAnswer = 4 + 0;  // Cobalt EQ
  RightClick(700, 540);
  EXPECT_EQ(Names(), (Items{"Lucid EQ", "Cobalt EQ"}));
  // "Change Module..." replaces the clicked module in place.
  editor->menuAnswer = 7 + 21;  // Voltra
  RightClickTile(eq);
  EXPECT_EQ(Names(), (Items{"Voltra", "Cobalt EQ"}));
}

TEST_F(ChainMenuTest, TheMenuBoxTurnsTowardTheStripMiddle) {
  const struct {
    int x, y;
    PixelRect rect;
  } cases[] = {
      {300, 530, {300, 530, 310, 540}},
      {300, 580, {300, 570, 310, 580}},
      {700, 530, {690, 530, 700, 520}},
      {700, 580, {690, 570, 700, 580}},
  };
  for (const auto& c : cases) {
    // The recorded 10-pixel box grows from the click toward the strip's middle row: up from y =
    // 580, down from y = 530, and left from x = 700.
    RightClick(c.x, c.y);
    EXPECT_EQ(editor->lastMenuRect, c.rect) << c.x << "," << c.y;
  }
}

// Tile pixels: the box, the border around it and the fill inside the tile, by state.
class TilePixelTest : public StripTest {
protected:
  // Reads the editor surface's pixel at column x of row y.
  kit::Pixel At(int x, int y) const { return editor->Surface().Row(y)[x]; }
  // What the editor's fills leave on an empty surface.
  kit::Pixel Painted(std::initializer_list<ArgbColour> layers) {
    IGraphicsHeadless ref(&plug, 2, 2);
    ref.CreateDrawSurfaces();
    for (const ArgbColour& c : layers) ref.FillRectangle(c, {0, 0, 2, 2});
    return ref.Surface().Row(0)[0];
  }
};

TEST_F(TilePixelTest, TilesAreDrawnByState) {
  constexpr ArgbColour box{255, 75, 25, 0};
  const struct {
    const char* what;
    ModuleState state;
    bool solo, selected;
    ArgbColour border, fill;
  } cases[] = {
      {"normal", ModuleState::Normal, false, false, {255, 255, 130, 0}, {38, 255, 130, 0}},
      {"muted", ModuleState::Muted, false, false, {64, 255, 130, 0}, {38, 255, 130, 0}},
      {"soloed", ModuleState::Soloed, true, false, {255, 255, 130, 0}, {127, 255, 130, 0}},
  };
  for (const auto& c : cases) {
    chain->DeleteAllModules();
    const int key = Append("Lucid EQ");
    // Grit, the newest, is selected, so the EQ is drawn with its unselected look.
    Append("Grit");  // selected: the newest
    if (c.state == ModuleState::Muted) chain->ToggleMute(key);
    if (c.solo) chain->ToggleSolo(key);
    Hover(0, 0);
    editor->DrawAll();
    const PixelRect t = Entry(key).tileRect;
    // Sample points: 2 pixels outside the tile is the box, 3–4 outside is the state's border, and
    // inside is the box with the state's fill over it.
    EXPECT_EQ(At(t.left - 2, t.top - 2), Painted({box})) << c.what;
    EXPECT_EQ(At(t.left - 3, t.top - 3), Painted({c.border})) << c.what;
    EXPECT_EQ(At(t.left - 4, t.bottom + 3), Painted({c.border})) << c.what;
    EXPECT_EQ(At(t.left + 1, t.top + 1), Painted({box, c.fill})) << c.what;
  }
}

TEST_F(TilePixelTest, TheSelectedTileIsFilledWholeAndCrossedOutWhenDraggedOff) {
  Append("Lucid EQ");
  const int grit = Append("Grit");
  ASSERT_EQ(chain->SelectedModule(), &Module(grit));
  editor->DrawAll();
  const PixelRect t = Entry(grit).tileRect;
  const kit::Pixel accent = Painted({{255, 255, 130, 0}});
  EXPECT_EQ(At(t.left - 2, t.top - 2), accent);
  EXPECT_EQ(At(t.left + 1, t.top + 1), accent);
  // A selected tile has no border, so that pixel stays as an empty surface leaves it.
  EXPECT_EQ(At(t.left - 3, t.top - 3), Painted({})) << "no border";

  auto [x, y] = Middle(Entry(grit));
  MouseKeys left{.left = true};
  // The press, a 1-pixel move and a drag to y = 300 carry the tile off the strip; it is drawn
  // crossed out on layer 1.
  editor->DispatchMousePress(x, y, left);
  editor->DispatchMouseDrag(x + 1, y, left);
  editor->DispatchMouseDrag(x, 300, left);
  editor->DrawAll();
  const PixelRect off = Entry(grit).tileRect;
  const int cx = (off.left + off.right) / 2, cy = (off.top + off.bottom) / 2;
  EXPECT_EQ(At(cx, off.top - 2), accent);
  EXPECT_LT(kit::GreenOf(At(cx, cy)), 130) << "the diagonals cross in the middle";
  EXPECT_EQ(chain->drawLayer, 1);
  // Cancelling the delete prompt on release keeps both entries.
  editor->messageBoxAnswer = os::IDCANCEL;
  editor->DispatchMouseRelease(x, 300, left);
  EXPECT_EQ(chain->EntryCount(), 2);
}

TEST_F(TilePixelTest, AMutedIconBlinksWithTheEvenSeconds) {
  const int eq = Append("Lucid EQ");
  Append("Grit");
  chain->ToggleMute(eq);
  constexpr ArgbColour black{255, 0, 0, 0};
  // Without the panel, the icon pixels painted at 4000 would still be on the surface at 5000.
  editor->AddBackgroundPanel(black);  // each paint starts afresh
  auto [x, y] = Icon(Entry(eq), 0);
  // At 4000 the icon shows; at 5000 its pixel is just the black panel.
  now = 4000;
  editor->DrawAll();
  const kit::Pixel shown = At(x, y);
  now = 5000;
  editor->DrawAll();
  EXPECT_NE(At(x, y), shown);
  EXPECT_EQ(At(x, y), Painted({black}));
}

} // namespace
} // namespace modulestest
