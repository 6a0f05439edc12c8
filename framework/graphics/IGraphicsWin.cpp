#include "framework/graphics/IGraphicsWin.h"

#include "framework/plug/IPlugBase.h"
#include "framework/plug/PlugParam.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <string>

// The editor window: its class and messages, the redraw timer, the text entry, folders and pointer.

using namespace os;

namespace {

// Process-wide: the class exists while a window is open; the frame rate is read by WM_CREATE.
int gOpenCount = 0;
double gFrameRate = 120.0;

WindowHandle ToHandle(void* p) { return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(p)); }

Rect ToRect(const PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// WS_CHILD set and WS_EX_MDICHILD clear.
bool IsChildWindow(WindowHandle w) {
  return (GetWindowStyle(w) & WS_CHILD) != 0 && (GetWindowExStyle(w) & WS_EX_MDICHILD) == 0;
}

IGraphicsWin* ObjectOf(WindowHandle w) { return static_cast<IGraphicsWin*>(GetWindowUserData(w)); }

} // namespace

// The plug is being destroyed with us: no host call from here.
IGraphicsWin::~IGraphicsWin() { CloseWindow(); }

int IGraphicsWin::OpenCount() { return gOpenCount; }

int IGraphicsWin::MapVirtualKey(WParam key) {
  switch (key) {
    case VK_SPACE: return kKeySpace;
    case VK_UP: return kKeyUp;
    case VK_DOWN: return kKeyDown;
    case VK_LEFT: return kKeyLeft;
    case VK_RIGHT: return kKeyRight;
    default: break;
  }
  if (key >= '0' && key <= '9') return static_cast<int>(key) - 43;
  if (key >= 'A' && key <= 'Z') return static_cast<int>(key) - 50;
  if (key >= 'a' && key <= 'z') return static_cast<int>(key) - 82;
  return -1;
}

// ---- window

void* IGraphicsWin::CreateEditorWindow(void* parentHandle) {
  const WindowHandle parent = ToHandle(parentHandle);
  parentWindow = parent;
  int x = 0, y = 0, w = Width(), h = Height();
  if (HasWindow()) {
    // Same place relative to the parent it had; a top-level window counts from the screen.
    // A window its host already destroyed (with its parent) has no place to keep.
    Rect own, outer;
    if (GetWindowRect(window, own)) {
      GetWindowRect(GetParent(window), outer);
      x = own.left - outer.left;
      y = own.top - outer.top;
      w = own.Width();
      h = own.Height();
    }
    DestroyEditorWindow();
  }
  if (gOpenCount++ == 0) RegisterClass({kWindowClassName, CS_DBLCLKS, &IGraphicsWin::WindowProc, moduleInstance});
  gFrameRate = FrameRate();
  const WindowHandle made = CreateWindowEx(0, kWindowClassName, "IPlug", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, 0,
                                           moduleInstance, this);
  if (made == WindowHandle::None) {
    if (--gOpenCount == 0) UnregisterClass(kWindowClassName);
    return nullptr;
  }
  window = made;
  MarkAllDirty();
  return GetNativeWindow();
}

void IGraphicsWin::DestroyEditorWindow() {
  if (!HasWindow()) return;
  // The button of a press under way cannot come up in a closed window: its edit ends here.
  DropCapture();
  EndEdit(true);
  CloseWindow();
}

void IGraphicsWin::CloseWindow() {
  if (!HasWindow()) return;
  // An entry still open when the editor closes is dropped.
  if (EntryOpen()) RemoveTextEntry();
  tooltipShown = false;
  tooltipIndex = -1;
  const WindowHandle w = window;
  window = WindowHandle::None;
  DestroyWindow(w);
  if (--gOpenCount == 0) UnregisterClass(kWindowClassName);
}

bool IGraphicsWin::BlitToWindow(PixelRect rect) {
  if (!HasWindow()) return false;
  const PaintContext pc = BeginPaint(window);
  // Outside WM_PAINT the paint context's rectangle is empty: copy what we were asked to.
  if (pc.framebuffer && !Surface().Empty())
    pc.framebuffer->CopyFrom(Surface().Data(), Surface().Width(), Surface().Height(), Surface().Width(),
                             ToRect(rect));
  EndPaint(pc);
  return true;
}

void IGraphicsWin::Resize(int width, int height) {
  if (width == Width() && height == Height()) return;
  const int dw = width - Width(), dh = height - Height();
  IGraphics::Resize(width, height);
  if (!HasWindow()) return;
  Rect own;
  GetWindowRect(window, own);
  WindowHandle parent = WindowHandle::None, grandparent = WindowHandle::None;
  Rect parentRect, grandRect;
  if (IsChildWindow(window)) {
    parent = GetParent(window);
    GetWindowRect(parent, parentRect);
    if (IsChildWindow(parent)) {
      grandparent = GetParent(parent);
      GetWindowRect(grandparent, grandRect);
    }
  }
  const PluginFormat format = GetPlug() ? GetPlug()->GetPluginFormat() : kFormatVST;
  constexpr uint32_t kFlags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE;
  // AAX sizes the editor window itself.
  if (format != kFormatAAX) SetWindowPos(window, 0, 0, own.Width() + dw, own.Height() + dh, kFlags);
  if (format != kFormatVST3 && format != kFormatRTAS) {
    if (parent != WindowHandle::None)
      SetWindowPos(parent, 0, 0, parentRect.Width() + dw, parentRect.Height() + dh, kFlags);
    if (grandparent != WindowHandle::None)
      SetWindowPos(grandparent, 0, 0, grandRect.Width() + dw, grandRect.Height() + dh, kFlags);
  }
  InvalidateAll();
  UpdateWindow(window);
}

MouseKeys IGraphicsWin::KeysOf(WParam wParam) const {
  MouseKeys keys;
  keys.left = (wParam & MK_LBUTTON) != 0;
  keys.right = (wParam & MK_RBUTTON) != 0;
  keys.shift = (wParam & MK_SHIFT) != 0;
  keys.ctrl = (wParam & MK_CONTROL) != 0;
  // AAX wants the Alt key as it is now; elsewhere as it was when the message was posted.
  const bool aax = GetPlug() && GetPlug()->GetPluginFormat() == kFormatAAX;
  keys.alt = (aax ? GetAsyncKeyState(VK_MENU) : GetKeyState(VK_MENU)) < 0;
  return keys;
}

LResult IGraphicsWin::WindowProc(WindowHandle w, uint32_t message, WParam wParam, LParam lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CreateStruct*>(lParam);
    SetWindowUserData(w, create ? create->createParams : nullptr);
    const double rate = gFrameRate > 0.0 ? gFrameRate : 120.0;
    SetTimer(w, kTimerId, static_cast<uint32_t>(1000.0 / rate));
    return 0;
  }
  IGraphicsWin* self = ObjectOf(w);
  if (!self || self->window != w) return DefWindowProc(w, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LResult IGraphicsWin::HandleMessage(uint32_t message, WParam wParam, LParam lParam) {
  if (EntryOpen() && entryState == kEntryEditing) {
    // While the box has the focus the editor neither paints nor ticks; a click or a wheel turn
    // over the editor drops the entry.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MOUSEWHEEL) {
      entryState = kEntryCancel;
      return 0;
    }
    // A press that opened the box comes up while the box has the focus: its capture and its
    // host edit still end here.
    if (message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP)
      return DefWindowProc(window, message, wParam, lParam);
  }
  const int x = XFromLParam(lParam), y = YFromLParam(lParam);
  switch (message) {
    case WM_SIZE:
      InvalidateRect(window, nullptr, false);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return 0;
    case WM_PAINT: {
      Rect r;
      if (GetUpdateRect(window, r, false)) PaintRect({r.left, r.top, r.right, r.bottom});
      return 0;
    }
    case WM_CLOSE:
      DestroyEditorWindow();
      return 0;
    case WM_KEYDOWN: {
      const int key = MapVirtualKey(wParam);
      if (key >= 0) {
        Point p = GetCursorPos();
        ScreenToClient(window, p);
        if (DispatchKey(p.x, p.y, key)) return 0;
      }
      [[fallthrough]];
    }
    case WM_KEYUP: {
      // Host shortcuts keep working while the editor has the focus; never back to ourselves.
      const WindowHandle root = GetAncestor(window, GA_ROOT);
      if (root != window && root != WindowHandle::None) SendMessage(root, message, wParam, lParam);
      return DefWindowProc(window, message, wParam, lParam);
    }
    case WM_TIMER:
      if (wParam == kTimerId) TimerStep();
      return 0;
    case WM_CTLCOLOREDIT: {
      // The entry colours are the control's text style; wParam stands for the box's device context.
      if (!entryControl || !EntryControlListed()) return 0;
      const TextStyle& style = entryControl->text;
      if (auto* colours = reinterpret_cast<EditColours*>(wParam)) {
        colours->text = style.entryForeground.Packed();
        colours->background = style.entryBackground.Packed();
      }
      return static_cast<LResult>(style.entryBackground.Packed());
    }
    case WM_MOUSEMOVE: {
      MouseKeys keys = KeysOf(wParam);
      if (wParam & (MK_LBUTTON | MK_RBUTTON)) {
        if (GetCapture() == window && !EntryOpen()) DispatchMouseDrag(x, y, keys);
      } else if (DispatchMouseOver(x, y, keys)) {
        TrackMouseEvent(TME_LEAVE, window, HOVER_DEFAULT);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      tooltipShown = false;
      if (EntryOpen()) {
        entryState = kEntryCommit;
        return 0;
      }
      SetFocus(window);
      SetCapture(window);
      MouseKeys keys = KeysOf(wParam);
      DispatchMousePress(x, y, keys);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      ReleaseCapture();
      MouseKeys keys = KeysOf(wParam);
      DispatchMouseRelease(x, y, keys);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      MouseKeys keys = KeysOf(wParam);
      if (DispatchDoubleClick(x, y, keys)) SetCapture(window);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      if (EntryOpen()) {
        entryState = kEntryCancel;
        return 0;
      }
      Rect r;
      GetWindowRect(window, r);
      MouseKeys keys = KeysOf(KeyFlagsFromWParam(wParam));
      DispatchWheel(x - r.left, y - r.top, keys, WheelDeltaFromWParam(wParam) / WHEEL_DELTA);
      return 0;
    }
    case WM_MOUSEHOVER:
      return 0;
    case WM_MOUSELEAVE:
      tooltipShown = false;
      DispatchMouseLeave();
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void IGraphicsWin::InvalidateAll() {
  const Rect all{0, 0, Width(), Height()};
  InvalidateRect(window, &all, false);
}

bool IGraphicsWin::EntryControlListed() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (GetControl(i) == entryControl) return true;
  return false;
}

void IGraphicsWin::TimerStep() {
  // The control was removed while the box was open (a layout rebuilt): drop the entry unapplied.
  if (EntryOpen() && !EntryControlListed()) RemoveTextEntry();
  if (EntryOpen()) {
    switch (entryState) {
      case kEntryCancel:
        RemoveTextEntry();
        return;
      case kEntryCommit: {
        // Room for all the box may hold (a long preset name must not be cut to 63 characters).
        IControl* control = entryControl;
        std::string text(static_cast<size_t>(std::max(64, (control ? control->textEntryLength : 0) + 1)), '\0');
        SendMessage(entryBox, WM_GETTEXT, static_cast<WParam>(text.size()), reinterpret_cast<LParam>(text.data()));
        PlugParam* param = entryParam;
        RemoveTextEntry();
        // The press that opened the entry has ended its edit: the typed value is an edit of its own.
        IPlugBase::UserGesture typed;
        const bool gesture = param && control && control->paramIdx >= 0 && OpenEditParam() < 0;
        if (gesture) BeginEdit(control->paramIdx);
        CommitTextEntry(control, param, text.c_str());
        if (gesture) EndEdit(true);
        return;
      }
      case kEntryEditing:
      case kEntryRepainted:
        entryState = kEntryIdle;
        return;
      default:
        break;
    }
  }
  PixelRect rect{};
  if (!CollectDirtyRect(rect)) return;
  const Rect dirty = ToRect(rect);
  InvalidateRect(window, &dirty, false);
  if (EntryOpen()) {
    // The box covers its control: leave that area alone.
    const Rect under = ToRect(entryControl->drawRect);
    ValidateRect(window, &under);
    UpdateWindow(window);
    entryState = kEntryRepainted;
    return;
  }
  UpdateWindow(window);
}

// ---- text entry

void IGraphicsWin::OpenTextEntry(IControl* control, TextStyle& style, PixelRect rect, const char* initialText,
                                 PlugParam* param) {
  if (!control || EntryOpen() || !HasWindow()) return;
  uint32_t editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_MULTILINE;
  if (style.align == 2) editStyle |= ES_RIGHT;
  else if (style.align != 0) editStyle |= ES_CENTER;
  entryControl = control;
  entryParam = param;
  entryBox = CreateWindowEx(0, kEditClassName, initialText ? initialText : "", editStyle, rect.left, rect.top,
                            rect.right - rect.left + 1, rect.bottom - rect.top + 1, window, kEntryBoxId,
                            moduleInstance, nullptr);
  if (entryBox == WindowHandle::None) {
    entryControl = nullptr;
    entryParam = nullptr;
    return;
  }
  entryFont_ = kit::Font::Create(TextFontSpec(style));
  // Subclassed before the focus moves: SetFocus delivers WM_SETFOCUS at once.
  entryPreviousProc = SetWindowProc(entryBox, &IGraphicsWin::TextEntryProc);
  SendMessage(entryBox, EM_LIMITTEXT, static_cast<WParam>(std::max(control->textEntryLength, 0)), 0);
  SendMessage(entryBox, WM_SETFONT, reinterpret_cast<WParam>(entryFont_.get()), 0);
  SendMessage(entryBox, EM_SETSEL, 0, -1);
  SetFocus(entryBox);
}

void IGraphicsWin::RemoveTextEntry() {
  const WindowHandle box = entryBox;
  if (entryPreviousProc) SetWindowProc(box, entryPreviousProc);
  entryBox = WindowHandle::None;
  DestroyWindow(box);
  entryFont_.reset();
  entryControl = nullptr;
  entryParam = nullptr;
  entryPreviousProc = nullptr;
  entryState = kEntryIdle;
}

LResult IGraphicsWin::TextEntryProc(WindowHandle w, uint32_t message, WParam wParam, LParam lParam) {
  IGraphicsWin* self = ObjectOf(GetParent(w));
  if (!self || self->entryBox != w || !self->entryPreviousProc) return DefWindowProc(w, message, wParam, lParam);
  self->tooltipShown = false;
  switch (message) {
    case WM_SETFOCUS:
      self->entryState = kEntryEditing;
      break;
    case WM_KILLFOCUS:
      self->entryState = kEntryCommit;  // leaving the box applies it
      break;
    case WM_GETDLGCODE: {
      const LResult code = CallWindowProc(self->entryPreviousProc, w, message, wParam, lParam);
      const auto* asked = reinterpret_cast<const Message*>(lParam);
      if (!self->entryParam && asked && asked->message == WM_KEYDOWN && asked->wParam == VK_RETURN)
        return code | DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        self->entryState = kEntryCommit;
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        self->entryState = kEntryCancel;
        return 0;
      }
      break;
    case WM_CHAR:
      if (self->entryParam && wParam != VK_BACK) {
        const int type = self->entryParam->Type();
        const char c = static_cast<char>(wParam & 0xFF);
        const bool numeric = c == '+' || c == '-' || (c >= '0' && c <= '9');
        if ((type == kTypeBool || type == kTypeInt || type == kTypeEnum) && !numeric) return 0;
        if (type == kTypeDouble && !numeric && c != '.') return 0;
      }
      break;
    case WM_COMMAND:
      if (HiWord(wParam) == 1) {
        self->entryState = kEntryCommit;
        return 0;
      }
      break;
    default:
      break;
  }
  return CallWindowProc(self->entryPreviousProc, w, message, wParam, lParam);
}

// ---- folders, pointer

void IGraphicsWin::GetHostPath(GrowString& out) { out.Set(HostFolder().c_str()); }
void IGraphicsWin::GetPluginPath(GrowString& out) { out.Set(PluginFolder().c_str()); }
void IGraphicsWin::GetDesktopPath(GrowString& out) { out.Set(DesktopFolder().c_str()); }
void IGraphicsWin::GetDocumentsPath(GrowString& out) { out.Set(DocumentsFolder().c_str()); }
void IGraphicsWin::GetAppDataPath(GrowString& out, bool common) { out.Set(AppDataFolder(common).c_str()); }

void IGraphicsWin::HidePointer() {
  if (pointerHidden) return;
  const Point p = GetCursorPos();
  savedPointerX = p.x;
  savedPointerY = p.y;
  ShowCursor(false);
  pointerHidden = true;
}

void IGraphicsWin::RestorePointer() {
  if (!pointerHidden) return;
  SetCursorPos(savedPointerX, savedPointerY);
  ShowCursor(true);
  pointerHidden = false;
}
