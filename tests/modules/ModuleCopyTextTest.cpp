// Module copy texts: their bytes, Copy and Paste through the clipboard, A/B compare, and texts
// that must be refused without changing anything.
#include "ChainFixture.h"

#include "platform/os/Clipboard.h"

#include <cmath>
#include <optional>
#include <string>

namespace modulestest {
namespace {

class CopyTextTest : public ChainTest {
protected:
  // Presses a header button as the editor does; the work follows on the editor thread.
  void Press(int key, int offset, double value = 1.0) {
    PressOnly(key, offset, value);
    chain->RunModuleActions();
  }
  void PressOnly(int key, int offset, double value = 1.0) {
    const int index = Index(key, offset);
    plug.SetParameterFromGUI(index, plug.ParameterAt(index)->NormalizeValue(value));
  }
  std::vector<double> Block(int key) {
    std::vector<double> v;
    for (int i = 0; i < Module(key).ParamCount(); ++i) v.push_back(plug.ParameterAt(Index(key, i))->Value());
    return v;
  }
  // Sets every value of the block but the buttons to something of its own.
  void Vary(int key, double seed) {
    for (int i = 0; i < Module(key).ParamCount(); ++i) {
      if (i >= kParamCopy && i <= kParamABCopy) continue;
      const PlugParam* p = plug.ParameterAt(Index(key, i));
      plug.SetValue(Index(key, i), p->Min() + (p->Max() - p->Min()) * std::fmod(seed * (i + 1), 1.0));
    }
  }
};

TEST_F(CopyTextTest, AFreshSplittersTextHasItsKnownForm) {
  const int split = Append("Splitter");
  const std::string text = Module(split).MakeCopyText();
  EXPECT_EQ(text.size(), 136u);
  EXPECT_EQ(text.rfind("CAAAAFNwbGl0dGVy", 0), 0u);
  EXPECT_EQ(text.substr(134), "==");
}

TEST_F(CopyTextTest, CopyAndPasteCarryTheWholeBlockButTheButtons) {
  const int from = Append("Vexa"), to = Append("Vexa");
  Vary(from, 0.37);
  Press(from, kParamCopy);
  EXPECT_EQ(plug.ParameterAt(Index(from, kParamCopy))->Value(), 0.0);
  EXPECT_EQ(os::GetClipboardText().value_or(""), Module(from).MakeCopyText());
  Press(to, kParamABCopy);  // the target works on side B
  Press(to, kParamPaste);
  std::vector<double> expected = Block(from), got = Block(to);
  for (int i = kParamCopy; i <= kParamABCopy; ++i) expected[i] = got[i];
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Module(to).abSide, 1);
  EXPECT_EQ(Module(to).inGain, Module(from).inGain);
  EXPECT_EQ(Module(to).mix, Module(from).mix);
}

TEST_F(CopyTextTest, TextsThatAreNotThisModulesChangeNothing) {
  const int vexa = Append("Vexa"), vexo = Append("Vexo");
  Vary(vexo, 0.61);
  const std::vector<double> before = Block(vexo);
  const std::string full = Module(vexo).MakeCopyText();
  const std::string cases[] = {
      Module(vexa).MakeCopyText(),        // another class
      "Please paste this sentence.",      // decodes to no name record
      "12345",
      "",
      full.substr(0, full.size() / 2),    // cut short of the block
      full.substr(0, 40) + " " + full.substr(40),  // a blank ends the decoding
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(Module(vexo).ApplyCopyText(text)) << text;
    EXPECT_EQ(Block(vexo), before) << text;
  }
}

TEST_F(CopyTextTest, ATextBrokenOverLinesStillPastes) {
  const int from = Append("Grit"), to = Append("Grit");
  Vary(from, 0.23);
  std::string text = Module(from).MakeCopyText();
  for (size_t i = 60; i < text.size(); i += 61) text.insert(i, "\r\n");
  os::SetClipboardText(text);
  Press(to, kParamPaste);
  std::vector<double> expected = Block(from), got = Block(to);
  EXPECT_EQ(got, expected);
}

TEST_F(CopyTextTest, ButtonsOnlyAskTheEditorThread) {
  const int grit = Append("Grit");
  os::SetClipboardText("untouched");
  PressOnly(grit, kParamCopy);
  EXPECT_TRUE(Module(grit).HasPendingActions());
  EXPECT_EQ(os::GetClipboardText().value_or(""), "untouched");
  chain->RunModuleActions();
  EXPECT_FALSE(Module(grit).HasPendingActions());
  EXPECT_EQ(os::GetClipboardText().value_or(""), Module(grit).MakeCopyText());
}

TEST_F(CopyTextTest, HostAndStateChangesNeverCopyOrPasteAndBlocksNeverSwitchSides) {
  const struct {
    int offset;
    bool insideBlock;
    bool asks;
  } cases[] = {
      {kParamCopy, false, false},     {kParamPaste, false, false},   // a re-applied state or a host write
      {kParamCopy, true, false},      {kParamPaste, true, false},    // a host queue inside a block
      {kParamABCompare, false, true}, {kParamABCopy, false, true},   // outside blocks A/B acts
      {kParamABCompare, true, false}, {kParamABCopy, true, false},   // inside one it only stores
  };
  const int grit = Append("Grit");
  for (const auto& c : cases) {
    chain->RunModuleActions();
    {
      ScopedLock lock(plug.PlugLock());
      std::optional<IPlugBase::AudioBlockScope> block;
      if (c.insideBlock) block.emplace(plug);
      plug.SetValue(Index(grit, c.offset), 1.0);
    }
    EXPECT_EQ(Module(grit).HasPendingActions(), c.asks) << c.offset << (c.insideBlock ? " in a block" : "");
  }
}

TEST_F(CopyTextTest, SwitchingSidesTwiceReturnsToTheFirstSidesSettings) {
  const int grit = Append("Grit");
  const double initialMix = Block(grit)[kParamMix];
  Vary(grit, 0.41);
  const std::vector<double> sideA = Block(grit);
  Press(grit, kParamABCopy, 1.0);
  EXPECT_EQ(Block(grit)[kParamMix], initialMix);  // both sides start as the settings at set-up
  Vary(grit, 0.77);
  const std::vector<double> sideB = Block(grit);
  Press(grit, kParamABCopy, 0.0);
  std::vector<double> now = Block(grit);
  for (int i = kParamCopy; i <= kParamABCopy; ++i) now[i] = sideA[i];
  EXPECT_EQ(now, sideA);
  Press(grit, kParamABCopy, 1.0);
  now = Block(grit);
  for (int i = kParamCopy; i <= kParamABCopy; ++i) now[i] = sideB[i];
  EXPECT_EQ(now, sideB);
  // AB Compare copies the current side to the other: switching changes nothing then.
  Press(grit, kParamABCompare, 1.0);
  Press(grit, kParamABCopy, 0.0);
  now = Block(grit);
  for (int i = kParamCopy; i <= kParamABCopy; ++i) now[i] = sideB[i];
  EXPECT_EQ(now, sideB);
}

} // namespace
} // namespace modulestest
