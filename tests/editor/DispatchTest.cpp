/*
 * Tests how the headless editor routes presses, drags, releases, double-clicks, wheel, key, hover
 * and forwarded events to its controls, and which host calls and undo steps follow. Each test adds
 * controls through the fixture and binds the graphics to the EditPlug. It then drives Dispatch
 * calls and compares the strings RecControl records with the plug's log of begin, end and menu
 * calls. The fixture binds an UndoHistory to the plug and enables it on the editor, so
 * RecordedSteps counts the parameter changes the editor recorded. A parameterised suite covers
 * controls that delete themselves inside their own handler, and an AAX variant covers the host
 * view container that is asked before a press.
 */
#include "EditorFixture.h"
#include "framework/graphics/HostViewContainer.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/graphics/IKnobControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace editortest {
namespace {

using Events = std::vector<std::string>;

// A knob that draws nothing and reports success, so the tests see only IKnobControl's drag and
// reset editing.
class Knob : public IKnobControl {
public:
  Knob(IPlugBase* plug, PixelRect r, int param) : IKnobControl(plug, r, param) {}
  bool Draw(IGraphics&) override { return true; }
};

class DispatchTest : public ::testing::Test {
protected:
  // The format defaults to VST3, and AaxDispatchTest passes AAX. The history is bound with depth 8
  // and enabled on the editor before any control is added, so finished edits can become undo
  // steps.
  explicit DispatchTest(PluginFormat format = kFormatVST3) : plug(format) {
    // The editor is 200 by 100 pixels, so (120, 80) lies inside it with no control under it, while
    // (300, 10) lies outside it.
    g = new IGraphicsHeadless(&plug, 200, 100);
    history.Bind(&plug);
    history.SetDepth(8);
    g->history = &history;
    g->historyEnabled = true;
  }
  // Adds the controls, then binds the graphics so every control takes its first value.
  void Bind() { plug.BindGraphics(g); }
  // The default param of -1 leaves the control unbound. Later controls lie above earlier ones when
  // the editor looks for the control under the pointer.
  RecControl* Add(const char* name, PixelRect r, int param = -1) {
    auto* c = new RecControl(&plug, name, r, param, &events);
    g->AddControl(c);
    return c;
  }

  EditPlug plug;
  UndoHistory history;
  IGraphicsHeadless* g = nullptr;  // owned by the plug once bound
  Events events;
  MouseKeys left{true};
  MouseKeys right{false, true};
};

// Both controls cover (15, 15), so each case shows whether the top control is skipped.
TEST_F(DispatchTest, PressGoesToTheTopmostControlThatIsNeitherHiddenNorGreyed) {
  struct Case {
    const char* name;
    bool hideTop, greyTop;
    const char* expected;
  };
  const Case cases[] = {
      {"both usable", false, false, "press top 15 15"},
      {"top hidden", true, false, "press bottom 15 15"},
      {"top greyed", false, true, "press bottom 15 15"},
  };
  Add("bottom", {0, 0, 50, 50});
  RecControl* top = Add("top", {10, 10, 30, 30});
  Bind();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    top->hidden = c.hideTop;
    top->grayed = c.greyTop;
    events.clear();
    g->DispatchMousePress(15, 15, left);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], c.expected);
    // Releasing here stops the next case's press from having to end this one.
    g->DispatchMouseRelease(15, 15, left);
  }
  events.clear();
  // The point is inside the editor but in no control, so no handler runs and nothing is captured.
  g->DispatchMousePress(120, 80, left);
  EXPECT_TRUE(events.empty()) << "background outside every control";
  EXPECT_EQ(g->captureIndex, -1);
}

TEST_F(DispatchTest, AKnobEditIsOneGestureWithOneUndoStepEvenWhenReleasedOutside) {
  auto* knob = new Knob(&plug, {20, 20, 60, 120}, 0);
  g->AddControl(knob);
  Bind();
  const double start = knob->value;
  g->DispatchMousePress(40, 60, left);
  g->DispatchMouseDrag(40, 50, left);
  g->DispatchMouseDrag(40, 50, left);  // no movement: nothing
  g->DispatchMouseDrag(300, 10, left); // outside the editor: still the captured knob
  g->DispatchMouseRelease(300, 10, left);
  EXPECT_EQ(plug.log, (Events{"begin 0", "end 0"}));
  // One push for each drag that moved. The drag to the same point adds none.
  ASSERT_EQ(plug.pushes.size(), 2u);
  // Gearing 4 over a 100 pixel target: 10 px up is 0.025, 40 more is 0.1.
  EXPECT_NEAR(plug.pushes[0].value, start + 0.025, 1e-12);
  EXPECT_NEAR(plug.pushes[1].value, start + 0.125, 1e-12);
  // The begin/end bracket around both pushes gives a single undo record, filed under parameter 0.
  EXPECT_EQ(RecordedSteps(history), 1);
  EXPECT_EQ(history.UndoList().front().param, 0);
  EXPECT_EQ(g->captureIndex, -1);
}

// The knob is bound to parameter 0, and the label keeps the default -1.
TEST_F(DispatchTest, ReleasesEndOnlyGesturesThatWereBegun) {
  Add("knob", {0, 0, 50, 50}, 0);
  Add("label", {60, 0, 100, 50});
  Bind();
  // A release with no press before it.
  g->DispatchMouseRelease(10, 10, left);
  // VST3: a right click on a bound control is the host's menu; the control gets nothing.
  g->DispatchMousePress(10, 12, right);
  g->DispatchMouseRelease(10, 12, right);
  // An unbound control begins nothing.
  g->DispatchMousePress(70, 10, left);
  g->DispatchMouseRelease(70, 10, left);
  // The only host call is the menu, with the click's coordinates. Neither the stray release, the
  // right click nor the unbound label produced a begin or end.
  EXPECT_EQ(plug.log, (Events{"menu 0 10 12"}));
  EXPECT_EQ(events, (Events{"release knob 10 10", "release knob 10 12", "press label 70 10", "release label 70 10"}));
  EXPECT_EQ(RecordedSteps(history), 0);
  EXPECT_EQ(g->OpenEditParam(), -1);
}

// Both controls are bound, so the press on "b" first ends the edit of "a" ("end 0" before "begin
// 4") even though no release came between them.
TEST_F(DispatchTest, APressWithoutReleaseIsEndedByTheNextPress) {
  Add("a", {0, 0, 50, 50}, 0);
  Add("b", {60, 0, 100, 50}, 4);
  Bind();
  g->DispatchMousePress(10, 10, left);
  g->DispatchMousePress(70, 10, left);
  g->DispatchMouseRelease(70, 10, left);
  EXPECT_EQ(plug.log, (Events{"begin 0", "end 0", "begin 4", "end 4"}));
}

// The panel is index 0. Removing it shifts every later index down, yet the capture must still
// follow the knob.
TEST_F(DispatchTest, RemovingControlsDuringADragLeavesTheMouseWithTheControlItWasOn) {
  // A layout rebuilt from the plug side in the middle of a drag.
  RecControl* panel = Add("panel", {100, 0, 150, 50}, 5);
  Add("other", {0, 60, 50, 100}, 3);
  Add("knob", {0, 0, 50, 50}, 0);
  Bind();
  MouseKeys none;
  // Hover events are only dispatched with this flag set (see MouseOverAndLeaveOnlyWhileEnabled).
  g->mouseOverEnabled = true;
  g->DispatchMousePress(10, 10, left);
  g->DispatchMouseOver(10, 10, none);
  g->RemoveControl(panel);
  g->DispatchMouseDrag(12, 15, left);
  g->DispatchMouseRelease(12, 15, left);
  // The drag deltas are measured from the press: (12, 15) minus (10, 10) gives 2 and 5.
  EXPECT_EQ(events, (Events{"press knob 10 10", "over knob 10 10", "drag knob 12 15 2 5", "release knob 12 15"}));
  EXPECT_EQ(plug.log, (Events{"begin 0", "end 0"}));
  // The captured control itself goes: nothing is left to take the mouse.
  events.clear();
  g->DispatchMousePress(10, 10, left);
  // With the panel gone the list is "other", "knob", so index 1 removes the captured knob itself.
  g->RemoveControl(g->GetControl(1));
  g->DispatchMouseDrag(20, 20, left);
  g->DispatchMouseOver(20, 20, none);
  EXPECT_EQ(g->captureIndex, -1);
  EXPECT_EQ(events, (Events{"press knob 10 10"}));
}

// Parameter 4 has range 0..10 and default 1.0, so its normalized default is 0.1. The knob starts
// at 0.7 so that the reset has something to change.
TEST_F(DispatchTest, ADoubleClickResetIsOneBracketedEdit) {
  auto* knob = new Knob(&plug, {0, 0, 40, 40}, 4);
  g->AddControl(knob);
  Bind();
  ASSERT_NEAR(knob->defaultValue, 0.1, 1e-12);
  knob->value = 0.7;
  // The false return goes with a double-click that reset the value. The doubleClickAsPress case
  // below returns true and captures.
  EXPECT_FALSE(g->DispatchDoubleClick(10, 10, left));
  EXPECT_EQ(plug.log, (Events{"begin 4", "end 4"}));
  ASSERT_EQ(plug.pushes.size(), 1u);
  EXPECT_NEAR(plug.pushes[0].value, 0.1, 1e-12);
  EXPECT_EQ(RecordedSteps(history), 1);
  // The release that follows the double-click ends nothing more.
  g->DispatchMouseRelease(10, 10, left);
  EXPECT_EQ(plug.log.size(), 2u);
}

// A control with doubleClickAsPress takes the double-click as a press. It is captured at index 0,
// and the drag deltas count from (5, 6). It is bound to parameter 0, yet no begin or end reaches
// the host.
TEST_F(DispatchTest, DoubleClickAsPressCapturesWithoutAHostEdit) {
  RecControl* c = Add("c", {0, 0, 40, 40}, 0);
  c->doubleClickAsPress = true;
  Bind();
  EXPECT_TRUE(g->DispatchDoubleClick(5, 6, left));
  EXPECT_EQ(g->captureIndex, 0);
  g->DispatchMouseDrag(7, 9, left);
  g->DispatchMouseRelease(7, 9, left);
  EXPECT_EQ(events, (Events{"press c 5 6", "drag c 7 9 2 3", "release c 7 9"}));
  EXPECT_TRUE(plug.log.empty());
  EXPECT_EQ(RecordedSteps(history), 0);
}

// The hidden control covers everything but is skipped. The overlay is topmost and passes the
// press, drag and wheel on to each control beneath the point, in list order: k1, then k2.
TEST_F(DispatchTest, APassThroughOverlayHandsItsEventsToTheControlsBeneath) {
  Add("k1", {0, 0, 50, 50}, 0);
  Add("k2", {20, 20, 80, 80}, 4);
  Add("hidden", {0, 0, 100, 100})->hidden = true;
  RecControl* overlay = Add("overlay", {0, 0, 100, 100});
  overlay->passThroughMouse = true;
  Bind();
  g->DispatchMousePress(30, 30, left);
  g->DispatchMouseDrag(32, 33, left);
  g->DispatchWheel(32, 33, left, 2);
  g->DispatchMouseRelease(32, 33, left);
  // While the overlay is unbound, only the overlay gets the release.
  EXPECT_EQ(events, (Events{"press k1 30 30", "press k2 30 30", "drag k1 32 33 2 3", "drag k2 32 33 2 3",
                            "wheel k1 32 33 2", "wheel k2 32 33 2", "release overlay 32 33"}));
  // Bound, the overlay's release reaches the knobs too, and its edit ends without an undo step.
  overlay->paramIdx = 3;
  events.clear();
  g->DispatchMousePress(30, 30, left);
  g->DispatchMouseRelease(30, 30, left);
  EXPECT_EQ(events, (Events{"press k1 30 30", "press k2 30 30", "release overlay 30 30", "release k1 30 30",
                            "release k2 30 30"}));
  // The log holds only the overlay's parameter. The knobs beneath got presses but began no edit of
  // their own.
  EXPECT_EQ(plug.log, (Events{"begin 3", "end 3"}));
  EXPECT_EQ(RecordedSteps(history), 0);
}

// The sender covers every point, so forwarding must skip it. "far" does not contain (10, 20).
TEST_F(DispatchTest, ForwardedEventsSkipTheSenderAndTruncate) {
  RecControl* sender = Add("sender", {0, 0, 100, 100});
  Add("under", {0, 0, 50, 50})->grayed = true;  // greyed controls take forwarded events
  Add("far", {60, 60, 90, 90});
  Bind();
  g->ForwardMouseEvent(sender, 10.9, 20.7, nullptr, kMouseDrag, -1.9, 2.9, 0);
  g->ForwardMouseEvent(sender, 10, 20, nullptr, kMouseWheel, 0, 0, -2.5);
  g->ForwardMouseEvent(sender, 10, 20, nullptr, 5, 0, 0, 0);
  g->ForwardMouseEvent(sender, 10, 20, nullptr, kMouseLeave, 0, 0, 0);
  // Fractions are truncated toward zero: 10.9 gives 10, -1.9 gives -1 and -2.5 gives -2. The call
  // with type 5 recorded nothing.
  EXPECT_EQ(events, (Events{"drag under 10 20 -1 2", "wheel under 10 20 -2", "leave under"}));
}

// Control "a" is at index 0 and the greyed "b" at index 1.
TEST_F(DispatchTest, MouseOverAndLeaveOnlyWhileEnabled) {
  Add("a", {0, 0, 50, 50});
  RecControl* b = Add("b", {60, 0, 100, 50});
  b->grayed = true;
  Bind();
  MouseKeys none;
  EXPECT_FALSE(g->DispatchMouseOver(10, 10, none));
  EXPECT_TRUE(events.empty());
  g->mouseOverEnabled = true;
  EXPECT_TRUE(g->DispatchMouseOver(10, 10, none));
  EXPECT_TRUE(g->DispatchMouseOver(70, 10, none)) << "greyed without hoverWhenGrayed: nothing changes";
  EXPECT_EQ(g->hoverIndex, 0);
  b->hoverWhenGrayed = true;
  EXPECT_TRUE(g->DispatchMouseOver(70, 10, none));
  EXPECT_EQ(g->hoverIndex, 1);
  g->DispatchMouseLeave();
  EXPECT_EQ(g->hoverIndex, -1);
  // The new hover is told before the old one leaves ("over b", then "leave a"). DispatchMouseLeave
  // then tells every control in list order, "a" and "b" alike, and clears hoverIndex.
  EXPECT_EQ(events, (Events{"over a 10 10", "over b 70 10", "leave a", "leave a", "leave b"}));
}

// The background covers the whole editor, but it is neither told of the key nor able to claim it.
TEST_F(DispatchTest, KeysGoToTheControlUnderThePointerNeverTheBackground) {
  Add("background", {0, 0, 200, 100});
  RecControl* knob = Add("knob", {10, 10, 50, 50}, 0);
  Bind();
  EXPECT_FALSE(g->DispatchKey(100, 80, kKeySpace)) << "over the background";
  EXPECT_FALSE(g->DispatchKey(20, 20, kKeyA));
  knob->handlesKeys = true;
  EXPECT_TRUE(g->DispatchKey(20, 20, kKeyUp));
  // The knob hears both keys, the first while handlesKeys was false. The return value follows
  // handlesKeys, and the recorded key values are the integer codes.
  EXPECT_EQ(events, (Events{"key knob 20 20 15", "key knob 20 20 1"}));
}

// Parameter 2's texts carry the values 10, 20 and 30. A menuAnswer of 2 picks the third label by
// position, so the parameter ends at 30.
TEST_F(DispatchTest, TheValueMenuListsTextsByPositionAndAppliesTheChosenValue) {
  auto* c = new Knob(&plug, {0, 0, 40, 40}, 2);
  g->AddControl(c);
  Bind();
  PixelRect rect = c->drawRect;
  g->menuAnswer = 2;
  g->PromptForParamValue(c, plug.ParameterAt(2), &rect);
  EXPECT_EQ(g->menuLabels, (Events{"Clean", "Warm", "Hot"}));
  ASSERT_EQ(plug.pushes.size(), 1u);
  EXPECT_NEAR(plug.pushes[0].value, plug.ParameterAt(2)->NormalizeValue(30), 1e-12);
  EXPECT_NEAR(plug.ParameterAt(2)->Value(), 30.0, 1e-9);
}

// One self-removal scenario: the event that triggers removal, the gesture that drives the editor,
// and the expected control events, host log and undo-step count.
struct SelfRemovalCase {
  const char* removeOn;  // the event
  void (*gesture)(IGraphicsHeadless& g, MouseKeys& keys);
  Events events;
  Events hostCalls;
  int undoSteps;
};

// Lets gtest print a case by its event name.
void PrintTo(const SelfRemovalCase& c, std::ostream* out) { *out << c.removeOn; }

class SelfRemovalTest : public DispatchTest, public ::testing::WithParamInterface<SelfRemovalCase> {};

// "self" (bound to parameter 0) lies over "below" and beside "after"; it removes itself in one
// handler. Whatever the gesture does next goes to the controls left, and every edit it began ends.
TEST_P(SelfRemovalTest, AControlMayRemoveItselfFromItsOwnHandler) {
  const SelfRemovalCase& c = GetParam();
  // The controls are "below" (index 0), "self" (index 1, bound to parameter 0) and "after" (index
  // 2). Only "self" removes itself.
  Add("below", {0, 0, 100, 50});
  g->AddControl(new SelfRemover(&plug, *g, "self", {0, 0, 50, 50}, 0, &events, c.removeOn));
  Add("after", {60, 0, 100, 50});
  Bind();
  g->mouseOverEnabled = true;
  c.gesture(*g, left);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(plug.log, c.hostCalls);
  EXPECT_EQ(RecordedSteps(history), c.undoSteps);
  // Only "self" is gone.
  ASSERT_EQ(g->ControlCount(), 2);
  EXPECT_EQ(g->OpenEditParam(), -1);
  EXPECT_EQ(g->captureIndex, -1);
  // No open edit, capture or hover may point at the removed control afterwards.
  EXPECT_EQ(g->hoverIndex, -1);
  // The list closed up behind it: the pointer now finds what was beneath.
  events.clear();
  g->DispatchMousePress(10, 10, left);
  g->DispatchMouseRelease(10, 10, left);
  EXPECT_EQ(events, (Events{"press below 10 10", "release below 10 10"}));
}

const SelfRemovalCase kSelfRemovalCases[] = {
    {"release",
     [](IGraphicsHeadless& g, MouseKeys& k) {
       g.DispatchMousePress(10, 10, k);
       g.DispatchMouseRelease(10, 10, k);
     },
     {"press self 10 10", "release self 10 10"}, {"begin 0", "end 0"}, 1},
    {"press",
     [](IGraphicsHeadless& g, MouseKeys& k) {
       // "self" deletes itself on the press. The drag is heard by no control, and the release at
       // (12, 12) goes to "below". The edit begun on the press is still ended.
       g.DispatchMousePress(10, 10, k);
       g.DispatchMouseDrag(12, 12, k);
       g.DispatchMouseRelease(12, 12, k);
     },
     {"press self 10 10", "release below 12 12"}, {"begin 0", "end 0"}, 0},
    {"drag",
     [](IGraphicsHeadless& g, MouseKeys& k) {
       // The first drag reaches "self", which then removes itself. The second drag is heard by no
       // control.
       g.DispatchMousePress(10, 10, k);
       g.DispatchMouseDrag(12, 15, k);
       g.DispatchMouseDrag(14, 20, k);
       g.DispatchMouseRelease(14, 20, k);
     },
     {"press self 10 10", "drag self 12 15 2 5", "release below 14 20"}, {"begin 0", "end 0"}, 0},
    {"double",
     [](IGraphicsHeadless& g, MouseKeys& k) {
       // The double-click's reset edit is bracketed before "self" goes, and the release reaches
       // "below".
       g.DispatchDoubleClick(10, 10, k);
       g.DispatchMouseRelease(10, 10, k);
     },
     {"double self 10 10", "release below 10 10"}, {"begin 0", "end 0"}, 1},
    {"wheel", [](IGraphicsHeadless& g, MouseKeys& k) { g.DispatchWheel(10, 10, k, 1); },
     {"wheel self 10 10 1"}, {}, 0},
    {"key", [](IGraphicsHeadless& g, MouseKeys&) { g.DispatchKey(10, 10, kKeyUp); },
     {"key self 10 10 1"}, {}, 0},
    // The pointer came from "after": it is told it was left even though the new hover is gone.
    {"over",
     [](IGraphicsHeadless& g, MouseKeys& k) {
       g.DispatchMouseOver(70, 10, k);
       g.DispatchMouseOver(10, 10, k);
     },
     {"over after 70 10", "over self 10 10", "leave after"}, {}, 0},
    // Every control is told, the one after the removed one too.
    {"leave",
     [](IGraphicsHeadless& g, MouseKeys& k) {
       g.DispatchMouseOver(10, 10, k);
       g.DispatchMouseLeave();
     },
     {"over self 10 10", "leave below", "leave self", "leave after"}, {}, 0},
};

// Each instance is named after its removeOn string, for example
// EachHandler/SelfRemovalTest.AControlMayRemoveItselfFromItsOwnHandler/release.
INSTANTIATE_TEST_SUITE_P(EachHandler, SelfRemovalTest, ::testing::ValuesIn(kSelfRemovalCases),
                         [](const ::testing::TestParamInfo<SelfRemovalCase>& info) { return info.param.removeOn; });

// A bound pass-through overlay releases itself and then the knobs beneath; whichever of them
// removes itself there, the others still get the release and the edit ends once.
TEST(PassThroughDispatchTest, ControlsRemovingThemselvesOnItsReleaseLeaveTheOthersTheirRelease) {
  MouseKeys left{true};
  // A new plug and editor are built for each case, since one control deletes itself. Whichever
  // control is named by `who` removes itself on its release.
  for (const char* who : {"overlay", "k1"}) {
    SCOPED_TRACE(who);
    EditPlug casePlug;
    auto* editor = new IGraphicsHeadless(&casePlug, 200, 100);
    Events got;
    auto add = [&](const char* name, PixelRect r, int param) -> RecControl* {
      RecControl* c = std::string(who) == name
                          ? new SelfRemover(&casePlug, *editor, name, r, param, &got, "release")
                          : new RecControl(&casePlug, name, r, param, &got);
      editor->AddControl(c);
      return c;
    };
    add("k1", {0, 0, 50, 50}, 0);
    add("k2", {20, 20, 80, 80}, 4);
    // The overlay is added last, so it is topmost. It is bound to parameter 3 and passes its
    // events through.
    add("overlay", {0, 0, 100, 100}, 3)->passThroughMouse = true;
    casePlug.BindGraphics(editor);
    editor->DispatchMousePress(30, 30, left);
    editor->DispatchMouseRelease(30, 30, left);
    EXPECT_EQ(got, (Events{"press k1 30 30", "press k2 30 30", "release overlay 30 30", "release k1 30 30",
                           "release k2 30 30"}));
    EXPECT_EQ(casePlug.log, (Events{"begin 3", "end 3"}));
    // The removed control is either the overlay or k1, leaving two.
    EXPECT_EQ(editor->ControlCount(), 2);
  }
}

class AaxDispatchTest : public DispatchTest {
protected:
  AaxDispatchTest() : DispatchTest(kFormatAAX) {}
};

// Reports hostModifiers as the host's modifier bits and records each question as "id modifiers".
// It answers with `answer`.
struct FakeContainer : IHostViewContainer {
  uint32_t GetModifiers() override { return hostModifiers; }
  int HandleParameterMouseDown(const char* id, uint32_t modifiers) override {
    asked.push_back(std::string(id) + " " + std::to_string(modifiers));
    return answer;
  }
  uint32_t hostModifiers = 0;
  int answer = 1;
  std::vector<std::string> asked;
};

// The knob is bound to parameter 2, and the container is asked about it as id "3".
TEST_F(AaxDispatchTest, TheViewContainerIsAskedFirstAndMayTakeThePress) {
  Add("knob", {0, 0, 50, 50}, 2);
  Add("label", {60, 0, 100, 50});
  Bind();
  FakeContainer host;
  g->hostViewContainer = &host;
  host.hostModifiers = 2;
  MouseKeys keys{false, true, true, false, true};  // right with shift and alt
  g->DispatchMousePress(10, 10, keys);
  g->DispatchMouseRelease(10, 10, keys);
  EXPECT_EQ(host.asked, (Events{"3 23"}));  // shift 1 | alt 4 | host 2 | right 16
  EXPECT_EQ(events, (Events{"press knob 10 10", "release knob 10 10"})) << "AAX right clicks reach the control";
  // With an answer of 1 the press proceeds as usual: the control gets it and the edit is
  // bracketed.
  EXPECT_EQ(plug.log, (Events{"begin 2", "end 2"}));

  host.answer = 0;
  events.clear();
  plug.log.clear();
  g->DispatchMousePress(10, 10, left);
  // With an answer of 0 the host takes the press: the knob still holds the capture but hears no
  // press.
  EXPECT_EQ(g->captureIndex, 0);
  g->DispatchMouseRelease(10, 10, left);
  g->DispatchMousePress(70, 10, left);  // unbound: the host is not asked
  // The unbound label did not add a question, leaving the two from the knob.
  EXPECT_EQ(host.asked.size(), 2u);
  EXPECT_EQ(events, (Events{"release knob 10 10", "press label 70 10"}));
  EXPECT_TRUE(plug.log.empty()) << "the host took the press: no edit to end";
}

} // namespace
} // namespace editortest
