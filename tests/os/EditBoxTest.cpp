/*
 * Tests the built-in edit-box window class entirely through its messages. Each test creates a box
 * as a child of a host window, drives it with key, character, selection, limit, font and text
 * messages, and reads back its text, selection, paint output or the message log. Play turns a
 * short key script into WM_KEYDOWN and WM_CHAR messages sent straight to the box. Two tests
 * subclass the box with EntryRecorder to log what the default responder sends while it scripts or
 * ends a text entry.
 */
#include "WindowFixture.h"

#include "platform/bitmapkit/Font.h"
#include "platform/os/Responder.h"

namespace ostest {
namespace {

using namespace os;

class EditBoxTest : public WindowFixture {
protected:
  // The base SetUp resets the window system first, so the responder policy and the host are set on
  // a fresh system. With the Leave policy an unscripted entry sends no Enter or Escape key, as
  // PolicyEndsAnUnscriptedEntry checks.
  void SetUp() override {
    WindowFixture::SetUp();
    DefaultResponder().policy.textEntryEnding = TextEntryEnding::Leave;
    host_ = Top(0, 0, 300, 200);
  }
  // Every box sits at (10, 20) in the host's client area, is 51 x 21 pixels and has control id 99.
  // The default style is multiline with horizontal auto-scroll, and callers pass a style to get
  // anything else.
  WindowHandle Box(const char* text, uint32_t style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_MULTILINE) {
    return CreateWindowEx(0, kEditClassName, text, style, 10, 20, 51, 21, host_, 99, nullptr, nullptr);
  }
  // Every Box is created inside this 300 x 200 top-level window, except in the colour test, which
  // replaces it with its own parent before creating the box.
  WindowHandle host_{};
};

// Shift is down only while the one key-down is handled, because SendMessage delivers
// synchronously. The next scripted key is therefore unshifted.
void ShiftKey(WindowHandle box, uint32_t key) {
  SetKeyDown(VK_SHIFT, true);
  SendMessage(box, WM_KEYDOWN, key, 1);
  SetKeyDown(VK_SHIFT, false);
}

// '<' '>' '^' '$' '~' press Left, Right, Home, End, Delete, '{' '}' '[' Left, Right and Home with
// Shift; '\b' is backspace; the rest are typed.
void Play(WindowHandle box, const std::string& keys) {
  // Each script character becomes exactly one message, sent directly so no pumping is needed.
  // Typed characters go through unsigned char so bytes above 127 do not turn into huge WParam
  // values.
  for (char c : keys) {
    switch (c) {
    case '{': ShiftKey(box, VK_LEFT); break;
    case '}': ShiftKey(box, VK_RIGHT); break;
    case '[': ShiftKey(box, VK_HOME); break;
    case '<': SendMessage(box, WM_KEYDOWN, VK_LEFT, 1); break;
    case '>': SendMessage(box, WM_KEYDOWN, VK_RIGHT, 1); break;
    case '^': SendMessage(box, WM_KEYDOWN, VK_HOME, 1); break;
    case '$': SendMessage(box, WM_KEYDOWN, VK_END, 1); break;
    case '~': SendMessage(box, WM_KEYDOWN, VK_DELETE, 1); break;
    default: SendMessage(box, WM_CHAR, static_cast<unsigned char>(c), 1); break;
    }
  }
}

// Each case builds a fresh box, sets the limit if one is given, sets the selection, plays the keys
// and compares the text. For example, "abcd" with the caret at 4 and keys "<<x" moves the caret to
// 2 and inserts x, giving "abxcd".
TEST_F(EditBoxTest, TypingEditsTheSelectionWithinTheLimit) {
  struct Case {
    const char* initial;
    intptr_t selStart, selEnd;
    // A zero limit skips EM_LIMITTEXT, so the box keeps whatever limit it starts with.
    WParam limit; // 0: none set
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {
      {"0.5", 0, -1, 0, "12", "12"},        // the selected start text is replaced
      {"abc", 3, 3, 0, "d", "abcd"},
      {"abc", 0, -1, 0, "\b", ""},
      {"abcd", 4, 4, 0, "<<x", "abxcd"},
      {"abcd", 1, 3, 0, "~", "ad"},
      {"abcd", 2, 2, 0, "^~", "bcd"},
      {"abcd", 2, 2, 0, "\b\b\b", "cd"},    // backspace at the start does nothing
      {"abcd", 2, 2, 0, "$~x", "abcdx"},    // delete at the end does nothing
      {"", 0, 0, 3, "12345", "123"},
      {"abc", 0, -1, 3, "x", "x"},          // replacing keeps within the limit
      {"abc", 3, 3, 3, "x", "abc"},
      {"a", 1, 1, 0, "\r\n\t\x1b", "a"},    // no control characters in a one-line entry
      {"abc", 0, -1, 0, ">d", "abcd"},
      {"abc", 0, -1, 0, "<d", "dabc"},
      {"abc", 1, 99, 0, "x", "ax"},         // an end past the text is the end
      {"abcd", 4, 4, 0, "{{x", "abx"},      // Shift stretches the selection from where it began
      {"abcd", 0, 0, 0, "}}~", "cd"},
      {"abcd", 2, 2, 0, "[x", "xcd"},
      {"abcd", 0, -1, 0, "{x", "xd"},       // select-all keeps its anchor at the start: Left shrinks it
  };
  for (const auto& c : cases) {
    const auto box = Box(c.initial);
    if (c.limit) SendMessage(box, EM_LIMITTEXT, c.limit, 0);
    // An end of -1 selects to the end of the text, and an end past the text is clamped, as the
    // {"abc", 1, 99} case expects.
    SendMessage(box, EM_SETSEL, static_cast<WParam>(c.selStart), c.selEnd);
    Play(box, c.keys);
    // The message names the starting text and keys, so a failing case can be found among the
    // others in the loop.
    EXPECT_EQ(GetWindowText(box), c.expected) << "start \"" << c.initial << "\" keys \"" << c.keys << "\"";
    // Each case gets its own box and destroys it, so no selection or limit carries over to the
    // next case.
    DestroyWindow(box);
  }
}

// The selection round-trips through EM_SETSEL and EM_GETSEL, the limit reads back, and the font
// handle reads back unchanged. Setting text bypasses the typing limit, WM_GETTEXT truncates to the
// caller's buffer, and a click focuses the box.
TEST_F(EditBoxTest, SelectionLimitFontAndTextQueries) {
  const auto box = Box("hello");
  SendMessage(box, EM_SETSEL, 0, -1);
  // The outputs are preset to 9 so the checks prove EM_GETSEL writes both of them.
  uint32_t start = 9, end = 9;
  SendMessage(box, EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 5u);
  SendMessage(box, EM_SETSEL, static_cast<WParam>(-1), 0);
  SendMessage(box, EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
  EXPECT_EQ(start, end) << "a start of -1 removes the selection";

  SendMessage(box, EM_LIMITTEXT, 2, 0);
  EXPECT_EQ(SendMessage(box, EM_GETLIMITTEXT, 0, 0), 2);
  // The box paints with the font it was given (it reads the glyphs), so the handle is a real one.
  const auto font = kit::Font::Create({});
  const auto handle = reinterpret_cast<WParam>(font.get());
  SendMessage(box, WM_SETFONT, handle, 1);
  EXPECT_EQ(SendMessage(box, WM_GETFONT, 0, 0), static_cast<LResult>(handle));
  // The box claims DLGC_WANTALLKEYS, meaning it asks for every key rather than leaving some to
  // dialog navigation.
  EXPECT_EQ(SendMessage(box, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);

  // Setting the text ignores the typing limit; reading stops at the buffer.
  const std::string longText(70, '7');
  SetWindowText(box, longText);
  EXPECT_EQ(GetWindowText(box), longText);
  char buffer[64];
  // A 64-byte buffer receives 63 characters and a terminating null, which the std::string(buffer)
  // read below depends on.
  EXPECT_EQ(SendMessage(box, WM_GETTEXT, sizeof buffer, reinterpret_cast<LParam>(buffer)), 63);
  EXPECT_EQ(std::string(buffer), std::string(63, '7'));
  // A zero-size buffer copies nothing and reports 0.
  EXPECT_EQ(SendMessage(box, WM_GETTEXT, 0, reinterpret_cast<LParam>(buffer)), 0);

  // The host is at the screen origin, so screen point (15, 25) lies 5 pixels inside the box's
  // top-left corner. The press is only delivered once PumpMessages runs.
  SimulateMouseMove(15, 25);
  SimulateMouseButton(MouseButton::Left, true);
  PumpMessages();
  EXPECT_EQ(GetFocus(), box) << "a click into the box focuses it";
}

// This holds the procedure that SetWindowProc replaced, and EntryRecorder chains to it. Being one
// global, it serves only one subclassed box at a time.
WindowProc gEditProc = nullptr;
// Only keyboard messages are logged, and every message is still handed to the box's own procedure
// so editing proceeds.
LResult EntryRecorder(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_CHAR || m == WM_KEYDOWN || m == WM_KEYUP) Log().push_back({w, m, wp, lp});
  return CallWindowProc(gEditProc, w, m, wp, lp);
}

TEST_F(EditBoxTest, TheUserTypesWhatTheResponderSaysAfterTheBoxIsSetUp) {
  auto& responder = DefaultResponder();
  // The entry is queued before the box exists. It types "-12" and then ends with Enter.
  responder.QueueTextEntry({"-12", TextEntryEnding::Enter});
  const auto box = Box("0.5", WS_CHILD | WS_VISIBLE | ES_RIGHT);
  // Set up as the editor does, before any message is pumped.
  SendMessage(box, EM_SETSEL, 0, -1);
  SetFocus(box);
  gEditProc = SetWindowProc(box, &EntryRecorder);
  // Selecting all, focusing, subclassing and clearing the log all happen before the first pump.
  // The log then holds only what the scripted entry sends.
  Log().clear();
  PumpMessages();

  // The whole "0.5" was selected, so the typed characters replace it rather than insert into it.
  EXPECT_EQ(GetWindowText(box), "-12");
  std::vector<std::pair<uint32_t, WParam>> seen;
  for (const auto& l : Log())
    if (l.window == box) seen.push_back({l.message, l.wParam});
  const std::vector<std::pair<uint32_t, WParam>> expected = {
      {WM_CHAR, '-'}, {WM_CHAR, '1'}, {WM_CHAR, '2'}, {WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}};
  EXPECT_EQ(seen, expected);

  ASSERT_EQ(responder.textEntries.size(), 1u);
  const auto& asked = responder.textEntries[0].request;
  EXPECT_EQ(asked.box, box);
  EXPECT_EQ(asked.parent, host_);
  EXPECT_EQ(asked.initialText, "0.5");
  // The box is 51 x 21 at (10, 20), which gives right 61 and bottom 41. The host sits at the
  // screen origin, so client and screen coordinates coincide.
  EXPECT_EQ(asked.rect, (Rect{10, 20, 61, 41}));
  EXPECT_EQ(asked.style & ES_RIGHT, ES_RIGHT);
}

// With no entry queued, the policy alone decides how the entry ends. Escape sends one Escape
// key-down, Enter sends one Return, and Leave sends no key. The text stays "x" in every case
// because nothing is typed.
TEST_F(EditBoxTest, PolicyEndsAnUnscriptedEntry) {
  struct Case {
    TextEntryEnding ending;
    std::vector<WParam> keys;
  };
  const Case cases[] = {{TextEntryEnding::Escape, {VK_ESCAPE}},
                        {TextEntryEnding::Enter, {VK_RETURN}},
                        {TextEntryEnding::Leave, {}}};
  for (const auto& c : cases) {
    // The policy is set before each box is created and pumped, so each case sees only its own
    // ending.
    DefaultResponder().policy.textEntryEnding = c.ending;
    const auto box = Box("x");
    gEditProc = SetWindowProc(box, &EntryRecorder);
    Log().clear();
    PumpMessages();
    std::vector<WParam> downs;
    for (const auto& l : Log())
      if (l.window == box && l.message == WM_KEYDOWN) downs.push_back(l.wParam);
    EXPECT_EQ(downs, c.keys);
    EXPECT_EQ(GetWindowText(box), "x");
    DestroyWindow(box);
  }
}

// The box paints itself in the colours its parent gives; a screen shows it over the parent.
LResult ColouringParent(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  // Only a non-null wParam is treated as the EditColours to fill, and returning 1 reports the
  // colours as set. Every other message gets the default handling.
  if (m == WM_CTLCOLOREDIT && wp) {
    auto* colours = reinterpret_cast<EditColours*>(wp);
    colours->text = 0xFF102030;
    colours->background = 0xFFE0E0E0;
    return 1;
  }
  return DefWindowProc(w, m, wp, lp);
}

// After each step, inked counts pixels in the parent's text colour inside and outside the box. The
// count rises from none (empty, unfocused), to a thin caret, to the typed glyphs, to the filled
// selection.
TEST_F(EditBoxTest, TheBoxPaintsTextSelectionAndCaretInItsParentsColours) {
  ASSERT_TRUE(RegisterClass({"ColouringParent", 0, &ColouringParent, nullptr}));
  // This replaces host_, so the box created next is a child of the colouring parent and is
  // composed with it.
  host_ = CreateWindowEx(0, "ColouringParent", "", WS_VISIBLE, 0, 0, 100, 60, WindowHandle::None, 0, nullptr, nullptr);
  const auto box = Box("");  // at (10, 20), 51 x 21
  const auto font = kit::Font::Create({.height = 12});
  ASSERT_TRUE(font);
  SendMessage(box, WM_SETFONT, reinterpret_cast<WParam>(font.get()), 0);
  // Counts of the text colour inside the box and outside it, on the screen.
  const auto inked = [&] {
    PumpMessages();
    Framebuffer scratch;
    const Framebuffer* screen = ComposeWindow(host_, scratch);
    int inside = 0, outside = 0;
    for (int y = 0; y < screen->height; ++y)
      for (int x = 0; x < screen->width; ++x) {
        const bool ink = screen->Pixel(x, y) == 0xFF102030;
        (Rect{10, 20, 61, 41}.Contains(x, y) ? inside : outside) += ink;
      }
    EXPECT_EQ(outside, 0);
    // (60, 40) is the last pixel inside the box {10, 20, 61, 41}, so it must show the
    // parent-supplied background.
    EXPECT_EQ(screen->Pixel(60, 40), 0xFFE0E0E0u) << "the box's corner, in its background";
    return inside;
  };
  EXPECT_EQ(inked(), 0) << "empty and without the focus: no caret";
  SetFocus(box);
  const int caret = inked();
  EXPECT_GT(caret, 5);
  // Between 6 and 20 ink pixels fits a one-pixel-wide vertical caret shorter than the box's
  // 21-pixel height.
  EXPECT_LT(caret, 21) << "one pixel wide";
  // The typing reaches the box because the box holds the focus.
  SimulateTyping("WW");
  const int text = inked();
  EXPECT_GT(text, caret);
  SendMessage(box, EM_SETSEL, 0, -1);
  EXPECT_GT(inked(), 2 * text) << "the selection is filled in the text colour";
}

} // namespace
} // namespace ostest
