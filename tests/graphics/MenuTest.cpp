/*
 * Tests ChoiceMenu's item list: clamped insert positions, tick flags that keep other flags, and
 * the depth-first command numbering that resolves a command to the menu owning it while setting
 * that menu's chosenIndex. It also covers a menu that contains itself and zero-padded numbered
 * labels. Texts joins the item texts with "|", so order and separators, which have empty text,
 * show in one string.
 */
#include "framework/graphics/ChoiceMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Texts(const ChoiceMenu& m) {
  std::string s;
  for (int i = 0; i < m.ItemCount(); ++i) s += std::string(m.GetItemText(i)) + "|";
  return s;
}
} // namespace

// A position past the end appends, -5 clamps to the front, 1 inserts second, and -1 appends the
// separator at index 6.
TEST(ChoiceMenu, PositionsAreClampedIntoTheList) {
  ChoiceMenu m;
  m.AddTextItem("a");
  m.AddTextItem("b");
  m.AddTextItem("c");
  m.AddTextItem("d", 99, 0);
  m.AddTextItem("first", -5, 0);
  m.AddTextItem("second", 1, 0);
  m.AddSeparator(-1);
  EXPECT_EQ(Texts(m), "first|second|a|b|c|d||");
  EXPECT_EQ(m.GetItem(6)->flags, ChoiceMenuItem::kSeparator);
  EXPECT_STREQ(m.GetItemText(6), "");
  EXPECT_EQ(m.GetItem(7), nullptr);
  EXPECT_EQ(m.GetItem(-1), nullptr);
}

TEST(ChoiceMenu, CheckItemTicksOnlyExistingItems) {
  ChoiceMenu m;
  m.AddTextItem("a", -1, ChoiceMenuItem::kGreyed);
  m.AddTextItem("b");
  m.AddTextItem("c");
  EXPECT_TRUE(m.CheckItem(0, true));
  EXPECT_EQ(m.GetItem(0)->flags, ChoiceMenuItem::kGreyed | ChoiceMenuItem::kTicked);
  EXPECT_TRUE(m.CheckItem(0, false));
  EXPECT_EQ(m.GetItem(0)->flags, ChoiceMenuItem::kGreyed);
  // Index 7 is past the three items, so the call fails and no tick is set.
  EXPECT_FALSE(m.CheckItem(7, true));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetItem(i)->flags & ChoiceMenuItem::kTicked, 0);
}

TEST(ChoiceMenu, CommandNumbersCoverItemsThenSubmenusDepthFirst) {
  ChoiceMenu sub, subsub, top;
  sub.AddTextItem("C");
  sub.AppendSubmenu("D", &subsub);
  subsub.AddTextItem("F");
  top.AddTextItem("A");
  top.AddSeparator();
  top.AppendSubmenu("B", &sub);
  top.AddTextItem("E");
  // A, separator, B, E take 0..3; C, D take 4, 5; F takes 6.
  struct Case {
    int command;
    ChoiceMenu* menu;
    int index;
  };
  // F takes the last command, 6, so 7 is one past the end; 7 and -1 both resolve to no menu.
  const Case cases[] = {{0, &top, 0}, {3, &top, 3}, {4, &sub, 0}, {5, &sub, 1}, {6, &subsub, 0}, {7, nullptr, -1},
                        {-1, nullptr, -1}};
  for (const Case& c : cases) {
    // Resets every chosenIndex so that a value left by the previous case can't make this one pass.
    top.chosenIndex = sub.chosenIndex = subsub.chosenIndex = -1;
    ChoiceMenu* got = top.ResolveCommand(c.command);
    EXPECT_EQ(got, c.menu) << c.command;
    if (got) {
      EXPECT_EQ(got->chosenIndex, c.index) << c.command;
    }
  }
  EXPECT_EQ(top.CommandCount(), 7);
}

TEST(ChoiceMenu, AMenuThatContainsItselfDoesNotRecurseForEver) {
  ChoiceMenu m;
  m.AddTextItem("a");
  m.AppendSubmenu("loop", &m);
  // The loop item itself takes command 1; any command beyond the real items must end in nullptr
  // instead of recursing.
  EXPECT_EQ(m.ResolveCommand(1), &m);
  EXPECT_EQ(m.ResolveCommand(1000), nullptr);
}

TEST(ChoiceMenu, NumberedLabels) {
  ChoiceMenu m;
  m.AddTextItem("Load");
  m.AddSeparator();
  m.AddTextItem("Save");
  GrowString label;
  const struct {
    int numbering;
    const char* want;
  } cases[] = {{0, "Save"}, {1, "3: Save"}, {2, "03: Save"}, {3, "003: Save"}};
  for (const auto& c : cases) {
    m.numbering = c.numbering;
    m.ItemLabel(2, label);
    EXPECT_STREQ(label.Get(), c.want);
  }
}
