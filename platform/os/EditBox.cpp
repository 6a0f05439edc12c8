/*
 * Implements the one-line edit control's window procedure. EditProc sends WM_PAINT to Paint and
 * every other message to Handle, then repaints after any message ChangesLook lists. Handle keeps
 * the box's EditState (anchor, caret, limit, font) on its WindowRecord, creating it on first use,
 * and edits w->text in place. Paint asks the parent for colours, draws text, selection and caret
 * into a bitmap and copies it to the framebuffer. OnEditBoxCreated gets the user's input from the
 * current responder and replays it as posted messages.
 */
#include "platform/os/Responder.h"
#include "platform/os/WindowSystem.h"

#include "platform/bitmapkit/Bitmap.h"
#include "platform/bitmapkit/Font.h"

#include <algorithm>
#include <memory>

// The built-in one-line text box: typing replaces the selection, backspace and delete remove,
// arrows, home and end move the caret (with Shift they stretch the selection), a click takes
// the focus, and the length limit holds for typing only. It paints itself.

namespace os::detail {

namespace {

// The limit EM_LIMITTEXT sets when it is given 0.
constexpr size_t kLargestLimit = 0x7FFFFFFE;
constexpr int kMargin = 2;  // between the box's edge and its text

// Puts anchor and caret at one position, which leaves no selection.
void Collapse(EditState& e, size_t at) { e.anchor = e.caret = at; }

// The selection's ends in text order.
size_t SelectionStart(const EditState& e) { return std::min(e.anchor, e.caret); }
size_t SelectionEnd(const EditState& e) { return std::max(e.anchor, e.caret); }

// Removes the selected range whichever way it was made and leaves the caret at its start: anchor 5
// and caret 2 erase [2, 5) and put both at 2.
void EraseSelection(std::string& text, EditState& e) {
  const size_t lo = SelectionStart(e), hi = SelectionEnd(e);
  text.erase(lo, hi - lo);
  Collapse(e, lo);
}

bool HasSelection(const EditState& e) { return e.anchor != e.caret; }

// Typing replaces the selection with one character, so the selection's length counts as freed
// room.
void TypeCharacter(std::string& text, EditState& e, char c) {
  const size_t lo = SelectionStart(e), hi = SelectionEnd(e);
  // Rejects the key when the result would exceed the limit. With limit 5 and "abcde" and one
  // character selected, 5 - 1 + 1 = 5 passes; with no selection, 6 > 5 drops the character.
  if (text.size() - (hi - lo) + 1 > e.limit) return;
  text.replace(lo, hi - lo, 1, c);
  Collapse(e, lo + 1);
}

// Caret movement and Delete. A negative GetKeyState for VK_SHIFT means Shift is held; then only
// the caret moves and the anchor stays, stretching the selection.
void KeyDown(std::string& text, EditState& e, uint32_t key) {
  const size_t lo = SelectionStart(e), hi = SelectionEnd(e);
  const bool stretch = GetKeyState(VK_SHIFT) < 0;
  const auto moveTo = [&](size_t at) {
    if (stretch) e.caret = at;
    else Collapse(e, at);
  };
  switch (key) {
  case VK_LEFT:
    // Without Shift, a selection collapses to its left end: anchor 2 and caret 6 become both 2.
    // Otherwise the caret steps back one, stopping at 0.
    moveTo(HasSelection(e) && !stretch ? lo : (e.caret > 0 ? e.caret - 1 : 0));
    break;
  case VK_RIGHT:
    moveTo(HasSelection(e) && !stretch ? hi : std::min(e.caret + 1, text.size()));
    break;
  case VK_HOME:
    moveTo(0);
    break;
  case VK_END:
    moveTo(text.size());
    break;
  // Delete removes the selection, or else the character after the caret, and the caret keeps its
  // index.
  case VK_DELETE:
    if (HasSelection(e)) EraseSelection(text, e);
    else if (e.caret < text.size()) text.erase(e.caret, 1);
    break;
  default:
    break;
  }
}

// Without WM_SETFONT the box writes in the default face.
kit::Font* DefaultFont() {
  // Created once, on first use, and kept for the life of the module. Paint checks it for null.
  static const std::unique_ptr<kit::Font> font = kit::Font::Create({});
  return font.get();
}

void Paint(WindowHandle box) {
  EditColours colours;
  // The parent fills `colours` through the pointer in wParam. Without a parent, the defaults from
  // EditColours stay.
  if (WindowRecord* w = Find(box); w && Find(w->parent))
    SendMessage(w->parent, WM_CTLCOLOREDIT, reinterpret_cast<WParam>(&colours), static_cast<LParam>(box));
  WindowRecord* w = Find(box);  // the parent may have closed the box
  if (!w || !w->edit) return;
  const PaintContext pc = BeginPaint(box);
  const EditState& e = *w->edit;
  const std::string& text = w->text;
  Framebuffer& fb = w->framebuffer;
  kit::Bitmap b(fb.width, fb.height);
  b.Fill(colours.background);
  // WM_SETFONT stores the raw WParam, and it is read back here as a kit::Font pointer.
  kit::Font* font = e.font ? reinterpret_cast<kit::Font*>(e.font) : DefaultFont();
  if (font) {
    const auto widthOf = [&](size_t n) { return font->MeasureWidth(text.c_str(), static_cast<int>(n)); };
    const int full = widthOf(text.size()), room = fb.width - 2 * kMargin;
    int x = kMargin;
    // Overlong text shifts left until the caret's offset fits the room. With width 104 (room 100)
    // and caret offset 130, x = 2 - 30 = -28, so the caret lands at 102. Centre and right
    // alignment apply only when the text fits.
    if (full > room) x -= std::max(0, widthOf(e.caret) - room);  // scrolled to show the caret
    else if (w->style & ES_CENTER) x = (fb.width - full) / 2;
    else if (w->style & ES_RIGHT) x = fb.width - kMargin - full;
    // Centres one line of text vertically in the box.
    const int top = (fb.height - font->LineHeight()) / 2, line = font->LineHeight();
    const auto draw = [&](size_t from, size_t to, uint32_t colour) {
      kit::TextRect r{x + widthOf(from), top, x + widthOf(to) + 1, top + line};
      font->DrawText(&b, text.c_str() + from, static_cast<int>(to - from), r, kit::kTextSingleLine | kit::kTextNoClip,
                     colour);
    };
    // The whole text is drawn first. A selection is then painted over as a filled block in the
    // text colour, with its characters redrawn in the background colour.
    draw(0, text.size(), colours.text);
    const size_t lo = SelectionStart(e), hi = SelectionEnd(e);
    if (lo < hi) {
      kit::FillRect(b, x + widthOf(lo), top, widthOf(hi) - widthOf(lo), line, colours.text, 1.f, kit::kBlitCopy);
      draw(lo, hi, colours.background);
    } else if (GetFocus() == box) {
      kit::FillRect(b, x + widthOf(e.caret), top, 1, line, colours.text, 1.f, kit::kBlitCopy);
    }
  }
  // Copies the whole bitmap over the framebuffer, with a row stride of the bitmap's width.
  fb.CopyFrom(b.Data(), b.Width(), b.Height(), b.Width(), {0, 0, fb.width, fb.height});
  EndPaint(pc);
}

// Messages after which the box looks different.
bool ChangesLook(uint32_t message) {
  switch (message) {
  case WM_SETTEXT:
  case WM_CHAR:
  case WM_KEYDOWN:
  case EM_SETSEL:
  case WM_SETFONT:
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    return true;
  default:
    return false;
  }
}

// Keeps the caret and selection consistent with the text for each message. Messages it does not
// know go to DefWindowProc.
LResult Handle(WindowRecord* w, uint32_t message, WParam wParam, LParam lParam) {
  const WindowHandle window = w->handle;
  if (!w->edit) w->edit = std::make_unique<EditState>();
  EditState& e = *w->edit;
  std::string& text = w->text;
  // Clamped so that every step below can use anchor and caret as indexes into the text.
  e.anchor = std::min(e.anchor, text.size());
  e.caret = std::min(e.caret, text.size());

  switch (message) {
  case WM_CREATE:
    Collapse(e, 0);
    return 0;
  case WM_SETTEXT:
    // A null lParam clears the text. The new text is not checked against the limit.
    text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    Collapse(e, 0);
    return 1;
  case WM_CHAR: {
    // Only the low byte counts. Backspace removes the selection, or else the character before the
    // caret.
    const auto c = static_cast<unsigned>(wParam & 0xFF);
    if (c == VK_BACK) {
      if (HasSelection(e)) EraseSelection(text, e);
      else if (e.caret > 0) {
        // With the caret at 3, this erases index 2 and leaves the caret at 2.
        text.erase(e.caret - 1, 1);
        Collapse(e, e.caret - 1);
      }
    } else if (c >= 32 && c != 127) {
      // Other control characters (Enter, Tab, ...) do not belong in a one-line entry.
      TypeCharacter(text, e, static_cast<char>(c));
    }
    return 0;
  }
  case WM_KEYDOWN:
    KeyDown(text, e, static_cast<uint32_t>(wParam));
    return 0;
  case WM_LBUTTONDOWN:
    SetFocus(window); // clicking into the box takes the keys
    return 0;
  case EM_SETSEL: {
    // A start below 0 drops the selection and keeps the caret. An end below 0 means the text's
    // end, so (0, -1) selects everything. Ends past the text are clamped.
    const auto start = static_cast<intptr_t>(wParam), end = static_cast<intptr_t>(lParam);
    if (start < 0) {
      Collapse(e, e.caret);
      return 0;
    }
    e.anchor = std::min(static_cast<size_t>(start), text.size());
    e.caret = end < 0 ? text.size() : std::min(static_cast<size_t>(end), text.size());
    return 0;
  }
  case EM_GETSEL: {
    // Each end is written through wParam and lParam when they are non-null, and both are packed
    // into the result.
    const auto lo = static_cast<uint32_t>(SelectionStart(e));
    const auto hi = static_cast<uint32_t>(SelectionEnd(e));
    if (wParam) *reinterpret_cast<uint32_t*>(wParam) = lo;
    if (lParam) *reinterpret_cast<uint32_t*>(lParam) = hi;
    return MakeLParam(static_cast<int>(lo), static_cast<int>(hi));
  }
  case EM_LIMITTEXT:
    e.limit = wParam == 0 ? kLargestLimit : static_cast<size_t>(wParam);
    return 0;
  case EM_GETLIMITTEXT:
    return static_cast<LResult>(e.limit);
  case WM_SETFONT:
    e.font = wParam;
    return 0;
  case WM_GETFONT:
    return static_cast<LResult>(e.font);
  case WM_GETDLGCODE:
    // Multiline style additionally asks for all keys.
    return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((w->style & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
  default:
    return DefWindowProc(window, message, wParam, lParam);
  }
}

} // namespace

// Returns 0 for an unknown window. Painting happens only on WM_PAINT; the other messages only
// invalidate.
LResult EditProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  WindowRecord* w = Find(window);
  if (!w) return 0;
  if (message == WM_PAINT) {
    Paint(window);
    return 0;
  }
  const LResult result = Handle(w, message, wParam, lParam);
  // The whole client area is invalidated, without erasing, after Handle has applied the message.
  if (ChangesLook(message)) InvalidateRect(window, nullptr, false);
  return result;
}

// Reports the new box to the responder and turns its answer into WM_CHAR messages, plus an Enter
// or Escape press unless the answer is Leave.
void OnEditBoxCreated(WindowHandle box) {
  WindowRecord* w = Find(box);
  if (!w) return;
  TextEntryRequest request;
  request.box = box;
  request.parent = w->parent;
  request.initialText = w->text;
  request.rect = {w->x, w->y, w->x + w->framebuffer.width, w->y + w->framebuffer.height};
  request.style = w->style;
  const TextEntryAnswer answer = CurrentResponder().TextEntry(request);
  // Queued, so the caller finishes setting the box up (limit, selection, focus) before the user types.
  for (char c : answer.typed) PostMessage(box, WM_CHAR, static_cast<unsigned char>(c), 1);
  if (answer.ending == TextEntryEnding::Leave) return;
  const uint32_t key = answer.ending == TextEntryEnding::Enter ? VK_RETURN : VK_ESCAPE;
  // A key-up follows the key-down, so the key's full press reaches the box.
  PostMessage(box, WM_KEYDOWN, key, 1);
  PostMessage(box, WM_KEYUP, key, static_cast<LParam>(0xC0000001u));
}

} // namespace os::detail
