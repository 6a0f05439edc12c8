#include "platform/os/Responder.h"
#include "platform/os/WindowSystem.h"

#include <algorithm>

// The built-in one-line text box: typing replaces the selection, backspace and delete remove,
// arrows, home and end move the caret, a click takes the focus, and the length limit holds for
// typing only.

namespace os::detail {

namespace {

constexpr size_t kLargestLimit = 0x7FFFFFFE;

void Collapse(EditState& e, size_t at) { e.anchor = e.caret = at; }

// The selection's ends in text order.
size_t SelectionStart(const EditState& e) { return std::min(e.anchor, e.caret); }
size_t SelectionEnd(const EditState& e) { return std::max(e.anchor, e.caret); }

void EraseSelection(std::string& text, EditState& e) {
  const size_t lo = SelectionStart(e), hi = SelectionEnd(e);
  text.erase(lo, hi - lo);
  Collapse(e, lo);
}

bool HasSelection(const EditState& e) { return e.anchor != e.caret; }

void TypeCharacter(std::string& text, EditState& e, char c) {
  const size_t lo = SelectionStart(e), hi = SelectionEnd(e);
  if (text.size() - (hi - lo) + 1 > e.limit) return;
  text.replace(lo, hi - lo, 1, c);
  Collapse(e, lo + 1);
}

void KeyDown(std::string& text, EditState& e, uint32_t key) {
  const size_t lo = SelectionStart(e), hi = SelectionEnd(e);
  switch (key) {
  case VK_LEFT:
    Collapse(e, HasSelection(e) ? lo : (e.caret > 0 ? e.caret - 1 : 0));
    break;
  case VK_RIGHT:
    Collapse(e, HasSelection(e) ? hi : std::min(e.caret + 1, text.size()));
    break;
  case VK_HOME:
    Collapse(e, 0);
    break;
  case VK_END:
    Collapse(e, text.size());
    break;
  case VK_DELETE:
    if (HasSelection(e)) EraseSelection(text, e);
    else if (e.caret < text.size()) text.erase(e.caret, 1);
    break;
  default:
    break;
  }
}

} // namespace

LResult EditProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  WindowRecord* w = Find(window);
  if (!w) return 0;
  if (!w->edit) w->edit = std::make_unique<EditState>();
  EditState& e = *w->edit;
  std::string& text = w->text;
  e.anchor = std::min(e.anchor, text.size());
  e.caret = std::min(e.caret, text.size());

  switch (message) {
  case WM_CREATE:
    Collapse(e, 0);
    return 0;
  case WM_SETTEXT:
    text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    Collapse(e, 0);
    return 1;
  case WM_CHAR: {
    const auto c = static_cast<unsigned>(wParam & 0xFF);
    if (c == VK_BACK) {
      if (HasSelection(e)) EraseSelection(text, e);
      else if (e.caret > 0) {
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
    return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((w->style & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
  default:
    return DefWindowProc(window, message, wParam, lParam);
  }
}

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
  PostMessage(box, WM_KEYDOWN, key, 1);
  PostMessage(box, WM_KEYUP, key, static_cast<LParam>(0xC0000001u));
}

} // namespace os::detail
