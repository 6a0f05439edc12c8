/*
 * Implements the single shared window-system state and the class, window and geometry calls on top
 * of it. Sys() builds one System on first use holding the classes, the window records keyed by
 * numeric handle, timers, queue, focus, capture, tracking and registration counts; Find turns a
 * handle into its record. Handles only ever grow, so walking the map from the highest key down
 * visits newest windows first, which hit testing and enumeration treat as topmost. Creation and
 * destruction run through SendMessage, and a procedure may create or destroy windows while
 * handling those messages, so records are looked up again after each send rather than held across
 * it.
 */
#include "platform/os/Window.h"

#include "platform/os/Responder.h"
#include "platform/os/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <unistd.h>
#include <utility>

// The window system's state, window classes, windows and their geometry.

namespace os {
namespace detail {

namespace {

// These entries are flagged built in, so UnregisterClass refuses them; they do not count toward
// registrations. They are added on first use and again after every reset.
void AddBuiltInClasses(System& s) {
  s.classes.push_back({WindowClass{kEditClassName, 0, &EditProc, nullptr}, true, 0});
  s.classes.push_back({WindowClass{kDialogClassName, 0, &DefWindowProc, nullptr}, true, 0});
}

} // namespace

// Freed when the module holding this code unloads (a host's dlclose), not left behind.
System& Sys() {
  // Built with the built-in classes already added, so no caller ever sees a System without them.
  static const std::unique_ptr<System> system = [] {
    auto s = std::make_unique<System>();
    AddBuiltInClasses(*s);
    return s;
  }();
  return *system;
}

// Records live behind unique_ptr, so a returned pointer survives other windows being added and
// only dies when Remove erases this handle.
WindowRecord* Find(WindowHandle window) {
  auto& windows = Sys().windows;
  auto it = windows.find(static_cast<uintptr_t>(window));
  return it == windows.end() ? nullptr : it->second.get();
}

} // namespace detail

using namespace detail;

namespace {

// Case-insensitive by strcasecmp; Lower folds with tolower, so registration counts use the same
// notion of one name.
bool SameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Linear search; RegisterClass refuses a taken name, so at most one entry matches.
ClassRecord* FindClass(const std::string& name) {
  for (auto& c : Sys().classes)
    if (SameName(c.windowClass.name, name)) return &c;
  return nullptr;
}

// Adds each ancestor's offset, e.g. a child at (10, 5) inside a top-level window at (100, 200)
// starts at (110, 205) on screen; the walk ends at a window whose parent is None.
Point ScreenOrigin(const WindowRecord& w) {
  Point p{w.x, w.y};
  for (auto* parent = Find(w.parent); parent; parent = Find(parent->parent)) {
    p.x += parent->x;
    p.y += parent->y;
  }
  return p;
}

// A window has no frame: its screen rectangle is its framebuffer's size placed at its screen
// origin.
Rect ScreenRect(const WindowRecord& w) {
  const Point o = ScreenOrigin(w);
  return {o.x, o.y, o.x + w.framebuffer.width, o.y + w.framebuffer.height};
}

// Walks up from `window`, so it is true when the two are equal and false for a dead `window`.
bool IsDescendantOrSelf(WindowHandle window, WindowHandle ancestor) {
  for (auto* w = Find(window); w; w = Find(w->parent))
    if (w->handle == ancestor) return true;
  return false;
}

// Keeps the overlapping top-left block and zeroes the rest: going from 4x3 to 2x5 copies two
// pixels of each of the three old rows.
void ResizeFramebuffer(Framebuffer& fb, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  const int w = std::min(width, fb.width), h = std::min(height, fb.height);
  for (int y = 0; y < h; ++y)
    std::copy_n(fb.pixels.begin() + static_cast<ptrdiff_t>(y) * fb.width, w,
                pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  fb.pixels = std::move(pixels);
  fb.width = width;
  fb.height = height;
}

// Negative sizes become 0 and anything over kMaxWindowSide becomes kMaxWindowSide.
int ClampSide(int v) { return std::clamp(v, 0, kMaxWindowSide); }

// Newest first, so the first hit is the sibling on top; only the child's own WS_VISIBLE is
// checked, and windows being destroyed are skipped. Passing None searches top-level windows.
WindowHandle ChildAt(WindowHandle parent, Point screen) {
  auto& windows = Sys().windows;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const WindowRecord& w = *it->second;
    if (w.parent != parent || !(w.style & WS_VISIBLE) || w.destroying) continue;
    if (ScreenRect(w).Contains(screen.x, screen.y)) return w.handle;
  }
  return WindowHandle::None;
}

// A field of a live window; `none` for a dead handle.
template <typename T> T FieldOf(WindowHandle window, T WindowRecord::*field, T none = T{}) {
  const WindowRecord* w = Find(window);
  return w ? w->*field : none;
}

// The point moved by the window's screen origin times `sign`; false for a dead handle.
bool ShiftByOrigin(WindowHandle window, Point& point, int sign) {
  auto* w = Find(window);
  if (!w) return false;
  const Point o = ScreenOrigin(*w);
  point = {point.x + sign * o.x, point.y + sign * o.y};
  return true;
}

// Drops a dead window's traces; children were removed before.
void Remove(WindowHandle handle) {
  auto& s = Sys();
  auto* w = Find(handle);
  if (!w) return;
  if (auto* c = FindClass(w->className)) --c->windows;
  std::erase_if(s.timers, [&](const TimerRecord& t) { return t.window == handle; });
  std::erase_if(s.queue, [&](const QueuedMessage& q) { return q.message.window == handle; });
  if (s.capture == handle) s.capture = WindowHandle::None;
  if (s.tracking == handle) s.tracking = WindowHandle::None;
  if (s.focus == handle) s.focus = WindowHandle::None;
  // Without this a first press on another window could be paired with the last click here as a
  // double-click.
  if (s.lastClick.window == handle) s.lastClick.valid = false;
  s.windows.erase(static_cast<uintptr_t>(handle));
}

} // namespace

// --- Classes ---

bool RegisterClass(const WindowClass& windowClass) {
  // The registration count is never lowered by UnregisterClass: registering, unregistering and
  // registering a name again gives 2.
  if (windowClass.name.empty() || !windowClass.proc || FindClass(windowClass.name)) return false;
  auto& s = Sys();
  s.classes.push_back({windowClass, false, 0});
  ++s.registrations[Lower(windowClass.name)];
  return true;
}

bool UnregisterClass(const std::string& name) {
  auto& classes = Sys().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (!SameName(it->windowClass.name, name)) continue;
    // CreateWindowEx and Remove keep `windows` counting live windows, so a class can only go once
    // its last window is gone.
    if (it->builtIn || it->windows > 0) return false;
    classes.erase(it);
    return true;
  }
  return false;
}

bool IsClassRegistered(const std::string& name) { return FindClass(name) != nullptr; }

int ClassWindowCount(const std::string& name) {
  const auto* c = FindClass(name);
  return c ? c->windows : 0;
}

int ClassRegistrationCount(const std::string& name) {
  auto& r = Sys().registrations;
  auto it = r.find(Lower(name));
  return it == r.end() ? 0 : it->second;
}

// --- Windows ---

WindowHandle CreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x,
                            int y, int width, int height, WindowHandle parent, intptr_t id, void* instance,
                            void* createParams) {
  auto& s = Sys();
  ClassRecord* cls = className ? FindClass(className) : nullptr;
  if (!cls) return WindowHandle::None;
  auto* parentRecord = Find(parent);
  // A child needs a live parent that is not in the middle of being destroyed.
  if ((style & WS_CHILD) && (!parentRecord || parentRecord->destroying)) return WindowHandle::None;
  // A non-child window may name a parent only if it is live, but that parent is not stored (see
  // below).
  if (!(style & WS_CHILD) && parent != WindowHandle::None && !parentRecord) return WindowHandle::None;

  auto record = std::make_unique<WindowRecord>();
  const WindowHandle handle = static_cast<WindowHandle>(s.nextHandle++);
  record->handle = handle;
  record->className = cls->windowClass.name;
  // Class properties are copied into the record; SetWindowProc later changes only this window.
  record->dblclks = (cls->windowClass.style & CS_DBLCLKS) != 0;
  record->proc = cls->windowClass.proc;
  record->style = style;
  record->exStyle = exStyle;
  record->parent = (style & WS_CHILD) ? parent : WindowHandle::None;
  record->id = id;
  record->text = title ? title : "";
  record->x = x;
  record->y = y;
  // Sizes are clamped first, e.g. width -20 becomes 0, and the clamped values are what WM_CREATE
  // and WM_SIZE report.
  ResizeFramebuffer(record->framebuffer, ClampSide(width), ClampSide(height));
  const int w = record->framebuffer.width, h = record->framebuffer.height;
  // A visible, non-empty window starts wholly invalid so the first pump paints it.
  if ((style & WS_VISIBLE) && w > 0 && h > 0) record->updateRegion.push_back({0, 0, w, h});
  s.windows.emplace(static_cast<uintptr_t>(handle), std::move(record));
  // Counted before WM_CREATE so the decrement in Remove balances even when the window is destroyed
  // during creation.
  ++cls->windows;

  // The parent field is the parent argument as given, even for a non-child window whose record
  // keeps none.
  CreateStruct cs{createParams, instance, id, parent, h, w, y, x, style, title, className, exStyle};
  if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LParam>(&cs)) == -1) {
    DestroyWindow(handle);
    return WindowHandle::None;
  }
  // WM_CREATE may have destroyed the window itself, so each later step first checks that it still
  // exists.
  if (IsWindow(handle)) SendMessage(handle, WM_SIZE, SIZE_RESTORED, MakeLParam(w, h));
  if (!IsWindow(handle)) return WindowHandle::None;
  if (SameName(cls->windowClass.name, kEditClassName)) OnEditBoxCreated(handle);
  return handle;
}

bool DestroyWindow(WindowHandle window) {
  auto& s = Sys();
  auto* w = Find(window);
  // A window already being destroyed is refused, so a WM_DESTROY handler destroying it again gets
  // false.
  if (!w || w->destroying) return false;
  // Focus moves while the window is still fully alive, so it still receives WM_KILLFOCUS; it goes
  // to the parent unless that is also being destroyed.
  if (IsDescendantOrSelf(s.focus, window)) {
    auto* parent = Find(w->parent);
    SetFocus(parent && !parent->destroying ? parent->handle : WindowHandle::None);
  }
  // SetFocus sends messages that may have destroyed the window already, hence the fresh lookup.
  if (auto* again = Find(window)) again->destroying = true;
  else return true;
  // The window hears WM_DESTROY before its children; they are collected afterwards, so children
  // created during WM_DESTROY are destroyed too.
  SendMessage(window, WM_DESTROY, 0, 0);
  std::vector<WindowHandle> children;
  // Handles are copied first because each recursive DestroyWindow erases map entries and would
  // disturb this loop.
  for (auto& [h, rec] : s.windows)
    if (rec->parent == window) children.push_back(rec->handle);
  for (auto child : children) DestroyWindow(child);
  Remove(window);
  return true;
}

bool IsWindow(WindowHandle window) { return Find(window) != nullptr; }

WindowHandle GetParent(WindowHandle window) { return FieldOf(window, &WindowRecord::parent); }

WindowHandle GetAncestor(WindowHandle window, uint32_t kind) {
  auto* w = Find(window);
  if (!w) return WindowHandle::None;
  if (kind == GA_PARENT) return w->parent;
  // Any kind other than GA_PARENT and GA_ROOT gives None.
  if (kind != GA_ROOT) return WindowHandle::None;
  while (auto* p = Find(w->parent)) w = p;
  return w->handle;
}

std::string GetClassName(WindowHandle window) { return FieldOf(window, &WindowRecord::className); }

uint32_t GetWindowStyle(WindowHandle window) { return FieldOf(window, &WindowRecord::style); }

uint32_t GetWindowExStyle(WindowHandle window) { return FieldOf(window, &WindowRecord::exStyle); }

intptr_t GetWindowId(WindowHandle window) { return FieldOf(window, &WindowRecord::id); }

// Every window up the chain must carry WS_VISIBLE; for a dead handle the loop never runs and
// IsWindow gives false.
bool IsWindowVisible(WindowHandle window) {
  for (auto* w = Find(window); w; w = Find(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return IsWindow(window);
}

void* GetWindowUserData(WindowHandle window) { return FieldOf(window, &WindowRecord::userData); }

void* SetWindowUserData(WindowHandle window, void* data) {
  auto* w = Find(window);
  if (!w) return nullptr;
  return std::exchange(w->userData, data);
}

WindowProc GetWindowProc(WindowHandle window) { return FieldOf(window, &WindowRecord::proc); }

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
  auto* w = Find(window);
  if (!w || !proc) return nullptr;
  return std::exchange(w->proc, proc);
}

bool SetWindowText(WindowHandle window, const std::string& text) {
  if (!IsWindow(window)) return false;
  // Succeeds only when the procedure answers WM_SETTEXT with a nonzero value.
  return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str())) != 0;
}

std::string GetWindowText(WindowHandle window) {
  if (!IsWindow(window)) return {};
  const auto length = SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  // One extra byte leaves room for a terminator; the reply is clamped to [0, length], so a
  // procedure claiming 7 characters after reporting 5 still yields 5.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const auto got = SendMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LParam>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LResult>(got, 0, length)));
  return text;
}

void EnumWindows(bool (*callback)(WindowHandle, void*), void* context) {
  if (!callback) return;
  // Top-level handles are gathered first so the callback may create or destroy windows; ones
  // destroyed meanwhile are skipped and ones created meanwhile are not visited.
  std::vector<WindowHandle> tops;
  auto& windows = Sys().windows;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (it->second->parent == WindowHandle::None) tops.push_back(it->second->handle);
  for (auto h : tops)
    if (IsWindow(h) && !callback(h, context)) return;
}

uint32_t GetWindowProcessId(WindowHandle window) { return IsWindow(window) ? GetCurrentProcessId() : 0; }

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

// --- Geometry ---

bool GetWindowRect(WindowHandle window, Rect& rect) {
  auto* w = Find(window);
  if (!w) return false;
  rect = ScreenRect(*w);
  return true;
}

bool GetClientRect(WindowHandle window, Rect& rect) {
  auto* w = Find(window);
  if (!w) return false;
  rect = ClientArea(*w);
  return true;
}

bool ClientToScreen(WindowHandle window, Point& point) { return ShiftByOrigin(window, point, 1); }

bool ScreenToClient(WindowHandle window, Point& point) { return ShiftByOrigin(window, point, -1); }

bool SetWindowPos(WindowHandle window, int x, int y, int width, int height, uint32_t flags) {
  auto* w = Find(window);
  if (!w) return false;
  // Moving alone sends no message and invalidates nothing.
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
  }
  if (flags & SWP_NOSIZE) return true;
  const int oldW = w->framebuffer.width, oldH = w->framebuffer.height;
  const int newW = ClampSide(width), newH = ClampSide(height);
  // An unchanged size sends no WM_SIZE.
  if (newW == oldW && newH == oldH) return true;
  ResizeFramebuffer(w->framebuffer, newW, newH);
  // Old update rectangles are cut to the new client area and empty ones dropped.
  for (auto& r : w->updateRegion) r = Clip(r, ClientArea(*w));
  std::erase_if(w->updateRegion, [](const Rect& r) { return r.IsEmpty(); });
  // The newly exposed strips need painting.
  if (w->style & WS_VISIBLE) {
    // Growing 100x50 to 120x80 adds {100, 0, 120, 80} and {0, 50, 120, 80}; a shrinking side gives
    // an empty strip, which is left out.
    const Rect right{oldW, 0, newW, newH}, bottom{0, oldH, newW, newH};
    if (!right.IsEmpty()) w->updateRegion.push_back(right);
    if (!bottom.IsEmpty()) w->updateRegion.push_back(bottom);
  }
  SendMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(newW, newH));
  return true;
}

// Finds the topmost visible top-level window at the point, then descends through the topmost child
// containing it until none does.
WindowHandle WindowFromPoint(Point screen) {
  WindowHandle found = ChildAt(WindowHandle::None, screen);
  if (found == WindowHandle::None) return found;
  for (WindowHandle child = ChildAt(found, screen); child != WindowHandle::None; child = ChildAt(found, screen))
    found = child;
  return found;
}

void ResetWindowSystemForTesting() {
  auto& s = Sys();
  // Handles stay unique across resets, so a stale one never names a new window.
  const uintptr_t next = s.nextHandle;
  // Assigning a fresh System drops every record without sending WM_DESTROY.
  s = System{};
  s.nextHandle = next;
  AddBuiltInClasses(s);
  ResetMenus();
  SetResponder(nullptr);
  DefaultResponder().Reset();
}

} // namespace os
