// Chain entries: catalogue, parameter blocks, insertion, the drop rules, change and delete.
#include "ChainFixture.h"

#include "modules/core/SplitMixModules.h"
#include "platform/os/WinCodes.h"
#include "resources/ModuleResources.h"

namespace modulestest {
namespace {

// The catalogue holds 22 droppable entries, and the test expects plain byte order, so "Surge HLP"
// comes before "SurgeGrit" because a space sorts below any letter. Mixer and Down Sample are
// absent because they come only with a Splitter or an Up Sample.
TEST_F(ChainTest, CatalogueIsSortedByNameAndCategoryBytes) {
  const auto& cat = chain->Catalogue();
  ASSERT_EQ(cat.size(), 22u);
  EXPECT_EQ(cat.front().name, "Cobalt EQ");
  EXPECT_EQ(cat.back().name, "Voltra");
  // Returns the index of the first entry with that name, or -1 when there is none, so the
  // comparisons below are between catalogue positions.
  auto at = [&](const char* name) {
    for (size_t i = 0; i < cat.size(); ++i)
      if (cat[i].name == name) return int(i);
    return -1;
  };
  EXPECT_LT(at("Surge HLP"), at("SurgeGrit"));
  EXPECT_LT(at("Lucid Comp"), at("Lucid EQ"));
  EXPECT_LT(at("Lucid EQ"), at("Lucid Gate"));
  EXPECT_EQ(at("Mixer"), -1);
  EXPECT_EQ(at("Down Sample"), -1);
  EXPECT_EQ(cat[at("Peakform")].category, "Clipping");
  EXPECT_EQ(cat[at("Splitter")].category, "Split/Mix");
  // Each neighbouring pair must satisfy CatalogueEntryLess, which makes the whole list ordered;
  // the streamed i names the first pair that fails.
  for (size_t i = 1; i < cat.size(); ++i) EXPECT_TRUE(CatalogueEntryLess(cat[i - 1], cat[i])) << i;
}

TEST_F(ChainTest, UnknownNamesInsertNothingAndSayNothing) {
  // An unknown name returns -1, adds no entry and shows no message box.
  EXPECT_EQ(chain->InsertModule("Flanger", 0, -1), -1);
  EXPECT_EQ(chain->EntryCount(), 0);
  EXPECT_TRUE(editor->messages.empty());
}

TEST_F(ChainTest, BlocksArePackedFromThePoolStart) {
  // The first block starts at 9, where the plug's forwarded range begins. Lucid EQ spans 22
  // indices, so the gate starts at 9 + 22 = 31, and endParam is one past the EQ's last index.
  const int eq = chain->InsertModule("Lucid EQ", -1, -1);
  const int gate = chain->InsertModule("Lucid Gate", 1, -1);
  EXPECT_EQ(Module(eq).firstParam, 9);
  EXPECT_EQ(Module(gate).firstParam, 9 + 22);
  EXPECT_EQ(Module(eq).endParam, 31);
  // A hole of exactly n in the middle is not reused; the end of the pool takes exactly n.
  const int comp = chain->InsertModule("Lucid Comp", 2, -1);  // 14 at 45
  // IDOK answers the delete confirmation so the gate really goes.
  editor->messageBoxAnswer = os::IDOK;
  chain->DeleteModule(gate);  // frees 31..44: 14
  // The re-inserted gate needs 14 indices and the freed hole 31..44 is exactly 14, so it goes
  // after Comp instead, at 45 + 14 = 59.
  const int again = chain->InsertModule("Lucid Gate", 2, -1);
  EXPECT_EQ(Module(again).firstParam, 59);
  EXPECT_EQ(Module(comp).firstParam, 45);
  // A hole is used only when it is strictly larger than the request: 14 > 13, so 13 indices land
  // at 31.
  EXPECT_EQ(chain->AllocateParams(13), 31);  // 14 free: more than 13
  // A 14-index request still skips the 14-index hole and goes after the re-inserted gate: 59 + 14
  // = 73.
  EXPECT_EQ(chain->AllocateParams(14), 73);
}

TEST_F(ChainTest, TheEndOfThePoolTakesExactlyTheBlock) {
  // 9 + 22 * 22 = 493: seven indices are left, 14 needed.
  for (int i = 0; i < 22; ++i) ASSERT_GE(chain->InsertModule("Lucid EQ", i, -1), 0);
  EXPECT_EQ(chain->AllocateParams(7), 493);
  EXPECT_EQ(chain->AllocateParams(8), 501);
  // The gate needs 14 indices where 7 are free, so it is refused with one message and the count
  // stays 22.
  EXPECT_EQ(chain->InsertModule("Lucid Gate", 22, -1), -1);
  ASSERT_EQ(editor->messages.size(), 1u);
  EXPECT_EQ(editor->messages[0], "Cannot insert a new module.  Too many parameters - sorry");
  EXPECT_EQ(editor->captions[0], "Not enough parameters!");
  EXPECT_EQ(chain->EntryCount(), 22);
}

TEST_F(ChainTest, AGivenFirstIndexMustFitThePoolAndOverlapNothing) {
  // A given first index places the EQ at 100..121.
  const int eq = chain->InsertModule("Lucid EQ", 0, 100);
  ASSERT_GE(eq, 0);
  EXPECT_EQ(Module(eq).firstParam, 100);
  // The values are 5, which is below the pool start of 9; 110, which lies inside 100..121; 121,
  // which is the EQ's last index; and 490, where 490 + 14 runs past 500.
  for (int first : {5, 110, 121 - 14 + 1 + 14 - 1, 490}) {
    editor->messages.clear();
    EXPECT_EQ(chain->InsertModule("Lucid Gate", 1, first), -1) << first;
    EXPECT_EQ(editor->messages.size(), 1u) << first;
  }
  // 122 is the first free index after the EQ, so the gate fits there.
  EXPECT_GE(chain->InsertModule("Lucid Gate", 1, 122), 0);
  EXPECT_EQ(chain->EntryCount(), 2);
}

// One drop adds two entries. The splitter takes 9..19 and its Mixer starts at 20.
TEST_F(ChainTest, ASplitterReservesRoomAndItsMixerFollowsIt) {
  const int split = Append("Splitter");
  ASSERT_GE(split, 0);
  ASSERT_EQ(chain->EntryCount(), 2);
  EXPECT_EQ(Module(split).firstParam, 9);
  EXPECT_EQ(chain->EntryAt(1)->module->firstParam, 20);
  EXPECT_EQ(chain->EntryAt(1)->module->Kind(), ModuleKind::Mixer);
  // Dropping on the upper row, just left of the mixer, puts the EQ between splitter and mixer on
  // path A.
  AppendInSplit("Lucid EQ", kUpperY);
  EXPECT_EQ(chain->GetModuleNames(), "Splitter,Lucid EQ,Mixer");
  EXPECT_EQ(chain->EntryAt(1)->routing, RoutingKind::PathA);
}

// Up Sample takes 9..21 and its Down Sample starts at 22. The next EQ lands at 32, so indices
// 22..31 stay with the down-sampler.
TEST_F(ChainTest, TheDownSamplersCommonBlockIsKeptFromOthers) {
  Append("Up Sample");
  ASSERT_EQ(chain->EntryCount(), 2);
  const Quill_PlugModule& down = *chain->EntryAt(1)->module;
  EXPECT_EQ(down.firstParam, 22);
  const int eq = Append("Lucid EQ");
  EXPECT_EQ(Module(eq).firstParam, 32);
}

struct RuleCase {
  const char* chainFirst;  // opens the section the drop lands in
  // The module dropped inside that section; text and caption are the refusal box's expected
  // message and title.
  const char* dropped;
  const char* text;
  const char* caption;
};

TEST_F(ChainTest, DropRulesRefuseWithTheirTextAndCaption) {
  const RuleCase cases[] = {
      {"Splitter", "Splitter", "Cannot insert another split within a split - sorry", "Already split!"},
      {"Up Sample", "Up Sample", "Cannot oversample something alread oversampled - sorry", "Already oversampled!"},
      {"Splitter", "Up Sample", "Cannot oversample within a split - sorry", "Signal Split!"},
  };
  for (const RuleCase& c : cases) {
    // Each case starts from an empty chain: the opener, its closer and a Grit on the lower row
    // make 3 entries.
    chain->DeleteAllModules();
    Append(c.chainFirst);
    const int inner = AppendInSplit("Grit", kLowerY);
    ASSERT_EQ(chain->EntryCount(), 3) << c.dropped;
    // Cleared so that only the refused drop's box is counted.
    editor->messages.clear();
    editor->captions.clear();
    AppendInSplit(c.dropped, kLowerY);
    EXPECT_EQ(chain->EntryCount(), 3) << c.dropped;
    ASSERT_EQ(editor->messages.size(), 1u) << c.dropped;
    EXPECT_EQ(editor->messages[0], c.text);
    EXPECT_EQ(editor->captions[0], c.caption);
    // Changing the inner module into it is refused the same way; the old module stays.
    EXPECT_EQ(chain->ChangeModule(c.dropped, inner), -1);
    EXPECT_EQ(editor->messages.back(), c.text);
    EXPECT_NE(chain->FindEntry(inner), nullptr);
  }
  // A split inside an oversampled section is allowed.
  chain->DeleteAllModules();
  Append("Up Sample");
  AppendInSplit("Grit", kLowerY);
  ASSERT_EQ(chain->EntryCount(), 3);
  int downX = chain->EntryAt(2)->tileX;
  // x is just left of the Down Sample on the middle row, so the Splitter and its Mixer nest inside
  // the oversampled section.
  chain->DropModule(downX - 1, 553, "Splitter");
  EXPECT_EQ(chain->GetModuleNames(), "Up Sample,Grit,Splitter,Mixer,Down Sample");
}

TEST_F(ChainTest, ChangeKeepsThePlaceAndRefusesWithoutRoom) {
  const int a = Append("Lucid Gate");
  const int b = Append("Grit");
  Append("Vexa");
  const int firstOfB = Module(b).firstParam;
  // ChangeModule returns a new key. The entry keeps place 1, gets a different block and becomes
  // the selected module.
  const int changed = chain->ChangeModule("Lucid Comp", b);
  ASSERT_GE(changed, 0);
  EXPECT_NE(changed, b);
  EXPECT_EQ(chain->GetModuleNames(), "Lucid Gate,Lucid Comp,Vexa");
  EXPECT_NE(Module(changed).firstParam, firstOfB);
  EXPECT_EQ(chain->SelectedModule(), &Module(changed));
  // Dropping on a replaceable tile replaces it.
  const PixelRect tile = chain->FindEntry(a)->tileRect;
  // Dropping 2 pixels inside an existing tile replaces that module instead of inserting a new one.
  chain->DropModule(tile.left + 2, tile.top + 2, "Peakform");
  EXPECT_EQ(chain->GetModuleNames(), "Peakform,Lucid Comp,Vexa");
}

TEST_F(ChainTest, AChangeWithoutRoomKeepsTheOldModule) {
  // 22 blocks of 22 from 9 leave 7 at the end; a middle hole of 22 takes at most 21.
  for (int i = 0; i < 22; ++i) ASSERT_GE(chain->InsertModule("Lucid EQ", i, -1), 0);
  // The EQ at place 5; its block is one of the 22-index middle runs.
  const int middle = chain->EntryAt(5)->key;
  for (const char* bigger : {"Cobalt EQ", "Splitter"}) {
    editor->messages.clear();
    // Both need more than the 21 indices a freed 22-index hole can give, and the 7 at the end are
    // too few. The change is refused and the EQ stays at place 5.
    EXPECT_EQ(chain->ChangeModule(bigger, middle), -1) << bigger;
    ASSERT_NE(chain->FindEntry(middle), nullptr) << bigger;
    EXPECT_EQ(chain->FindEntry(middle)->position, 5);
    ASSERT_EQ(editor->messages.size(), 1u);
    EXPECT_EQ(editor->messages[0], "Cannot insert a new module.  Too many parameters - sorry");
  }
  const int first = Module(middle).firstParam;
  const int vexa = chain->ChangeModule("Vexa", middle);
  ASSERT_GE(vexa, 0);
  // Vexa fits in the freed 22-index hole, so it starts where the EQ did and takes over place 5
  // under its new key.
  EXPECT_EQ(Module(vexa).firstParam, first);
  EXPECT_EQ(chain->EntryAt(5)->key, vexa);
  EXPECT_EQ(chain->EntryCount(), 22);
}

TEST_F(ChainTest, DeletingAsksAndRemovesTheSectionAsItSays) {
  Append("Lucid EQ");
  const int split = Append("Splitter");
  AppendInSplit("Grit", kUpperY);
  AppendInSplit("Vexo", kLowerY);
  const int up = Append("Up Sample");
  // The last entry is the Down Sample that came with Up Sample.
  const int down = chain->EntryAt(chain->EntryCount() - 1)->key;
  // Dropping just left of the Down Sample puts Lumina inside the oversampled section.
  const int lumina = DropAt(chain->FindEntry(down)->tileX - 1, 553, "Lumina");
  ASSERT_EQ(chain->GetModuleNames(), "Lucid EQ,Splitter,Grit,Vexo,Mixer,Up Sample,Lumina,Down Sample");
  editor->messageBoxAnswer = os::IDCANCEL;
  // Cancel returns 0 removed entries after the plain confirmation.
  EXPECT_EQ(chain->DeleteModule(lumina), 0);
  EXPECT_EQ(editor->messages.back(), "Are you sure you want to delete this module?");
  editor->messageBoxAnswer = os::IDOK;
  // Deleting either end removes both Up Sample and Down Sample (2 entries) and keeps Lumina, which
  // was between them.
  EXPECT_EQ(chain->DeleteModule(down), 2);
  EXPECT_EQ(editor->messages.back(), "This will delete the upsample and downsample modules.");
  EXPECT_EQ(editor->captions.back(), "Delete ?");
  EXPECT_EQ(chain->GetModuleNames(), "Lucid EQ,Splitter,Grit,Vexo,Mixer,Lumina");
  // Deleting the splitter removes Splitter, Grit, Vexo and Mixer: 4 entries.
  EXPECT_EQ(chain->DeleteModule(split), 4);
  EXPECT_EQ(editor->messages.back(), "This will delete all modules between the splitter and mixer.");
  EXPECT_EQ(chain->GetModuleNames(), "Lucid EQ,Lumina");
  EXPECT_EQ(chain->DeleteModule(up), 0);  // gone already
  // After deletions the remaining positions are renumbered 0, 1, … without gaps, and the selection
  // falls to the first entry.
  for (int i = 0; i < chain->EntryCount(); ++i) EXPECT_EQ(chain->EntryAt(i)->position, i);
  EXPECT_EQ(chain->SelectedModule(), chain->EntryAt(0)->module.get());
}

TEST_F(ChainTest, PositionsFollowTheDrop) {
  const int a = Append("Lucid EQ");
  const int c = Append("Grit");
  const int ax = chain->FindEntry(a)->tileX, cx = chain->FindEntry(c)->tileX;
  // An x left of a tile's tileX gives the place before it; x at tileX gives the place after it.
  EXPECT_EQ(chain->PositionForX(ax - 1), 0);
  EXPECT_EQ(chain->PositionForX(ax), 1);
  DropAt((ax + cx) / 2, 553, "Vexa");
  EXPECT_EQ(chain->GetModuleNames(), "Lucid EQ,Vexa,Grit");
  // Hit tests include the tile's left and top edges and exclude its right edge; a point off the
  // strip gives -1.
  EXPECT_EQ(chain->HitTestTile(-5, -5), -1);
  const PixelRect r = chain->FindEntry(c)->tileRect;
  EXPECT_EQ(chain->HitTestTile(r.left, r.top), c);
  EXPECT_EQ(chain->HitTestTile(r.right, r.top), -1);
}

TEST_F(ChainTest, PanelsLoadTheirImagesAndPlaceTheirHeaders) {
  // Installing the resources lets the panels load their images.
  resources::InstallModuleResources();
  const int split = Append("Splitter");
  auto& s = static_cast<Quill_PlugModule_Splitter&>(Module(split));
  // The splitter's background fills the panel rect the fixture gave the chain, with the knob 262
  // to the right of its left edge.
  EXPECT_EQ(s.background->drawRect, (PixelRect{250, 321, 754, 510}));
  EXPECT_EQ(s.knob->drawRect.left, 250 + 262);
  EXPECT_EQ(s.headerButtons[0]->drawRect, (PixelRect{470, 299, 508, 317}));
  // Header button 3 is bound to the splitter's own block at the kParamABCopy offset.
  EXPECT_EQ(s.headerButtons[3]->paramIdx, s.firstParam + kParamABCopy);
  // The mixer came last and shows, the splitter's panel is hidden; both move with the origin,
  // and an origin at y = 64 drops the header row by 2.
  Quill_PlugModule& mixer = *chain->EntryAt(1)->module;
  EXPECT_TRUE(s.controls.front()->hidden);
  EXPECT_FALSE(mixer.controls.front()->hidden);
  chain->SetPanelOrigin({40, 64, 544, 253});
  EXPECT_EQ(s.background->drawRect.left, 40);
  // Header buttons keep their x offset from the panel's left edge. Their top was 321 - 22 = 299
  // and is now 64 - 20 = 44, so the row sits 2 lower relative to the origin.
  EXPECT_EQ(s.headerButtons[1]->drawRect.left, 40 + 261);
  EXPECT_EQ(s.headerButtons[1]->drawRect.top, 64 - 20);
  EXPECT_EQ(mixer.controls.front()->drawRect.top, 64);
  EXPECT_TRUE(s.controls.front()->hidden);
  EXPECT_FALSE(mixer.controls.front()->hidden);
  // Deleting removes the controls from the editor.
  const int before = editor->ControlCount();
  chain->DeleteModule(split);
  // Deleting the splitter also removes its mixer, and 6 + 8 = 14 controls leave the editor.
  EXPECT_EQ(editor->ControlCount(), before - 6 - 8);
}

} // namespace
} // namespace modulestest
