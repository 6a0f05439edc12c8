// The module selector: its menu, names, the swap and what a swap carries.
#include "OstraFixture.h"

#include "framework/graphics/ITextControl.h"

#include <cmath>
#include <cstring>

namespace ostratest {
namespace {

// Returns false for a null parameter and compares only as many characters as the prefix has, so an
// empty prefix matches any parameter.
bool NameStarts(const PlugParam* p, const char* prefix) {
  return p && std::strncmp(p->Name(), prefix, std::strlen(prefix)) == 0;
}

// The fresh fixture holds Lucid EQ's 22 parameters in slots 9 to 30; endParam is one past the
// last, so 9 + 22 = 31.
TEST_F(SelectorTest, FreshSelectorHoldsLucidEqFromNine) {
  EXPECT_STREQ(Module().Name(), "Lucid EQ");
  EXPECT_EQ(Label(), "Lucid EQ");
  EXPECT_EQ(Module().firstParam, 9);
  EXPECT_EQ(Module().endParam, 9 + 22);
  for (int i = 9; i < 31; ++i) EXPECT_TRUE(NameStarts(plug.ParameterAt(i), "Lucid EQ-")) << i;
  EXPECT_EQ(Selector().Label()->drawRect, (PixelRect{45, 299, 164, 312}));
  EXPECT_EQ(Module().panelX, 44);
  EXPECT_EQ(Module().panelY, 321);
  EXPECT_TRUE(Module().PanelShown());
  EXPECT_TRUE(Module().ProcessingEnabled());
  EXPECT_EQ(Module().historyParam, 3);
}

TEST_F(SelectorTest, MenuListsTwentyModulesAndPicksOne) {
  // An answer of -1 stands for a dismissed menu, which must leave the module as it was.
  editor->menuAnswer = -1;
  Selector().HandleMousePress(510, 300, MouseKeys{false, true});
  // Labels read as category, then "->", then module name. Down Sample never appears in the menu,
  // although SetModuleByName accepts it below.
  ASSERT_EQ(editor->menuLabels.size(), 20u);
  EXPECT_EQ(editor->menuLabels.front(), "EQ->Lucid EQ");
  EXPECT_EQ(editor->menuLabels[5], "Clip->Peakform");
  EXPECT_EQ(editor->menuLabels.back(), "Saturation->SurgeGrit");
  for (const std::string& label : editor->menuLabels) EXPECT_EQ(label.find("Down Sample"), std::string::npos);
  // The menu opens at a one-pixel-wide rectangle at x 550 to 551, spanning the label's rows 299 to
  // 312.
  EXPECT_EQ(editor->lastMenuRect, (PixelRect{550, 299, 551, 312})) << "just right of the click area";
  EXPECT_STREQ(Module().Name(), "Lucid EQ") << "a dismissed menu changes nothing";

  // The In Gain slot is raised to 6.0 so the later checks can show that the swap discards it.
  plug.SetValue(9 + kParamInGain, 6.0);
  editor->menuAnswer = 14;
  Selector().HandleMousePress(510, 300, MouseKeys{true});
  EXPECT_EQ(editor->menuLabels[14], "Compressor->Vexa");
  EXPECT_STREQ(Module().Name(), "Vexa");
  EXPECT_EQ(Label(), "Vexa");
  // Two preset changes are expected: one from building the first module and one from the swap.
  EXPECT_EQ(plug.presetChanges, 2) << "the first module and the swap";
  // Deferred work must be served first, because the host's re-read of the values is counted only
  // then.
  plug.ServeDeferredWork();
  EXPECT_EQ(plug.valuesTold, 1) << "the swap replaced what a host set: it reads the values again";
  // A swap keeps no values: the new block starts at its defaults.
  EXPECT_EQ(plug.ParameterAt(9 + kParamInGain)->Value(), 0.0);
  // The parameter's default of 0.0 shows up in the module as a gain factor of 1.0.
  EXPECT_EQ(Module().inGain, 1.0);
  EXPECT_TRUE(NameStarts(plug.ParameterAt(9), "Vexa-"));
}

TEST_F(SelectorTest, NamesAreExact) {
  const struct {
    const char* name;
    int result;
    const char* made;
  } cases[] = {
      {"Down Sample", 0, "Down Sample"}, {"Vexa", 0, "Vexa"},         {"SurgeGrit", 0, "SurgeGrit"},
      {"KilnPre", 0, "KilnPre"},         {"lucid eq", -1, "Lucid EQ"}, {"Vexa ", -1, "Lucid EQ"},
      {"Vex", -1, "Lucid EQ"},           {"Up Sample", -1, "Lucid EQ"}, {"Splitter", -1, "Lucid EQ"},
      {"", -1, "Lucid EQ"},
  };
  // A miss returns -1 and installs Lucid EQ rather than keeping the previous module. For example,
  // "lucid eq" right after "KilnPre" leaves Lucid EQ, not KilnPre.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Selector().SetModuleByName(c.name), c.result);
    EXPECT_STREQ(Module().Name(), c.made);
    EXPECT_EQ(Label(), c.made);
  }
  // HasModule covers exactly the menu's modules, so Down Sample fails it even though
  // SetModuleByName builds it.
  for (ModuleClass cls : kOstraMenuModules) EXPECT_TRUE(Quill_OstraSelector::HasModule(IdentityOf(cls).name));
  EXPECT_FALSE(Quill_OstraSelector::HasModule("Down Sample"));
  EXPECT_FALSE(Quill_OstraSelector::HasModule("lucid eq"));
}

TEST_F(SelectorTest, SwapCarriesDisplaySettingsAndRate) {
  plug.StoreSampleRate(48000.0);
  Module().SetSampleRate(4 * 48000.0);  // the output rate while oversampling at x4
  Module().SetMeterView(true);
  Module().displayArea = {50, 59, 560, 246};
  Selector().scaleOffset = 0.5;
  // A forwarded value lands in the module's dbScale, which the swap must then carry over.
  Selector().ForwardValueToModule(-48.0);
  EXPECT_EQ(Module().dbScale, -48.0);
  Module().SetHistory(3.0, 3);

  ASSERT_EQ(Selector().SetModuleByName("Voltra"), 0);
  EXPECT_EQ(Module().sampleRate, 4 * 48000.0);
  EXPECT_TRUE(Module().meterView);
  EXPECT_EQ(Module().displayArea, (PixelRect{50, 59, 560, 246}));
  EXPECT_EQ(Module().dbScale, -48.0);
  EXPECT_EQ(Module().scaleOffset, 0.5);
  // History seconds are not carried: the new module reads 0.0, while the history parameter index 3
  // survives.
  EXPECT_EQ(Module().historySeconds, 0.0) << "until History is applied again";
  EXPECT_EQ(Module().historyParam, 3);
  EXPECT_EQ(Module().State(), ModuleState::Normal);
  EXPECT_EQ(Module().GetRoutingKind(), RoutingKind::Main);

  // The swapped-in module runs.
  double l = 0.25, r = -0.5, outL = 0.0, outR = 0.0;
  // A finite, non-zero output shows the new module was set up at the carried rate and actually
  // processes.
  Module().ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
  EXPECT_TRUE(std::isfinite(outL) && outL != 0.0);
}

TEST_F(SelectorTest, RectsMoveTheLabelNotTheModule) {
  Selector().SetRects({507, 43, 540, 56}, {44, 64, 548, 253});
  EXPECT_EQ(Selector().targetRect, (PixelRect{507, 43, 540, 56}));
  EXPECT_EQ(Selector().drawRect, (PixelRect{507, 43, 540, 56}));
  // The label follows the selector's rectangle: left 45, top and bottom one row above the
  // selector's, at 42 and 55.
  EXPECT_EQ(Selector().Label()->drawRect, (PixelRect{45, 42, 164, 55}));
  EXPECT_EQ(Module().panelY, 321) << "the layout places the module";
  Selector().SetModuleByName("Grit");
  // Grit takes its panel origin from the top of the second rectangle, 64.
  EXPECT_EQ(Module().panelY, 64) << "a new module takes the new area";
}

class StartModule : public SelectorTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
  // The parameter's first name goes to the fixture's constructor; the second is the module
  // expected to be built from it.
  StartModule() : SelectorTest(GetParam().first) {}
};

TEST_P(StartModule, StartsWithTheGivenName) { EXPECT_STREQ(Module().Name(), GetParam().second); }

INSTANTIATE_TEST_SUITE_P(Names, StartModule,
                         ::testing::Values(std::pair{"Vexa", "Vexa"}, std::pair{"V", "Lucid EQ"},
                                           std::pair{"", "Lucid EQ"}, std::pair{"nothing", "Lucid EQ"},
                                           std::pair{"Down Sample", "Down Sample"}));

// Placing a panel: header buttons drop 20 rows above an origin at y 64, 22 elsewhere; a hidden
// panel stays hidden, a shown one ends shown.
TEST_F(SelectorTest, PlaceAtMovesThePanelAndKeepsItsVisibility) {
  // Worked cases: y 64 gives buttons at 44, 20 rows up; 321 gives 299 and 100 gives 78, 22 rows
  // up.
  const struct {
    int y, buttonsY;
  } cases[] = {{64, 44}, {321, 299}, {100, 78}};
  for (bool shown : {true, false}) {
    // The shown pass must run first, because the panel is hidden once here and never shown again.
    if (!shown) Module().HideGui();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.y);
      Module().PlaceAt(30, c.y);
      EXPECT_EQ(Module().panelX, 30);
      EXPECT_EQ(Module().panelY, c.y);
      EXPECT_EQ(Module().PanelShown(), shown);
      // The four header buttons sit 41 pixels apart, starting 220 pixels right of the panel's x.
      const int dx[] = {220, 261, 302, 343};
      for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Module().headerButtons[i], nullptr);
        EXPECT_EQ(Module().headerButtons[i]->drawRect.left, 30 + dx[i]);
        EXPECT_EQ(Module().headerButtons[i]->drawRect.top, c.buttonsY);
        EXPECT_EQ(Module().headerButtons[i]->hidden, !shown);
      }
    }
  }
}

} // namespace
} // namespace ostratest
