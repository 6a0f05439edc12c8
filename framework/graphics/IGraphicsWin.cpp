#include "framework/graphics/IGraphicsWin.h"

#include "framework/plug/IPlugBase.h"
#include "framework/plug/PlugParam.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

struct OwnerSearch {
  const char* className = nullptr;
  uint32_t processId = 0;
  WindowHandle found = WindowHandle::None;
};

bool MatchHostWindow(WindowHandle w, void* context) {
  auto* search = static_cast<OwnerSearch*>(context);
  if (GetWindowProcessId(w) != search->processId || GetClassName(w) != search->className) return true;
  search->found = w;
  return false;
}

uintptr_t ColourDialogHook(WindowHandle dialog, uint32_t message, WParam, LParam lParam) {
  if (message != WM_INITDIALOG || !lParam) return 0;
  const auto* record = reinterpret_cast<const ChooseColorRecord*>(lParam);
  if (const auto* prompt = reinterpret_cast<const char*>(record->custData)) SetWindowText(dialog, prompt);
  return 0;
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
    case WM_CTLCOLOREDIT:
      // No device context here: the entry colours are the control's text style.
      return entryControl && EntryControlListed()
                 ? static_cast<LResult>(entryControl->text.entryBackground.Packed())
                 : 0;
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

// ---- menus

MenuHandle IGraphicsWin::BuildNativeMenu(ChoiceMenu& menu, int& next, int depth) {
  const MenuHandle native = CreatePopupMenu();
  const int first = next;
  next += menu.ItemCount();
  GrowString label;
  for (int i = 0; i < menu.ItemCount(); ++i) {
    ChoiceMenuItem* item = menu.GetItem(i);
    menu.ItemLabel(i, label);
    if (item->flags & ChoiceMenuItem::kSeparator) {
      AppendMenu(native, MF_SEPARATOR, 0, "");
    } else if (item->submenu) {
      // Numbered as ChoiceMenu::ResolveCommand numbers them, which stops at the same depth.
      if (depth >= 32) continue;
      const MenuHandle sub = BuildNativeMenu(*item->submenu, next, depth + 1);
      AppendMenu(native, MF_POPUP, static_cast<uintptr_t>(sub), label.Get());
    } else {
      uint32_t flags = MF_STRING;
      if (item->flags & ChoiceMenuItem::kGreyed) flags |= MF_GRAYED;
      if (item->flags & ChoiceMenuItem::kDisabled) flags |= MF_DISABLED;
      if (item->flags & ChoiceMenuItem::kTicked) flags |= MF_CHECKED;
      AppendMenu(native, flags, static_cast<uintptr_t>(first + i), label.Get());
    }
  }
  return native;
}

ChoiceMenu* IGraphicsWin::ShowPopupMenu(ChoiceMenu& menu, PixelRect rect) {
  ReleaseMouseCapture();
  if (!HasWindow()) return nullptr;
  int next = 0;
  const MenuHandle native = BuildNativeMenu(menu, next, 0);
  Point p{rect.left, rect.bottom};
  ClientToScreen(window, p);
  ChoiceMenu* chosen = nullptr;
  Message command;
  if (TrackPopupMenu(native, TPM_LEFTBUTTON, p.x, p.y, window) != 0 &&
      PeekMessage(command, window, WM_COMMAND, WM_COMMAND, PM_REMOVE) && HiWord(command.wParam) == 0)
    chosen = menu.ResolveCommand(static_cast<int>(LoWord(command.wParam)));
  DestroyMenu(native);
  InvalidateAll();
  return chosen;
}

// ---- dialogs

int IGraphicsWin::ShowMessageBox(const char* text, const char* caption, int type) {
  if (messageOwner == WindowHandle::None) {
    if (parentWindow != WindowHandle::None && IsWindow(parentWindow)) {
      WindowHandle top = parentWindow;
      while (GetParent(top) != WindowHandle::None) top = GetParent(top);
      messageOwner = top;
      hostClassName.Set(GetClassName(top).substr(0, 128).c_str());
    } else if (*hostClassName.Get()) {
      processId = GetCurrentProcessId();
      OwnerSearch search{hostClassName.Get(), processId};
      EnumWindows(&MatchHostWindow, &search);
      messageOwner = search.found;
    }
  }
  return MessageBox(messageOwner, text, caption, static_cast<uint32_t>(type));
}

void IGraphicsWin::ChooseFile(GrowString& file, int action, GrowString& folder, const char* extensions) {
  if (!HasWindow()) {
    file.Set("");
    return;
  }
  char path[256] = {};
  std::snprintf(path, sizeof(path), "%s", file.Get());
  if (!*folder.Get()) GetDesktopPath(folder);
  char initialDir[256] = {};
  std::snprintf(initialDir, sizeof(initialDir), "%s", folder.Get());

  OpenFileName ofn;
  ofn.owner = window;
  ofn.file = path;
  ofn.maxFile = sizeof(path) - 1;
  ofn.initialDir = initialDir;
  ofn.flags = OFN_PATHMUSTEXIST;

  std::vector<char> filter;
  char defExt[16] = {};
  if (extensions && *extensions) {
    std::string pattern, first;
    const char* s = extensions;
    while (*s) {
      while (*s == ' ') ++s;
      const char* e = s;
      while (*e && *e != ' ') ++e;
      if (e > s) {
        const std::string ext(s, e);
        if (first.empty()) first = ext;
        if (!pattern.empty()) pattern += ';';
        pattern += "*." + ext;
      }
      s = e;
    }
    pattern = pattern.substr(0, 126);
    std::snprintf(defExt, sizeof(defExt), "%s", first.c_str());
    filter.assign(pattern.begin(), pattern.end());
    filter.push_back('\0');
    filter.insert(filter.end(), pattern.begin(), pattern.end());
    filter.push_back('\0');
    filter.push_back('\0');
    ofn.filter = filter.data();
    ofn.defExt = defExt;
  }
  bool chosen;
  if (action == 1) {
    ofn.flags |= OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileName(ofn);
  } else {
    ofn.flags |= OFN_FILEMUSTEXIST;
    chosen = GetOpenFileName(ofn);
  }
  if (!chosen) {
    file.Set("");
    return;
  }
  const std::string dir = FolderOfPath(path);
  if (!dir.empty()) folder.Set(dir.substr(0, 256).c_str());
  file.Set(path);
}

bool IGraphicsWin::ChooseColour(ArgbColour& colour, const char* prompt) {
  if (!HasWindow()) return false;
  if (!customColours) customColours = std::make_unique<std::array<uint32_t, 16>>();
  ChooseColorRecord record;
  record.owner = window;
  record.rgbResult = Rgb(colour.red, colour.green, colour.blue);
  record.customColours = customColours->data();
  record.flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR;
  record.custData = reinterpret_cast<LParam>(prompt);
  record.hook = &ColourDialogHook;
  if (!ChooseColor(record)) return false;
  colour.red = RedOf(record.rgbResult);
  colour.green = GreenOf(record.rgbResult);
  colour.blue = BlueOf(record.rgbResult);
  return true;
}

bool IGraphicsWin::OpenWebPage(const char* url, const char* caption, const char* confirmText, const char* errorText) {
  if (confirmText && MessageBox(window, confirmText, caption, MB_YESNO) != IDYES) return false;
  if (InternetGetConnectedState(nullptr) && ShellExecute(window, "open", url, nullptr, nullptr, SW_SHOWNORMAL) > 32)
    return true;
  if (errorText) MessageBox(window, errorText, caption, MB_OK);
  return false;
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
