// Chains as users build them, in any insertion order, restored whole; and what an insertion, a
// deletion and a restore do to the overlay faders.
#include "ChainFixture.h"
#include "ChainShapes.h"

#include "controls/Quill_Fader_NOBitmap.h"
#include "framework/plug/ByteBuffer.h"
#include "platform/os/WinCodes.h"

namespace modulestest {
namespace {


class ChainRestoreTest : public ChainTest {
protected:
  ChainRestoreTest() { editor->messageBoxAnswer = os::IDOK; }
  ByteBuffer Write() {
    ByteBuffer b;
    chain->WriteChainState(b);
    return b;
  }
};

// Blocks lie in the pool in insertion order, not chain order: a module put in front of a section
// after it holds indices above the section's, which the opener's companion reserve used to claim.
TEST_F(ChainRestoreTest, EveryShapeReloadsByteIdenticalWhateverTheInsertionOrder) {
  chainshapes::ShapeBuilder builder(*chain, [&](int x, int y, const char* name) { chain->DropModule(x, y, name); });
  for (const char* kind : {"Lucid EQ", "Peakform", "Vexo"}) {
    for (chainshapes::Section s : {chainshapes::Section::UpDown, chainshapes::Section::SplitMix, chainshapes::Section::Nested}) {
      const auto orders = chainshapes::InsertionOrders(s);
      for (size_t o = 0; o < orders.size(); ++o) {
        const std::string what = std::string(kind) + ", " + chainshapes::SectionName(s) + ", order " + std::to_string(o);
        chain->DeleteAllModules();
        builder.Build(s, kind, orders[o], o % 2 == 1);
        ASSERT_EQ(chain->GetModuleNames(), chainshapes::ExpectedNames(s, kind)) << what;
        if (s != chainshapes::Section::UpDown)
          ASSERT_EQ(chain->EntryAt(s == chainshapes::Section::Nested ? 3 : 2)->routing,
                    o % 2 == 1 ? RoutingKind::PathB : RoutingKind::PathA) << what;
        const ByteBuffer first = Write();
        ASSERT_EQ(chain->CheckChainState(first, 0), first.Size() - 8) << what;
        chain->DeleteAllModules();
        ASSERT_EQ(chain->ReadChainState(first, 0), first.Size() - 8) << what;
        EXPECT_EQ(chain->GetModuleNames(), chainshapes::ExpectedNames(s, kind)) << what;
        EXPECT_EQ(Bytes(Write()), Bytes(first)) << what;
      }
    }
  }
  EXPECT_TRUE(editor->captions.empty());
}

// The known case: "Up Sample" takes 9..21 with room for its down-sampler's 22..31; Lucid EQ,
// put in front afterwards, gets the next free run and comes first in the section.
TEST_F(ChainRestoreTest, AModuleInFrontOfAnEarlierSectionKeepsItsIndex) {
  Append("Up Sample");
  const int eq = DropAt(0, 553, "Lucid EQ");
  ASSERT_EQ(chain->GetModuleNames(), "Lucid EQ,Up Sample,Down Sample");
  const int first = Module(eq).firstParam;
  ASSERT_GT(first, 9);
  const ByteBuffer saved = Write();
  ASSERT_EQ(chain->ReadChainState(saved, 0), saved.Size() - 8);
  EXPECT_EQ(chain->EntryAt(0)->module->firstParam, first);
  EXPECT_EQ(chain->EntryAt(1)->module->firstParam, 9);
  EXPECT_TRUE(editor->captions.empty());
}

// Every one of these hides the three faders the Ctrl-click showed.
TEST_F(ChainRestoreTest, InsertingDeletingAndRestoringHideTheOverlays) {
  struct Case {
    const char* what;
    std::function<void(int grit)> act;
  };
  const Case cases[] = {
      {"insert", [this](int) { Append("Vexa"); }},
      {"insert a section", [this](int) { Append("Splitter"); }},
      {"delete", [this](int grit) { chain->DeleteModule(grit); }},
      {"delete all", [this](int) { chain->DeleteAllModules(); }},
      {"restore", [this](int) {
         const ByteBuffer b = Write();
         ASSERT_GE(chain->ReadChainState(b, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    chain->DeleteAllModules();
    Append("Lucid EQ");
    const int grit = Append("Grit");
    chain->ShowOverlays(true, grit);
    ASSERT_TRUE(chain->OverlayShown()) << c.what;
    c.act(grit);
    EXPECT_FALSE(chain->OverlayShown()) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(chain->Overlay(i)->hidden) << c.what << " " << i;
      EXPECT_EQ(chain->Overlay(i)->drawLayer, 0) << c.what << " " << i;
    }
  }
}

} // namespace
} // namespace modulestest
