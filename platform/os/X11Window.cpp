#include "platform/os/X11Window.h"

#include "platform/os/DesktopResponder.h"
#include "platform/os/X11Menu.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

// Xlib's macros (None, Bool, KeyPress, ...) come after every header of ours.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

using os::WindowHandle;

namespace {

// The error handler is process-wide: errors on our connections are recorded, any other
// connection's go to the handler that was there before us.
std::mutex gErrorMutex;
std::set<Display*> gOurDisplays;
std::set<Display*> gFailed;  // displays that saw an error since the last check
XErrorHandler gPreviousHandler = nullptr;
XIOErrorHandler gPreviousIOHandler = nullptr;

bool IsOurs(Display* display) {
  std::lock_guard lock(gErrorMutex);
  return gOurDisplays.count(display) > 0;
}

int OnXError(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(gErrorMutex);
    if (gOurDisplays.count(display)) {
      gFailed.insert(display);
      return 0;
    }
  }
  return gPreviousHandler ? gPreviousHandler(display, event) : 0;
}

// Xlib's own handler ends the process; for our connections we return, and the connection's exit
// handler (OnConnectionLost) marks the window gone instead.
int OnXIOError(Display* display) {
  if (IsOurs(display)) return 0;
  return gPreviousIOHandler ? gPreviousIOHandler(display) : 0;
}

void AddDisplay(Display* display) {
  std::lock_guard lock(gErrorMutex);
  if (gOurDisplays.empty()) {
    gPreviousHandler = XSetErrorHandler(&OnXError);
    gPreviousIOHandler = XSetIOErrorHandler(&OnXIOError);
  }
  gOurDisplays.insert(display);
}

void RemoveDisplay(Display* display) {
  std::lock_guard lock(gErrorMutex);
  gOurDisplays.erase(display);
  gFailed.erase(display);
  if (!gOurDisplays.empty()) return;
  // Give the handlers back unless someone replaced ours meanwhile.
  XErrorHandler current = XSetErrorHandler(gPreviousHandler);
  if (current != &OnXError) XSetErrorHandler(current);
  XIOErrorHandler currentIO = XSetIOErrorHandler(gPreviousIOHandler);
  if (currentIO != &OnXIOError) XSetIOErrorHandler(currentIO);
  gPreviousHandler = nullptr;
  gPreviousIOHandler = nullptr;
}

// True when an error arrived on the display since the last call (after a round trip).
bool ErrorSince(Display* display) {
  XSync(display, False);
  std::lock_guard lock(gErrorMutex);
  return gFailed.erase(display) > 0;
}

// The windows shown on X now (editor thread only), and the user behind their dialogs.
std::vector<X11Window*> gShowing;

// Dialogs go to the desktop's tools; menus and text entries of a window shown on X are the X
// user's: our own menu window, and a box that takes the keys typed into it.
class X11Responder : public DesktopResponder {
public:
  using DesktopResponder::DesktopResponder;
  std::optional<uintptr_t> TrackMenu(const os::MenuRequest& request) override {
    if (X11Window* shown = X11Window::Showing(request.owner)) return shown->TrackMenu(request);
    return DesktopResponder::TrackMenu(request);
  }
  os::TextEntryAnswer TextEntry(const os::TextEntryRequest& request) override {
    if (X11Window::Showing(request.parent)) return {"", os::TextEntryEnding::Leave};
    return DesktopResponder::TextEntry(request);
  }
};
std::unique_ptr<X11Responder> gResponder;

void AddShowing(X11Window* window) {
  if (gShowing.empty() && os::UsesDefaultResponder()) {
    gResponder = std::make_unique<X11Responder>(os::CurrentResponder());
    os::SetResponder(gResponder.get());
  }
  gShowing.push_back(window);
}

void RemoveShowing(X11Window* window) {
  if (std::erase(gShowing, window) == 0 || !gShowing.empty()) return;
  // Someone who set a responder of their own meanwhile keeps it.
  if (gResponder && &os::CurrentResponder() == gResponder.get()) os::SetResponder(nullptr);
  gResponder.reset();
}

struct KeyRow {
  KeySym sym;
  uint32_t key;
};
constexpr KeyRow kKeys[] = {
    {XK_space, os::VK_SPACE},   {XK_Up, os::VK_UP},         {XK_Down, os::VK_DOWN},   {XK_Left, os::VK_LEFT},
    {XK_Right, os::VK_RIGHT},   {XK_Return, os::VK_RETURN}, {XK_KP_Enter, os::VK_RETURN},
    {XK_Escape, os::VK_ESCAPE}, {XK_BackSpace, os::VK_BACK}, {XK_Tab, os::VK_TAB},     {XK_Delete, os::VK_DELETE},
    {XK_Home, os::VK_HOME},     {XK_End, os::VK_END},       {XK_Shift_L, os::VK_SHIFT}, {XK_Shift_R, os::VK_SHIFT},
    {XK_Control_L, os::VK_CONTROL}, {XK_Control_R, os::VK_CONTROL}, {XK_Alt_L, os::VK_MENU}, {XK_Alt_R, os::VK_MENU},
};

// The virtual key of a key symbol: digits and letters by their upper-case code; 0 for others.
uint32_t VirtualKey(KeySym sym) {
  if (sym >= XK_0 && sym <= XK_9) return static_cast<uint32_t>('0' + (sym - XK_0));
  if (sym >= XK_a && sym <= XK_z) return static_cast<uint32_t>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<uint32_t>('A' + (sym - XK_A));
  for (const KeyRow& row : kKeys)
    if (row.sym == sym) return row.key;
  return 0;
}

// Shift, Control, Alt and the held buttons as the back end's key state.
void SetModifiers(unsigned int state) {
  os::SetKeyDown(os::VK_SHIFT, state & ShiftMask);
  os::SetKeyDown(os::VK_CONTROL, state & ControlMask);
  os::SetKeyDown(os::VK_MENU, state & Mod1Mask);
  os::SetKeyDown(os::VK_LBUTTON, state & Button1Mask);
  os::SetKeyDown(os::VK_MBUTTON, state & Button2Mask);
  os::SetKeyDown(os::VK_RBUTTON, state & Button3Mask);
}

os::Rect Union(const os::Rect& a, const os::Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace

struct X11Window::State {
  Display* display = nullptr;
  Window window = 0;
  bool windowAlive = false;
  WindowHandle target{};
  Visual* visual = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shmAttached = false;
  GC gc = nullptr;
  std::vector<uint32_t> shown;  // what the window shows, to find the changed pixels
  int width = 0, height = 0;
  os::Rect exposed;

  void DropImage() {
    if (!image) return;
    if (shmAttached) {
      XShmDetach(display, &shm);
      XSync(display, False);
      shmdt(shm.shmaddr);
      shmAttached = false;
      image->data = nullptr;
    }
    XDestroyImage(image);  // frees a plain image's buffer
    image = nullptr;
  }

  bool MakeSharedImage(int w, int h) {
    if (!XShmQueryExtension(display)) return false;
    image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &shm, static_cast<unsigned>(w),
                            static_cast<unsigned>(h));
    if (!image) return false;
    shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(h),
                       IPC_CREAT | 0600);
    if (shm.shmid >= 0) {
      shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
      shm.readOnly = False;
      // Removed now, freed once both sides detach; a remote server fails to attach.
      const bool mapped = shm.shmaddr != reinterpret_cast<char*>(-1);
      shmctl(shm.shmid, IPC_RMID, nullptr);
      if (mapped && XShmAttach(display, &shm) && !ErrorSince(display)) {
        shmAttached = true;
        return true;
      }
      if (mapped) shmdt(shm.shmaddr);
    }
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    return false;
  }

  bool MakeImage(int w, int h) {
    DropImage();
    width = std::max(w, 1);
    height = std::max(h, 1);
    if (!MakeSharedImage(width, height)) {
      char* data = static_cast<char*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 4));
      image = XCreateImage(display, visual, 24, ZPixmap, 0, data, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 32, 0);
      if (!image) {
        std::free(data);
        return false;
      }
    }
    shown.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    exposed = {0, 0, width, height};
    return true;
  }

  // One X event into back-end input. While a menu shows (inMenu) only what must not be lost
  // comes through: exposures, the end of the window, focus and button releases.
  void Translate(XEvent& e, bool inMenu) {
    if (e.xany.window != window) return;
    if (inMenu && e.type != Expose && e.type != DestroyNotify && e.type != ButtonRelease && e.type != FocusIn &&
        e.type != FocusOut)
      return;
    switch (e.type) {
    case Expose:
      exposed = Union(exposed, {e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                                e.xexpose.y + e.xexpose.height});
      break;
    case DestroyNotify:
      windowAlive = false;  // the host destroyed its window first
      break;
    case MotionNotify:
      SetModifiers(e.xmotion.state);
      os::SimulateMouseMove(e.xmotion.x, e.xmotion.y);
      break;
    case EnterNotify:
      SetModifiers(e.xcrossing.state);
      os::SimulateMouseMove(e.xcrossing.x, e.xcrossing.y);
      break;
    case LeaveNotify:
      // A held button keeps the pointer ours (X grabs it); otherwise the pointer is nowhere.
      if (!(e.xcrossing.state & (Button1Mask | Button2Mask | Button3Mask))) os::SimulateMouseMove(-1, -1);
      break;
    case ButtonPress:
    case ButtonRelease: {
      const bool down = e.type == ButtonPress;
      SetModifiers(e.xbutton.state);
      os::SetCursorPos(e.xbutton.x, e.xbutton.y);
      const unsigned button = e.xbutton.button;
      if (button >= 4 && button <= 7) {
        if (down) os::SimulateWheel(button == 4 || button == 6 ? 120 : -120);
        break;
      }
      if (down) XSetInputFocus(display, window, RevertToParent, e.xbutton.time);
      static constexpr os::MouseButton kButtons[] = {os::MouseButton::Left, os::MouseButton::Middle,
                                                     os::MouseButton::Right};
      if (button >= 1 && button <= 3) os::SimulateMouseButton(kButtons[button - 1], down);
      break;
    }
    case KeyPress:
    case KeyRelease: {
      char text[8] = {};
      KeySym sym = 0;
      const int length = XLookupString(&e.xkey, text, sizeof text - 1, &sym, nullptr);
      const uint32_t key = VirtualKey(sym);
      const bool down = e.type == KeyPress;
      if (key == os::VK_SHIFT || key == os::VK_CONTROL || key == os::VK_MENU) {
        os::SetKeyDown(key, down);
        break;
      }
      SetModifiers(e.xkey.state);
      // The focus window takes the keys: the editor, or its text-entry box while one is open.
      const WindowHandle focus = os::GetFocus();
      if (focus == WindowHandle{}) break;
      if (key) os::PostMessage(focus, down ? os::WM_KEYDOWN : os::WM_KEYUP, key, down ? 1 : os::LParam(0xC0000001u));
      if (down && length == 1) os::PostMessage(focus, os::WM_CHAR, static_cast<unsigned char>(text[0]), 1);
      break;
    }
    case FocusIn:
      if (os::GetFocus() == WindowHandle{}) os::SetFocus(target);
      break;
    case FocusOut:
      // Not when the keyboard only stops following the pointer into us (our own focus request
      // while the focus was the pointer's): that would end an entry box the click just opened.
      if (e.xfocus.mode == NotifyNormal && e.xfocus.detail != NotifyPointer && e.xfocus.detail != NotifyInferior)
        os::SetFocus(WindowHandle{});
      break;
    default:
      break;
    }
  }

  // Xlib gives up on a broken connection; so do we.
  void CloseDisplay() {
    if (!display) return;
    DropImage();
    if (gc) XFreeGC(display, gc);
    gc = nullptr;
    if (windowAlive) XDestroyWindow(display, window);
    windowAlive = false;
    window = 0;
    XCloseDisplay(display);
    RemoveDisplay(display);
    display = nullptr;
  }
};

namespace {

void OnConnectionLost(Display*, void* state) {
  // Returning keeps the host alive; Xlib marks the display dead and we close it at the next call.
  static_cast<X11Window::State*>(state)->windowAlive = false;
}

} // namespace

X11Window::X11Window() : s_(std::make_unique<State>()) {}

X11Window::~X11Window() { Close(); }

bool X11Window::Open(unsigned long parentXid, int width, int height, WindowHandle target, const char* displayName) {
  Close();
  State& s = *s_;
  s.display = XOpenDisplay(displayName);
  if (!s.display) return false;
  AddDisplay(s.display);
  XSetIOErrorExitHandler(s.display, &OnConnectionLost, &s);
  const int screen = DefaultScreen(s.display);
  s.visual = DefaultVisual(s.display, screen);
  if (DefaultDepth(s.display, screen) != 24 || s.visual->red_mask != 0xFF0000 || s.visual->green_mask != 0xFF00 ||
      s.visual->blue_mask != 0xFF) {
    Close();
    return false;
  }
  XSetWindowAttributes attributes{};
  attributes.colormap = DefaultColormap(s.display, screen);
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // no flash of background before the first picture
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                          FocusChangeMask;
  s.window = XCreateWindow(s.display, static_cast<Window>(parentXid), 0, 0, static_cast<unsigned>(std::max(width, 1)),
                           static_cast<unsigned>(std::max(height, 1)), 0, 24, InputOutput, s.visual,
                           CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  s.windowAlive = true;
  if (ErrorSince(s.display)) {
    s.windowAlive = false;  // never made
    Close();
    return false;
  }
  s.gc = XCreateGC(s.display, s.window, 0, nullptr);
  s.target = target;
  if (!s.gc || !s.MakeImage(width, height)) {
    Close();
    return false;
  }
  XMapWindow(s.display, s.window);
  XFlush(s.display);
  AddShowing(this);
  return true;
}

void X11Window::Close() {
  RemoveShowing(this);
  s_->CloseDisplay();
}

bool X11Window::IsOpen() const { return s_->display && s_->windowAlive; }

int X11Window::Fd() const { return s_->display ? XConnectionNumber(s_->display) : -1; }

void X11Window::HandleEvents() {
  State& s = *s_;
  if (!IsOpen()) {
    Close();
    return;
  }
  while (s.windowAlive && XPending(s.display) > 0) {
    XEvent e;
    XNextEvent(s.display, &e);
    s.Translate(e, false);
  }
  os::PumpMessages();
  if (!s.windowAlive) Close();
}

std::optional<uintptr_t> X11Window::TrackMenu(const os::MenuRequest& request) {
  State& s = *s_;
  if (!IsOpen()) return std::nullopt;
  os::Point at = request.screen;
  os::ScreenToClient(s.target, at);
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(s.display, s.window, DefaultRootWindow(s.display), at.x, at.y, &rootX, &rootY, &child);
  const os::x11menu::Owner owner{s.window, [&s](XEvent& e) { s.Translate(e, true); }, [&s] { return s.windowAlive; }};
  return os::x11menu::Run(s.display, rootX, rootY, request.items, owner);
}

void X11Window::Resize(int width, int height) {
  State& s = *s_;
  if (!IsOpen() || width <= 0 || height <= 0) return;
  XResizeWindow(s.display, s.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(s.display);
}

X11Window* X11Window::Showing(os::WindowHandle window) {
  for (WindowHandle w = window; w != WindowHandle{}; w = os::GetParent(w))
    for (X11Window* x : gShowing)
      if (x->IsOpen() && x->s_->target == w) return x;
  return nullptr;
}

void X11Window::Present(const os::Framebuffer& fb) {
  State& s = *s_;
  if (!IsOpen()) return;
  if (fb.width <= 0 || fb.height <= 0) return;
  if (fb.width != s.width || fb.height != s.height) {
    if (!s.MakeImage(fb.width, fb.height)) {
      Close();
      return;
    }
  }
  // The bounding box of the changed pixels.
  os::Rect dirty;
  const size_t w = static_cast<size_t>(s.width);
  for (int y = 0; y < s.height; ++y) {
    const uint32_t* now = fb.pixels.data() + static_cast<size_t>(y) * w;
    uint32_t* was = s.shown.data() + static_cast<size_t>(y) * w;
    if (std::memcmp(now, was, w * 4) == 0) continue;
    int left = 0, right = s.width;
    while (now[left] == was[left]) ++left;
    while (now[right - 1] == was[right - 1]) --right;
    std::memcpy(was + left, now + left, static_cast<size_t>(right - left) * 4);
    dirty = Union(dirty, {left, y, right, y + 1});
  }
  dirty = Union(dirty, s.exposed);
  s.exposed = {};
  dirty = {std::max(dirty.left, 0), std::max(dirty.top, 0), std::min(dirty.right, s.width),
           std::min(dirty.bottom, s.height)};
  if (dirty.IsEmpty()) return;
  for (int y = dirty.top; y < dirty.bottom; ++y)
    std::memcpy(s.image->data + static_cast<size_t>(y) * static_cast<size_t>(s.image->bytes_per_line) +
                    static_cast<size_t>(dirty.left) * 4,
                s.shown.data() + static_cast<size_t>(y) * w + static_cast<size_t>(dirty.left),
                static_cast<size_t>(dirty.Width()) * 4);
  if (s.shmAttached) {
    XShmPutImage(s.display, s.window, s.gc, s.image, dirty.left, dirty.top, dirty.left, dirty.top,
                 static_cast<unsigned>(dirty.Width()), static_cast<unsigned>(dirty.Height()), False);
    XSync(s.display, False);  // the server has read the segment before we write it again
  } else {
    XPutImage(s.display, s.window, s.gc, s.image, dirty.left, dirty.top, dirty.left, dirty.top,
              static_cast<unsigned>(dirty.Width()), static_cast<unsigned>(dirty.Height()));
    XFlush(s.display);
  }
}
