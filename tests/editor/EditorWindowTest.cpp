/*
 * Tests for the IGraphicsWin editor window, run on the headless back end through the WindowTest
 * fixture. Each test calls Make to build a plug whose editor is 200 x 150 on a grey panel, adds
 * controls, then calls Open to bind the editor and create its window inside the host window. It
 * then drives simulated mouse, wheel, key and timer input, and queues dialog answers through
 * DefaultResponder. The checks cover the plug's begin/end log and pushed values, undo steps,
 * framebuffer pixels, capture, focus and window classes. Table and loop tests reset the plug, and
 * where used the responder, at the end of each case so the next Make starts from nothing.
 */
#include "WindowFixture.h"
#include "framework/graphics/IKnobControl.h"

#include <gtest/gtest.h>

namespace editortest {
namespace {

using Events = std::vector<std::string>;
using os::DefaultResponder;
using os::TextEntryAnswer;
using os::TextEntryEnding;

// Knob whose Draw fills its drawRect with red at an alpha of 255 times its value, truncated, so a
// value of 0.5 draws with alpha 127.
class RedKnob : public IKnobControl {
public:
  RedKnob(IPlugBase* plug, PixelRect r, int param) : IKnobControl(plug, r, param) {}
  bool Draw(IGraphics& g) override { return g.FillRectangle({255, 0, 0, static_cast<int>(255 * value)}, drawRect); }
};

// A knob at (20, 20)-(60, 60) that prompts for its value, added to the editor.
RedKnob* AddPromptingKnob(IGraphicsWin& g, IPlugBase* plug, int param) {
  auto* knob = new RedKnob(plug, {20, 20, 60, 60}, param);
  // The entry and menu tests rely on this knob prompting, so the flag is cleared before the
  // control goes in.
  knob->promptDisabled = false;
  g.AddControl(knob);
  return knob;
}

TEST_F(WindowTest, PressDragReleaseOnAKnobIsOneEditWithOneUndoStep) {
  Make();
  // The knob is 100 pixels tall, but the push values below show a fixed 1/400 of the range per
  // pixel of vertical travel.
  auto* knob = new RedKnob(plug.get(), {20, 20, 60, 120}, 0);
  g->AddControl(knob);
  Open();
  const double start = knob->value;
  MoveTo(40, 60);
  Button(true);
  MoveTo(40, 40);
  // A 460-pixel horizontal move changes nothing, because only the vertical travel counts.
  MoveTo(500, -30);  // far outside the editor: the knob keeps the mouse
  Button(false);
  // Two moves give two pushes but only one begin/end pair around the whole gesture.
  EXPECT_EQ(plug->log, (Events{"begin 0", "end 0"}));
  ASSERT_EQ(plug->pushes.size(), 2u);
  // From y 60 to 40 is 20 pixels up, and 20 / 400 = 0.05.
  EXPECT_NEAR(plug->pushes[0].value, start + 0.05, 1e-12);
  // From y 40 to -30 is 70 more pixels up, so 70 / 400 = 0.175 is added, for a total of start +
  // 0.225.
  EXPECT_NEAR(plug->pushes[1].value, start + 0.05 + 70.0 / 400.0, 1e-12);
  // Both pushes fall into one undo step because they lie between one begin and its end.
  EXPECT_EQ(RecordedSteps(history), 1);
  EXPECT_EQ(os::GetCapture(), os::WindowHandle::None);
}

TEST_F(WindowTest, ClosingTheEditorInTheMiddleOfADragEndsThatEdit) {
  Make();
  auto* knob = new RedKnob(plug.get(), {20, 20, 60, 120}, 0);
  g->AddControl(knob);
  Open();
  MoveTo(40, 60);
  Button(true);
  MoveTo(40, 40);
  // WM_CLOSE arrives while the button is still held, so closing alone has to end the open edit.
  os::SendMessage(editor, os::WM_CLOSE, 0, 0);  // the button never comes up in this window
  EXPECT_EQ(plug->log, (Events{"begin 0", "end 0"}));
  EXPECT_EQ(RecordedSteps(history), 1) << "the drag so far can be undone";
  EXPECT_EQ(g->captureIndex, -1);
  Button(false);
  // A later release, with no window left, adds no second end.
  EXPECT_EQ(plug->log.size(), 2u);
}

TEST_F(WindowTest, AButtonThatRemovesItselfOnReleaseEndsItsClickCleanly) {
  Make();
  // The control removes itself during its own release, while the editor is still handling that
  // click.
  g->AddControl(new SelfRemover(plug.get(), *g, "button", {10, 10, 40, 30}, 0, &events, "release"));
  Open();
  MoveTo(20, 20);
  Button(true);
  Button(false);
  EXPECT_EQ(events, (Events{"press button 20 20", "release button 20 20"}));
  EXPECT_EQ(plug->log, (Events{"begin 0", "end 0"}));
  EXPECT_EQ(RecordedSteps(history), 1);
  // Only the background panel added by Make is left.
  EXPECT_EQ(g->ControlCount(), 1) << "the background is left";
  EXPECT_EQ(os::GetCapture(), os::WindowHandle::None);
  // The editor goes on: the next click reaches the background, the tick repaints.
  Button(true);
  Button(false);
  Tick();
  // The later click lands on the background and the tick repaints without touching the removed
  // control, so neither the event list nor the plug log grows.
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(plug->log.size(), 2u);
}

TEST_F(WindowTest, TheTimerFollowsTheFrameRate) {
  // The interval is 1000 / rate truncated: 50 gives 20, 120 gives 8 (from 8.33) and 30 gives 33. A
  // rate of 0 also gives 8.
  for (const auto& [rate, ms] : {std::pair{50, 20}, std::pair{120, 8}, std::pair{30, 33}, std::pair{0, 8}}) {
    SCOPED_TRACE(rate);
    Make(kFormatVST3, rate);
    Open();
    EXPECT_EQ(os::GetTimerInterval(editor, IGraphicsWin::kTimerId), ms);
    // Resetting the plug closes this editor before the next Make builds another.
    plug.reset();
  }
}

// The dirty union of a {10,10,20,20} and b {30,5,40,15} is {10,5,40,20}.
TEST_F(WindowTest, OnlyTheDirtyUnionIsRepaintedAndOnlyOnTheTick) {
  Make();
  RecControl* a = Add("a", {10, 10, 20, 20});
  RecControl* b = Add("b", {30, 5, 40, 15});
  Open();
  ASSERT_EQ(Pixel(12, 12), a->colour.Packed()) << "the window opens fully painted";
  const uint32_t background = Pixel(100, 100);
  // Stale pixels on the surface outside the union must not reach the window.
  g->FillRectangle({255, 0, 255, 0}, {0, 0, 200, 150});
  a->colour = {255, 0, 0, 255};
  b->colour = {255, 255, 255, 0};
  a->MarkDirty(false);
  b->MarkDirty(false);
  // At the default 50 frames per second the timer interval is 20 ms, so after 19 ms the timer is
  // not yet due and the window still shows a's old colour.
  WindowNow() += 19;
  os::FireDueTimers();
  EXPECT_EQ(Pixel(12, 12), (ArgbColour{255, 200, 40, 40}.Packed())) << "nothing before the tick";
  // Snapshot taken before the tick; every pixel outside the union must still equal it afterwards.
  const std::vector<uint32_t> before = os::GetWindowFramebuffer(editor)->pixels;
  // The twentieth millisecond makes the timer due.
  WindowNow() += 1;
  os::FireDueTimers();
  const os::Rect onion{10, 5, 40, 20};
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      if (!onion.Contains(x, y)) {
        ASSERT_EQ(Pixel(x, y), before[static_cast<size_t>(y * 200 + x)]) << x << "," << y;
      }
  EXPECT_EQ(Pixel(12, 12), a->colour.Packed());
  EXPECT_EQ(Pixel(35, 10), b->colour.Packed());
  // (25, 18) lies inside the union but in neither control, so the redraw there shows Make's grey
  // panel.
  EXPECT_EQ(Pixel(25, 18), (ArgbColour{255, 60, 60, 60}.Packed())) << "background inside the union is redrawn";
  // (100, 100) and (45, 10) are outside the union, so they keep the pixels read before the surface
  // was painted over.
  EXPECT_EQ(Pixel(100, 100), background) << "outside the union the window keeps its pixels";
  EXPECT_EQ(Pixel(45, 10), background);
  EXPECT_FALSE(a->dirty);
}

TEST_F(WindowTest, WheelDeltasBecomeWholeNotchesAtEditorCoordinates) {
  Make();
  Add("k", {0, 0, 200, 150});
  Open();
  MoveTo(30, 40);
  // Each wheel message is reported on its own, as its delta divided by 120 and truncated toward
  // zero: 240 gives 2, -120 gives -1, and a half notch of 60 or -60 gives 0.
  for (const int delta : {240, -120, 60, -60}) os::SimulateWheel(delta);
  os::PumpMessages();
  // The pointer at host (130, 90) is reported at editor (30, 40), with the host offset of (100,
  // 50) removed.
  EXPECT_EQ(events, (Events{"wheel k 30 40 2", "wheel k 30 40 -1", "wheel k 30 40 0", "wheel k 30 40 0"}));
}

TEST_F(WindowTest, DoubleClicksNeedTheWindowClassToAskForThem) {
  Make();
  auto* knob = new RedKnob(plug.get(), {0, 0, 50, 50}, 4);
  g->AddControl(knob);
  Open();
  knob->value = 0.9;
  MoveTo(10, 10);
  // SimulateMouseButton is used directly because the Button helper moves the clock 600 ms after
  // each call, which would stop the two clicks from pairing.
  os::SimulateMouseButton(os::MouseButton::Left, true);
  os::SimulateMouseButton(os::MouseButton::Left, false);
  os::SimulateMouseButton(os::MouseButton::Left, true);  // quick second press: a double-click
  os::SimulateMouseButton(os::MouseButton::Left, false);
  os::PumpMessages();
  EXPECT_NEAR(knob->value, 0.1, 1e-12) << "reset to the default";
  // Each click of the pair is its own begin/end edit, and the double-click reset happens inside
  // the second one.
  EXPECT_EQ(plug->log, (Events{"begin 4", "end 4", "begin 4", "end 4"}));
}

TEST_F(WindowTest, AnIntegerEntryFiltersTypingAndCommitsOnEnterAtTheNextTick) {
  Make();
  auto* knob = AddPromptingKnob(*g, plug.get(), 3);
  Open();
  // The answer is queued before the prompt, and the box consumes it on the next message pump.
  DefaultResponder().QueueTextEntry(TextEntryAnswer{"-1a.2x", TextEntryEnding::Enter});
  knob->PromptForValue();
  ASSERT_NE(g->entryBox, os::WindowHandle::None);
  EXPECT_EQ(os::GetFocus(), g->entryBox);
  EXPECT_EQ(g->entryState, IGraphicsWin::kEntryEditing);
  const auto& asked = DefaultResponder().textEntries.at(0).request;
  EXPECT_EQ(asked.initialText, "0");
  // The knob spans x 20 to 60 with its centre at y 40. A 40 x 16 box centred there covers
  // {20,32,60,48}, and one pixel larger on the right and bottom gives {20,32,61,49}.
  EXPECT_EQ(asked.rect, (os::Rect{20, 32, 61, 49})) << "40 x 16 centred, one pixel larger";
  os::PumpMessages();
  // Only the digits and the leading minus of "-1a.2x" survive the filter, leaving "-12".
  EXPECT_EQ(os::GetWindowText(g->entryBox), "-12");
  // Enter only moves the box to the commit state; the value is applied on the next timer tick.
  EXPECT_EQ(g->entryState, IGraphicsWin::kEntryCommit);
  EXPECT_TRUE(plug->pushes.empty()) << "nothing before the tick";
  Tick();
  EXPECT_EQ(g->entryBox, os::WindowHandle::None);
  EXPECT_EQ(plug->ParameterAt(3)->Value(), -12.0);
  EXPECT_EQ(plug->log, (Events{"begin 3", "end 3"})) << "the commit is a host edit of its own";
  EXPECT_EQ(RecordedSteps(history), 1);
  // After the commit no edit-class window remains.
  EXPECT_EQ(os::ClassWindowCount(os::kEditClassName), 0);
}

// A preset name or search text entered without a parameter: the whole text the box allows
// reaches the control, not a fixed-size prefix of it.
class NameEntry : public IControl {
public:
  // 100 characters are allowed, well above the 63 checked below, so the test shows that the text
  // is not cut to a shorter prefix.
  NameEntry(IPlugBase* plug, PixelRect r) : IControl(plug, r, -1) { textEntryLength = 100; }
  bool Draw(IGraphics&) override { return true; }
  void AcceptEnteredText(const char* text) override { accepted = text; }
  std::string accepted;
};

TEST_F(WindowTest, ATextEntryWithoutParameterCommitsTheWholeText) {
  Make();
  auto* entry = new NameEntry(plug.get(), {10, 10, 190, 30});
  g->AddControl(entry);
  Open();
  const std::string name = "Warm bus with a long, descriptive preset name for the mix session 2026";
  ASSERT_GT(name.size(), 63u);
  DefaultResponder().QueueTextEntry(TextEntryAnswer{name, TextEntryEnding::Enter});
  TextStyle style;
  // Passing no parameter sends the text to the control's AcceptEnteredText instead of to a plug
  // parameter.
  g->OpenTextEntry(entry, style, entry->drawRect, "", nullptr);
  os::PumpMessages();
  Tick();
  EXPECT_EQ(entry->accepted, name);
}

TEST_F(WindowTest, AnEntryOpenedByAPressStillLetsThatPressEnd) {
  // The box takes the focus inside the press, so the button comes up while the user types.
  Make(kFormatAAX);
  AddPromptingKnob(*g, plug.get(), 4);
  Open();
  DefaultResponder().QueueTextEntry(TextEntryAnswer{"7", TextEntryEnding::Leave});
  MoveTo(40, 40);
  // A right press on the prompting knob opens the entry box inside the press handler, and the box
  // then holds the focus.
  Button(true, os::MouseButton::Right);
  ASSERT_NE(g->entryBox, os::WindowHandle::None);
  ASSERT_EQ(g->entryState, IGraphicsWin::kEntryEditing);
  Button(false, os::MouseButton::Right);
  EXPECT_EQ(os::GetCapture(), os::WindowHandle::None) << "the editor lets go of the mouse";
  EXPECT_EQ(plug->log, (Events{"begin 4", "end 4"})) << "the press's edit ends with its release";
  // The typed value is applied only on the tick after the box is finished.
  os::SimulateKeyPress(os::VK_RETURN);
  os::PumpMessages();
  Tick();
  EXPECT_EQ(g->entryBox, os::WindowHandle::None);
  EXPECT_EQ(plug->ParameterAt(4)->Value(), 7.0);
  EXPECT_EQ(plug->log, (Events{"begin 4", "end 4", "begin 4", "end 4"})) << "the typed value is an edit of its own";
  // No parameter is left marked as being edited once the box has closed.
  EXPECT_EQ(g->OpenEditParam(), -1);
}

TEST_F(WindowTest, AnEntryWhoseControlWasRemovedIsDroppedNotApplied) {
  // A layout rebuilt from the plug side while the user types: the box must not reach the freed control.
  for (const TextEntryEnding ending : {TextEntryEnding::Enter, TextEntryEnding::Leave}) {
    Make();
    auto* knob = new RedKnob(plug.get(), {20, 20, 60, 60}, 4);
    g->AddControl(knob);
    Open();
    const double before = plug->ParameterAt(4)->Value();
    DefaultResponder().QueueTextEntry(TextEntryAnswer{"7", ending});
    // The box is opened directly for parameter 4 on behalf of the knob, which is removed before
    // the queued answer is pumped.
    g->OpenTextEntry(knob, knob->text, {20, 20, 60, 40}, "", plug->ParameterAt(4));
    g->RemoveControl(knob);
    os::PumpMessages();
    Tick();
    Tick();
    // A Leave ending finishes only once the focus returns to the editor and another tick runs.
    if (ending == TextEntryEnding::Leave) {
      os::SetFocus(editor);
      Tick();
    }
    EXPECT_EQ(g->entryBox, os::WindowHandle::None);
    EXPECT_EQ(plug->ParameterAt(4)->Value(), before);
    // A dropped entry writes no value and also opens no begin/end pair.
    EXPECT_TRUE(plug->log.empty());
    plug.reset();
    DefaultResponder().Reset();
  }
}

TEST_F(WindowTest, EntryEndingsTable) {
  struct Case {
    const char* what;
    int param;
    TextEntryAnswer typed;
    int action;  // 0 nothing more, 1 wheel turn, 2 focus back to the editor, 3 click on the editor
    bool applied;
    double value;
  };
  // Only Enter, or leaving the box for the editor's focus, applies the value. Escape, a wheel
  // turn, or a click on the editor drops it. Parameter 5 stores the negation of what is typed, so
  // "3" becomes -3.0.
  const Case cases[] = {
      {"enter on a double", 4, {"2.5", TextEntryEnding::Enter}, 0, true, 2.5},
      {"escape drops", 4, {"7", TextEntryEnding::Escape}, 0, false, 0},
      {"a wheel turn drops", 4, {"7", TextEntryEnding::Leave}, 1, false, 0},
      {"leaving the box applies", 4, {"7", TextEntryEnding::Leave}, 2, true, 7.0},
      {"a click on the editor drops", 4, {"3", TextEntryEnding::Leave}, 3, false, 0},
      {"negated display", 5, {"3", TextEntryEnding::Enter}, 0, true, -3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make();
    auto* knob = AddPromptingKnob(*g, plug.get(), c.param);
    Open();
    const double before = plug->ParameterAt(c.param)->Value();
    DefaultResponder().QueueTextEntry(c.typed);
    g->OpenTextEntry(knob, knob->text, {20, 20, 60, 40}, "", plug->ParameterAt(c.param));
    os::PumpMessages();
    if (c.action == 1) {
      MoveTo(150, 100);
      os::SimulateWheel(120);
      os::PumpMessages();
    } else if (c.action == 2) {
      os::SetFocus(editor);
    } else if (c.action == 3) {
      // While the box still has the focus a tick leaves it open, so the click that follows is what
      // ends the entry.
      Tick();  // nothing happens while the box has the focus
      EXPECT_EQ(g->entryState, IGraphicsWin::kEntryEditing);
      MoveTo(150, 100);
      Button(true);
      Button(false);
    }
    Tick();
    EXPECT_EQ(g->entryBox, os::WindowHandle::None);
    // A dropped case must leave the value read before the box opened.
    EXPECT_EQ(plug->ParameterAt(c.param)->Value(), c.applied ? c.value : before);
    plug.reset();
    DefaultResponder().Reset();
  }
}

TEST_F(WindowTest, AMenuChoiceReturnsItsSubmenuAndPosition) {
  Make();
  Open();
  ChoiceMenu sub;
  sub.AddTextItem("Tape");
  sub.AddTextItem("Tube");
  ChoiceMenu menu;
  menu.AddTextItem("Clean");
  menu.AddSeparator();
  menu.AppendSubmenu("Colour", &sub);
  // A capture is set by hand to show that opening the menu clears it.
  g->captureIndex = 0;
  DefaultResponder().QueueMenuChoice(os::MenuChoice{{"Colour", "Tube"}, {}});
  ChoiceMenu* chosen = g->ShowPopupMenu(menu, {10, 20, 50, 30});
  EXPECT_EQ(chosen, &sub);
  EXPECT_EQ(sub.chosenIndex, 1);
  EXPECT_EQ(g->captureIndex, -1) << "the menu takes the mouse";
  const auto& request = DefaultResponder().menus.at(0).request;
  // The menu opens at the rect's left and bottom edges, moved into screen space by the host
  // offset: (100 + 10, 50 + 30).
  EXPECT_EQ(request.screen, (os::Point{kHostX + 10, kHostY + 30}));
  ASSERT_EQ(request.items.size(), 3u);
  EXPECT_EQ(request.items[2].submenu.at(1).id, 4u);  // 3 items of the top menu, then the submenu

  // An empty MenuChoice stands for a dismissed menu, which ShowPopupMenu reports as nullptr.
  DefaultResponder().QueueMenuChoice(os::MenuChoice{});
  EXPECT_EQ(g->ShowPopupMenu(menu, {10, 20, 50, 30}), nullptr) << "dismissed";
}

TEST_F(WindowTest, ABoolValueMenuTicksTheCurrentTextAndAppliesTheChoice) {
  Make();
  auto* knob = AddPromptingKnob(*g, plug.get(), 1);
  Open();
  // For parameter 1 the prompt is a two-item menu, so the queued label picks the new value.
  DefaultResponder().QueueMenuChoice("on");
  knob->PromptForValue();
  const auto& items = DefaultResponder().menus.at(0).request.items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].label, "off");
  // The item that matches the current text, "off", carries the check mark, and the other item does
  // not.
  EXPECT_EQ(items[0].flags & os::MF_CHECKED, os::MF_CHECKED);
  EXPECT_EQ(items[1].flags & os::MF_CHECKED, 0u);
  EXPECT_EQ(plug->ParameterAt(1)->Value(), 1.0);
}

TEST_F(WindowTest, TwoEditorsShareOneWindowClass) {
  Make();
  Open();
  auto second = std::make_unique<EditPlug>();
  auto* g2 = new IGraphicsWin(second.get(), 100, 100);
  second->BindGraphics(g2);
  ASSERT_NE(g2->CreateEditorWindow(ToVoid(host)), nullptr);
  // The second editor reuses the class already registered, so there is one registration while two
  // windows are open.
  EXPECT_EQ(os::ClassRegistrationCount(IGraphicsWin::kWindowClassName), 1);
  EXPECT_EQ(IGraphicsWin::OpenCount(), 2);
  g->DestroyEditorWindow();
  // The class stays registered while any editor window is still open.
  EXPECT_TRUE(os::IsClassRegistered(IGraphicsWin::kWindowClassName));
  os::SendMessage(static_cast<os::WindowHandle>(reinterpret_cast<uintptr_t>(g2->GetNativeWindow())), os::WM_CLOSE, 0,
                  0);
  EXPECT_FALSE(g2->HasWindow());
  // Closing the last window unregisters the class and brings the open count to zero.
  EXPECT_FALSE(os::IsClassRegistered(IGraphicsWin::kWindowClassName));
  EXPECT_EQ(IGraphicsWin::OpenCount(), 0);
}

TEST_F(WindowTest, ReopeningInANewParentKeepsOffsetAndSize) {
  Make();
  Open();
  // Moves and resizes the editor inside the host, to offset (7, 9) and size 220 x 160.
  os::SetWindowPos(editor, 7, 9, 220, 160, 0);
  const auto other = os::CreateWindowEx(0, "QuillTestHost", "other", os::WS_VISIBLE, 300, 200, 640, 480,
                                        os::WindowHandle::None, 0, nullptr, nullptr);
  const auto moved = static_cast<os::WindowHandle>(reinterpret_cast<uintptr_t>(g->CreateEditorWindow(ToVoid(other))));
  ASSERT_NE(moved, os::WindowHandle::None);
  EXPECT_FALSE(os::IsWindow(editor));
  os::Rect r;
  os::GetWindowRect(moved, r);
  // The new parent sits at (300, 200). Keeping the offset and size gives {307,209,527,369}, and
  // the old window is destroyed.
  EXPECT_EQ(r, (os::Rect{307, 209, 527, 369}));
  EXPECT_EQ(os::GetParent(moved), other);
  EXPECT_EQ(IGraphicsWin::OpenCount(), 1);
}

TEST_F(WindowTest, ReopeningAfterTheHostDestroyedTheOldParentOpensAtFullSize) {
  Make();
  Open();
  // The child is destroyed along with its host, so no saved offset or size survives.
  os::DestroyWindow(host);  // the host tore its window down (and our child) before telling us
  const auto other = os::CreateWindowEx(0, "QuillTestHost", "other", os::WS_VISIBLE, 300, 200, 640, 480,
                                        os::WindowHandle::None, 0, nullptr, nullptr);
  const auto reopened =
      static_cast<os::WindowHandle>(reinterpret_cast<uintptr_t>(g->CreateEditorWindow(ToVoid(other))));
  ASSERT_NE(reopened, os::WindowHandle::None);
  os::Rect r;
  os::GetWindowRect(reopened, r);
  // Opens at the new parent's origin with Make's 200 x 150.
  EXPECT_EQ(r, (os::Rect{300, 200, 500, 350}));
  EXPECT_EQ(IGraphicsWin::OpenCount(), 1);
  g->DestroyEditorWindow();
  EXPECT_FALSE(os::IsClassRegistered(IGraphicsWin::kWindowClassName));
}

TEST_F(WindowTest, UnhandledKeysGoToTheHostsTopWindowOnce) {
  Make();
  RecControl* knob = Add("knob", {20, 20, 60, 60}, 0);
  Open();
  MoveTo(30, 30);
  os::SetFocus(editor);
  // 'K' maps to code 25 (15 for 'A' plus 10), as KeyMappingTable shows. It reaches the control and
  // is also forwarded to the host as a keydown/keyup pair.
  os::SimulateKeyPress('K');
  os::PumpMessages();
  ASSERT_EQ(HostLog().size(), 2u);
  EXPECT_EQ(HostLog()[0].message, os::WM_KEYDOWN);
  EXPECT_EQ(HostLog()[0].wParam, static_cast<os::WParam>('K'));
  EXPECT_EQ(HostLog()[1].message, os::WM_KEYUP);
  EXPECT_EQ(events, (Events{"key knob 30 30 25"}));
  // A key the control takes stays in the editor; unmapped keys go straight on.
  knob->handlesKeys = true;
  HostLog().clear();
  os::SimulateKeyPress(os::VK_UP);
  os::SimulateKeyPress(os::VK_TAB);
  os::PumpMessages();
  // VK_UP is handled by the control, so only its keyup reaches the host. VK_TAB maps to -1 and
  // passes both its keydown and keyup on, which makes three messages.
  ASSERT_EQ(HostLog().size(), 3u);
  EXPECT_EQ(HostLog()[0].message, os::WM_KEYUP);
  EXPECT_EQ(HostLog()[1].wParam, os::VK_TAB);
}

TEST_F(WindowTest, KeyMappingTable) {
  struct Case {
    os::WParam key;
    int code;
  };
  // Space is 0 and the arrows are 1 to 4. The digits are 5 to 14 and the letters are 15 to 40 in
  // either case. Any other key gives -1.
  const Case cases[] = {{os::VK_SPACE, 0}, {os::VK_UP, 1}, {os::VK_DOWN, 2}, {os::VK_LEFT, 3}, {os::VK_RIGHT, 4},
                        {'0', 5},          {'9', 14},      {'A', 15},        {'Z', 40},        {'a', 15},
                        {'z', 40},         {os::VK_TAB, -1}, {os::VK_RETURN, -1}, {'[', -1}};
  for (const Case& c : cases) EXPECT_EQ(IGraphicsWin::MapVirtualKey(c.key), c.code) << c.key;
}

TEST_F(WindowTest, FileDialogFilterAndFolders) {
  Make();
  Open();
  auto& responder = DefaultResponder();
  GrowString file("preset"), folder("/tmp");
  responder.QueueFile(std::nullopt);
  // A space-separated extension list becomes a single filter that joins the patterns with ';'. The
  // first extension becomes the default, and action 0 asks for an open dialog.
  g->ChooseFile(file, 0, folder, "fxp fxb");
  ASSERT_EQ(responder.files.size(), 1u);
  const auto& request = responder.files[0].request;
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0], (os::FileFilter{"*.fxp;*.fxb", "*.fxp;*.fxb"}));
  EXPECT_EQ(request.defaultExtension, "fxp");
  EXPECT_EQ(request.initialFile, "preset");
  EXPECT_EQ(request.initialFolder, "/tmp");
  EXPECT_FALSE(request.save);
  // Cancelling empties the file string.
  EXPECT_STREQ(file.Get(), "") << "cancelled";

  responder.QueueFile(std::string("/tmp/new.fxp"));
  g->ChooseFile(file, 1, folder, "fxp");
  EXPECT_TRUE(responder.files[1].request.save);
  EXPECT_STREQ(file.Get(), "/tmp/new.fxp");
  // After a save choice, the folder takes the chosen path's directory with a trailing '/'.
  EXPECT_STREQ(folder.Get(), "/tmp/");
}

TEST_F(WindowTest, WebPagesAskFirstAndReportBeingOffline) {
  Make();
  Open();
  auto& responder = DefaultResponder();
  responder.QueueMessageBoxAnswer(os::IDNO);
  // Declining the question stops before any shell request.
  EXPECT_FALSE(g->OpenWebPage("https://example.org", "Help", "Open the manual?", "Offline"));
  EXPECT_EQ(responder.messageBoxes.size(), 1u);
  EXPECT_TRUE(responder.shell.empty());

  responder.QueueConnected(false);
  // With no question asked, being offline shows the offline text in a second message box.
  EXPECT_FALSE(g->OpenWebPage("https://example.org", "Help", nullptr, "You are offline"));
  ASSERT_EQ(responder.messageBoxes.size(), 2u);
  EXPECT_EQ(responder.messageBoxes[1].request.text, "You are offline");
  EXPECT_TRUE(responder.shell.empty());

  // With nothing queued, the page opens through the shell.
  EXPECT_TRUE(g->OpenWebPage("https://example.org", "Help", nullptr, nullptr));
  ASSERT_EQ(responder.shell.size(), 1u);
  EXPECT_EQ(responder.shell[0].request.target, "https://example.org");
}

TEST_F(WindowTest, TheColourDialogKeepsCustomColoursAndItsPrompt) {
  Make();
  Open();
  auto& responder = DefaultResponder();
  std::array<uint32_t, 16> custom{};
  custom[3] = os::Rgb(1, 2, 3);
  responder.QueueColour(os::ColourAnswer{os::Rgb(10, 20, 30), custom});
  ArgbColour colour{128, 200, 100, 50};
  ASSERT_TRUE(g->ChooseColour(colour, "Meter colour"));
  // The dialog only deals with RGB, so the chosen colour keeps the original alpha of 128.
  EXPECT_EQ(colour, (ArgbColour{128, 10, 20, 30}));
  EXPECT_EQ(responder.colours[0].request.initial, os::Rgb(200, 100, 50));
  EXPECT_EQ(responder.colours[0].request.title, "Meter colour");
  // With no answer queued the dialog reports a cancel. The custom colours returned by the first
  // dialog are passed into the second one.
  EXPECT_FALSE(g->ChooseColour(colour, nullptr)) << "cancelled";
  EXPECT_EQ(responder.colours[1].request.customColours, custom);
}

TEST_F(WindowTest, MessageBoxesBelongToTheHostsTopWindow) {
  Make();
  Open();
  DefaultResponder().QueueMessageBoxAnswer(os::IDYES);
  EXPECT_EQ(g->ShowMessageBox("Replace?", "Presets", os::MB_YESNO), os::IDYES);
  // The owner is the host window the editor was opened in, and the host's class name is recorded.
  EXPECT_EQ(DefaultResponder().messageBoxes.at(0).request.owner, host);
  EXPECT_STREQ(g->hostClassName.Get(), "QuillTestHost");
}

TEST_F(WindowTest, ResizingGrowsWhatEachFormatExpects) {
  struct Case {
    PluginFormat format;
    bool editorGrows, parentsGrow;
  };
  const Case cases[] = {{kFormatVST, true, true}, {kFormatVST3, true, false}, {kFormatAAX, false, true},
                        {kFormatRTAS, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const auto top = os::CreateWindowEx(0, "QuillTestHost", "top", os::WS_VISIBLE, 0, 0, 400, 300,
                                        os::WindowHandle::None, 0, nullptr, nullptr);
    const auto frame = os::CreateWindowEx(0, "QuillTestHost", "frame", os::WS_CHILD | os::WS_VISIBLE, 5, 5, 300, 200,
                                          top, 0, nullptr, nullptr);
    Make(c.format);
    // The graphics are bound by hand because this editor opens inside the frame rather than
    // through Open.
    plug->BindGraphics(g);
    const auto w = static_cast<os::WindowHandle>(reinterpret_cast<uintptr_t>(g->CreateEditorWindow(ToVoid(frame))));
    ASSERT_NE(w, os::WindowHandle::None);
    // The size grows by 30 x 20 over Make's 200 x 150; formats that resize their parents add the
    // same amount to the frame and to the top window.
    g->Resize(230, 170);
    // If the repeat were applied again, the parents would grow a second time to 360 x 240 and 460
    // x 340.
    g->Resize(230, 170);  // the same size again: nothing
    auto size = [](os::WindowHandle h) {
      os::Rect r;
      os::GetWindowRect(h, r);
      return std::pair{r.Width(), r.Height()};
    };
    EXPECT_EQ(size(w), c.editorGrows ? std::pair(230, 170) : std::pair(200, 150));
    EXPECT_EQ(size(frame), c.parentsGrow ? std::pair(330, 220) : std::pair(300, 200));
    EXPECT_EQ(size(top), c.parentsGrow ? std::pair(430, 320) : std::pair(400, 300));
    // The drawing surface takes the new width in every format, even where the window keeps 200 x
    // 150.
    EXPECT_EQ(g->Surface().Width(), 230);
    plug.reset();
  }
}

TEST_F(WindowTest, AltFollowsTheFormatsIdeaOfWhenItWasHeld) {
  for (const PluginFormat format : {kFormatVST3, kFormatAAX}) {
    SCOPED_TRACE(format);
    Make(format);
    Add("c", {0, 0, 200, 150});
    Open();
    // Records only whether Alt came with the press; it is added after Open, over the "c" control.
    struct AltProbe : RecControl {
      using RecControl::RecControl;
      void HandleMousePress(int, int, const MouseKeys& keys) override { alt = keys.alt; }
      bool alt = false;
    };
    auto* probe = new AltProbe(plug.get(), "probe", {0, 0, 200, 150}, -1, &events);
    g->AddControl(probe);
    MoveTo(20, 20);
    os::SimulateMouseButton(os::MouseButton::Left, true);  // posted without Alt
    os::SetKeyDown(os::VK_MENU, true);                     // Alt goes down before it is handled
    os::PumpMessages();
    os::SetKeyDown(os::VK_MENU, false);
    // The press was posted without Alt and handled with Alt held. AAX reads the key state at
    // handling time and so sees Alt, while VST3 does not.
    EXPECT_EQ(probe->alt, format == kFormatAAX);
    Button(false);
    plug.reset();
  }
}

} // namespace
} // namespace editortest
