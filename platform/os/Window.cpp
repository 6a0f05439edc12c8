#include "platform/os/Window.h"

#include "platform/os/Clock.h"
#include "platform/os/Responder.h"
#include "platform/os/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>
#include <utility>

namespace os {
namespace detail {

namespace {

void AddBuiltInClasses(System& s) {
  s.classes.push_back({WindowClass{kEditClassName, 0, &EditProc, nullptr}, true, 0});
  s.classes.push_back({WindowClass{kDialogClassName, 0, &DefWindowProc, nullptr}, true, 0});
}

} // namespace

// Freed when the module holding this code unloads (a host's dlclose), not left behind.
System& Sys() {
  static const std::unique_ptr<System> system = [] {
    auto s = std::make_unique<System>();
    AddBuiltInClasses(*s);
    return s;
  }();
  return *system;
}

WindowRecord* Find(WindowHandle window) {
  auto& windows = Sys().windows;
  auto it = windows.find(static_cast<uintptr_t>(window));
  return it == windows.end() ? nullptr : it->second.get();
}

} // namespace detail

using namespace detail;

namespace {

constexpr int kMaxSendDepth = 256;
// Beyond this many pieces an update region becomes its bounding box.
constexpr size_t kMaxRegionRects = 64;
constexpr uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickHalfSide = 2;

bool SameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

ClassRecord* FindClass(const std::string& name) {
  for (auto& c : Sys().classes)
    if (SameName(c.windowClass.name, name)) return &c;
  return nullptr;
}

Point ScreenOrigin(const WindowRecord& w) {
  Point p{w.x, w.y};
  for (auto* parent = Find(w.parent); parent; parent = Find(parent->parent)) {
    p.x += parent->x;
    p.y += parent->y;
  }
  return p;
}

Rect ScreenRect(const WindowRecord& w) {
  const Point o = ScreenOrigin(w);
  return {o.x, o.y, o.x + w.framebuffer.width, o.y + w.framebuffer.height};
}

Rect ClientArea(const WindowRecord& w) { return {0, 0, w.framebuffer.width, w.framebuffer.height}; }

Rect Clip(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool Overlap(const Rect& a, const Rect& b) {
  return b.left < a.right && b.right > a.left && b.top < a.bottom && b.bottom > a.top;
}

Rect Bounds(const std::vector<Rect>& rects) {
  Rect r;
  bool first = true;
  for (const auto& p : rects) {
    if (p.IsEmpty()) continue;
    if (first) {
      r = p;
      first = false;
    } else {
      r = {std::min(r.left, p.left), std::min(r.top, p.top), std::max(r.right, p.right), std::max(r.bottom, p.bottom)};
    }
  }
  return r;
}

// The parts of a that b does not cover.
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>& out) {
  if (!Overlap(a, b)) {
    out.push_back(a);
    return;
  }
  const int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  if (b.top > a.top) out.push_back({a.left, a.top, a.right, b.top});
  if (b.bottom < a.bottom) out.push_back({a.left, b.bottom, a.right, a.bottom});
  if (b.left > a.left) out.push_back({a.left, top, b.left, bottom});
  if (b.right < a.right) out.push_back({b.right, top, a.right, bottom});
}

bool IsDescendantOrSelf(WindowHandle window, WindowHandle ancestor) {
  for (auto* w = Find(window); w; w = Find(w->parent))
    if (w->handle == ancestor) return true;
  return false;
}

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

int ClampSide(int v) { return std::clamp(v, 0, kMaxWindowSide); }

WindowHandle ChildAt(WindowHandle parent, Point screen) {
  auto& windows = Sys().windows;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const WindowRecord& w = *it->second;
    if (w.parent != parent || !(w.style & WS_VISIBLE) || w.destroying) continue;
    if (ScreenRect(w).Contains(screen.x, screen.y)) return w.handle;
  }
  return WindowHandle::None;
}

uint32_t MouseKeyFlags(const KeyBits& keys) {
  uint32_t f = 0;
  if (keys[VK_LBUTTON]) f |= MK_LBUTTON;
  if (keys[VK_RBUTTON]) f |= MK_RBUTTON;
  if (keys[VK_MBUTTON]) f |= MK_MBUTTON;
  if (keys[VK_SHIFT]) f |= MK_SHIFT;
  if (keys[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

WindowHandle MouseTarget() {
  auto& s = Sys();
  if (Find(s.capture)) return s.capture;
  return WindowFromPoint(s.cursor);
}

LParam ClientLParam(WindowHandle window, Point screen) {
  ScreenToClient(window, screen);
  return MakeLParam(screen.x, screen.y);
}

void DispatchQueued(const QueuedMessage& q) {
  auto& s = Sys();
  const KeyBits* previous = s.dispatchKeys;
  s.dispatchKeys = &q.keys;
  SendMessage(q.message.window, q.message.message, q.message.wParam, q.message.lParam);
  s.dispatchKeys = previous;
}

TimerRecord* FindTimer(WindowHandle window, uintptr_t id) {
  for (auto& t : Sys().timers)
    if (t.window == window && t.id == id) return &t;
  return nullptr;
}

int16_t KeyState(const KeyBits& keys, uint32_t virtualKey) {
  return keys[virtualKey & 0xFF] ? static_cast<int16_t>(0x8000) : int16_t{0};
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
  if (s.lastClick.window == handle) s.lastClick.valid = false;
  s.windows.erase(static_cast<uintptr_t>(handle));
}

} // namespace

// --- Framebuffer ---

uint32_t Framebuffer::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void Framebuffer::Fill(uint32_t argb) { std::fill(pixels.begin(), pixels.end(), argb); }

int Framebuffer::CopyFrom(const uint32_t* source, int sourceWidth, int sourceHeight, int sourceStride, Rect rect) {
  if (!source) return 0;
  const Rect r = Clip(Clip(rect, {0, 0, width, height}), {0, 0, sourceWidth, sourceHeight});
  if (r.IsEmpty()) return 0;
  for (int y = r.top; y < r.bottom; ++y)
    std::copy_n(source + static_cast<ptrdiff_t>(y) * sourceStride + r.left, r.Width(),
                pixels.begin() + static_cast<ptrdiff_t>(y) * width + r.left);
  return r.Width() * r.Height();
}

// --- Classes ---

bool RegisterClass(const WindowClass& windowClass) {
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
  if ((style & WS_CHILD) && (!parentRecord || parentRecord->destroying)) return WindowHandle::None;
  if (!(style & WS_CHILD) && parent != WindowHandle::None && !parentRecord) return WindowHandle::None;

  auto record = std::make_unique<WindowRecord>();
  const WindowHandle handle = static_cast<WindowHandle>(s.nextHandle++);
  record->handle = handle;
  record->className = cls->windowClass.name;
  record->dblclks = (cls->windowClass.style & CS_DBLCLKS) != 0;
  record->proc = cls->windowClass.proc;
  record->style = style;
  record->exStyle = exStyle;
  record->parent = (style & WS_CHILD) ? parent : WindowHandle::None;
  record->id = id;
  record->text = title ? title : "";
  record->x = x;
  record->y = y;
  ResizeFramebuffer(record->framebuffer, ClampSide(width), ClampSide(height));
  const int w = record->framebuffer.width, h = record->framebuffer.height;
  if ((style & WS_VISIBLE) && w > 0 && h > 0) record->updateRegion.push_back({0, 0, w, h});
  s.windows.emplace(static_cast<uintptr_t>(handle), std::move(record));
  ++cls->windows;

  CreateStruct cs{createParams, instance, id, parent, h, w, y, x, style, title, className, exStyle};
  if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LParam>(&cs)) == -1) {
    DestroyWindow(handle);
    return WindowHandle::None;
  }
  if (IsWindow(handle)) SendMessage(handle, WM_SIZE, SIZE_RESTORED, MakeLParam(w, h));
  if (!IsWindow(handle)) return WindowHandle::None;
  if (SameName(cls->windowClass.name, kEditClassName)) OnEditBoxCreated(handle);
  return handle;
}

bool DestroyWindow(WindowHandle window) {
  auto& s = Sys();
  auto* w = Find(window);
  if (!w || w->destroying) return false;
  if (IsDescendantOrSelf(s.focus, window)) {
    auto* parent = Find(w->parent);
    SetFocus(parent && !parent->destroying ? parent->handle : WindowHandle::None);
  }
  if (auto* again = Find(window)) again->destroying = true;
  else return true;
  SendMessage(window, WM_DESTROY, 0, 0);
  std::vector<WindowHandle> children;
  for (auto& [h, rec] : s.windows)
    if (rec->parent == window) children.push_back(rec->handle);
  for (auto child : children) DestroyWindow(child);
  Remove(window);
  return true;
}

bool IsWindow(WindowHandle window) { return Find(window) != nullptr; }

WindowHandle GetParent(WindowHandle window) {
  auto* w = Find(window);
  return w ? w->parent : WindowHandle::None;
}

WindowHandle GetAncestor(WindowHandle window, uint32_t kind) {
  auto* w = Find(window);
  if (!w) return WindowHandle::None;
  if (kind == GA_PARENT) return w->parent;
  if (kind != GA_ROOT) return WindowHandle::None;
  while (auto* p = Find(w->parent)) w = p;
  return w->handle;
}

std::string GetClassName(WindowHandle window) {
  auto* w = Find(window);
  return w ? w->className : std::string();
}

uint32_t GetWindowStyle(WindowHandle window) {
  auto* w = Find(window);
  return w ? w->style : 0;
}

uint32_t GetWindowExStyle(WindowHandle window) {
  auto* w = Find(window);
  return w ? w->exStyle : 0;
}

intptr_t GetWindowId(WindowHandle window) {
  auto* w = Find(window);
  return w ? w->id : 0;
}

bool IsWindowVisible(WindowHandle window) {
  for (auto* w = Find(window); w; w = Find(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return IsWindow(window);
}

void* GetWindowUserData(WindowHandle window) {
  auto* w = Find(window);
  return w ? w->userData : nullptr;
}

void* SetWindowUserData(WindowHandle window, void* data) {
  auto* w = Find(window);
  if (!w) return nullptr;
  return std::exchange(w->userData, data);
}

WindowProc GetWindowProc(WindowHandle window) {
  auto* w = Find(window);
  return w ? w->proc : nullptr;
}

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
  auto* w = Find(window);
  if (!w || !proc) return nullptr;
  return std::exchange(w->proc, proc);
}

bool SetWindowText(WindowHandle window, const std::string& text) {
  if (!IsWindow(window)) return false;
  return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str())) != 0;
}

std::string GetWindowText(WindowHandle window) {
  if (!IsWindow(window)) return {};
  const auto length = SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const auto got = SendMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LParam>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LResult>(got, 0, length)));
  return text;
}

void EnumWindows(bool (*callback)(WindowHandle, void*), void* context) {
  if (!callback) return;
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

bool ClientToScreen(WindowHandle window, Point& point) {
  auto* w = Find(window);
  if (!w) return false;
  const Point o = ScreenOrigin(*w);
  point = {point.x + o.x, point.y + o.y};
  return true;
}

bool ScreenToClient(WindowHandle window, Point& point) {
  auto* w = Find(window);
  if (!w) return false;
  const Point o = ScreenOrigin(*w);
  point = {point.x - o.x, point.y - o.y};
  return true;
}

bool SetWindowPos(WindowHandle window, int x, int y, int width, int height, uint32_t flags) {
  auto* w = Find(window);
  if (!w) return false;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
  }
  if (flags & SWP_NOSIZE) return true;
  const int oldW = w->framebuffer.width, oldH = w->framebuffer.height;
  const int newW = ClampSide(width), newH = ClampSide(height);
  if (newW == oldW && newH == oldH) return true;
  ResizeFramebuffer(w->framebuffer, newW, newH);
  for (auto& r : w->updateRegion) r = Clip(r, ClientArea(*w));
  std::erase_if(w->updateRegion, [](const Rect& r) { return r.IsEmpty(); });
  // The newly exposed strips need painting.
  if (w->style & WS_VISIBLE) {
    const Rect right{oldW, 0, newW, newH}, bottom{0, oldH, newW, newH};
    if (!right.IsEmpty()) w->updateRegion.push_back(right);
    if (!bottom.IsEmpty()) w->updateRegion.push_back(bottom);
  }
  SendMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(newW, newH));
  return true;
}

WindowHandle WindowFromPoint(Point screen) {
  WindowHandle found = ChildAt(WindowHandle::None, screen);
  if (found == WindowHandle::None) return found;
  for (WindowHandle child = ChildAt(found, screen); child != WindowHandle::None; child = ChildAt(found, screen))
    found = child;
  return found;
}

// --- Messages ---

LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  auto& s = Sys();
  auto* w = Find(window);
  if (!w || s.sendDepth >= kMaxSendDepth) return 0;
  const WindowProc proc = w->proc;
  ++s.sendDepth;
  const LResult result = proc(window, message, wParam, lParam);
  --s.sendDepth;
  return result;
}

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  auto& s = Sys();
  if (!Find(window)) return false;
  s.queue.push_back({{window, message, wParam, lParam}, s.keys});
  return true;
}

LResult CallWindowProc(WindowProc proc, WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  auto* w = Find(window);
  if (!w) return 0;
  switch (message) {
  case WM_PAINT:
    EndPaint(BeginPaint(window));
    return 0;
  case WM_CLOSE:
    DestroyWindow(window);
    return 0;
  case WM_SETTEXT:
    w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    return 1;
  case WM_GETTEXT: {
    if (wParam == 0 || lParam == 0) return 0;
    const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
    char* out = reinterpret_cast<char*>(lParam);
    std::memcpy(out, w->text.data(), n);
    out[n] = '\0';
    return static_cast<LResult>(n);
  }
  case WM_GETTEXTLENGTH:
    return static_cast<LResult>(w->text.size());
  default:
    return 0;
  }
}

bool PeekMessage(Message& out, WindowHandle window, uint32_t first, uint32_t last, uint32_t removeFlag) {
  auto& queue = Sys().queue;
  const bool anyMessage = first == 0 && last == 0;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    const Message& m = it->message;
    if (window != WindowHandle::None && m.window != window) continue;
    if (!anyMessage && (m.message < first || m.message > last)) continue;
    out = m;
    if (removeFlag & PM_REMOVE) queue.erase(it);
    return true;
  }
  return false;
}

int PumpMessages() {
  auto& s = Sys();
  int handled = 0;
  std::vector<WindowHandle> painted;
  for (;;) {
    while (!s.queue.empty()) {
      const QueuedMessage q = s.queue.front();
      s.queue.pop_front();
      DispatchQueued(q);
      ++handled;
    }
    std::vector<WindowHandle> invalid;
    for (auto& [h, w] : s.windows)
      if (!w->updateRegion.empty() && std::find(painted.begin(), painted.end(), w->handle) == painted.end())
        invalid.push_back(w->handle);
    for (auto h : invalid) {
      auto* w = Find(h);
      if (!w || w->updateRegion.empty()) continue;
      painted.push_back(h);
      SendMessage(h, WM_PAINT, 0, 0);
      ++handled;
    }
    if (s.queue.empty()) break;
  }
  return handled;
}

int PendingMessageCount() { return static_cast<int>(Sys().queue.size()); }

// --- Timers ---

uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t milliseconds) {
  auto& s = Sys();
  if (!Find(window)) return 0;
  const uint64_t due = TickCount() + milliseconds;
  if (TimerRecord* t = FindTimer(window, id)) {
    t->interval = milliseconds;
    t->due = due;
  } else {
    s.timers.push_back({window, id, milliseconds, due});
  }
  return id;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
  return std::erase_if(Sys().timers, [&](const TimerRecord& t) { return t.window == window && t.id == id; }) > 0;
}

int GetTimerInterval(WindowHandle window, uintptr_t id) {
  const TimerRecord* t = FindTimer(window, id);
  return t ? static_cast<int>(t->interval) : -1;
}

bool FireTimer(WindowHandle window, uintptr_t id) {
  TimerRecord* t = FindTimer(window, id);
  if (!t) return false;
  t->due = TickCount() + t->interval;
  SendMessage(window, WM_TIMER, id, 0);
  return true;
}

int FireDueTimers() {
  auto& s = Sys();
  const uint64_t now = TickCount();
  std::vector<TimerRecord> due;
  for (const auto& t : s.timers)
    if (t.due <= now) due.push_back(t);
  std::stable_sort(due.begin(), due.end(), [](const TimerRecord& a, const TimerRecord& b) { return a.due < b.due; });
  int fired = 0;
  for (const auto& d : due) {
    // A handler may have killed or restarted it meanwhile.
    TimerRecord* t = FindTimer(d.window, d.id);
    if (!t || t->due > now) continue;
    t->due = now + t->interval;
    SendMessage(d.window, WM_TIMER, d.id, 0);
    ++fired;
  }
  PumpMessages();
  return fired;
}

// --- Painting ---

bool InvalidateRect(WindowHandle window, const Rect* rect, bool /*erase*/) {
  auto* w = Find(window);
  if (!w) return false;
  const Rect r = rect ? Clip(*rect, ClientArea(*w)) : ClientArea(*w);
  if (r.IsEmpty()) return true;
  w->updateRegion.push_back(r);
  if (w->updateRegion.size() > kMaxRegionRects) w->updateRegion = {Bounds(w->updateRegion)};
  return true;
}

bool ValidateRect(WindowHandle window, const Rect* rect) {
  auto* w = Find(window);
  if (!w) return false;
  if (!rect) {
    w->updateRegion.clear();
    return true;
  }
  std::vector<Rect> rest;
  for (const auto& r : w->updateRegion) Subtract(r, *rect, rest);
  std::erase_if(rest, [](const Rect& r) { return r.IsEmpty(); });
  w->updateRegion = std::move(rest);
  return true;
}

bool GetUpdateRect(WindowHandle window, Rect& rect, bool /*erase*/) {
  auto* w = Find(window);
  rect = w ? Bounds(w->updateRegion) : Rect{};
  return !rect.IsEmpty();
}

bool UpdateWindow(WindowHandle window) {
  auto* w = Find(window);
  if (!w) return false;
  if (!w->updateRegion.empty()) SendMessage(window, WM_PAINT, 0, 0);
  return true;
}

PaintContext BeginPaint(WindowHandle window) {
  auto* w = Find(window);
  if (!w) return {};
  PaintContext context{window, &w->framebuffer, Bounds(w->updateRegion)};
  w->updateRegion.clear();
  return context;
}

void EndPaint(const PaintContext&) {}

const Framebuffer* GetWindowFramebuffer(WindowHandle window) {
  auto* w = Find(window);
  return w ? &w->framebuffer : nullptr;
}

// --- Focus, capture, tracking ---

WindowHandle SetFocus(WindowHandle window) {
  auto& s = Sys();
  if (window != WindowHandle::None && !Find(window)) return WindowHandle::None;
  const WindowHandle old = s.focus;
  if (old == window) return old;
  if (Find(old)) SendMessage(old, WM_KILLFOCUS, static_cast<WParam>(window), 0);
  s.focus = Find(window) ? window : WindowHandle::None;
  if (s.focus != WindowHandle::None) SendMessage(window, WM_SETFOCUS, static_cast<WParam>(old), 0);
  return old;
}

WindowHandle GetFocus() { return Sys().focus; }

WindowHandle SetCapture(WindowHandle window) {
  auto& s = Sys();
  const WindowHandle old = s.capture;
  if (!Find(window)) return old;
  s.capture = window;
  if (old != window && Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LParam>(window));
  return old;
}

bool ReleaseCapture() {
  auto& s = Sys();
  const WindowHandle old = std::exchange(s.capture, WindowHandle::None);
  if (Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

WindowHandle GetCapture() { return Sys().capture; }

bool TrackMouseEvent(uint32_t flags, WindowHandle window, uint32_t /*hoverTime*/) {
  auto& s = Sys();
  if (flags & TME_CANCEL) {
    if ((flags & TME_LEAVE) && s.tracking == window) s.tracking = WindowHandle::None;
    return true;
  }
  if (!Find(window)) return false;
  if (!(flags & TME_LEAVE)) return true;
  if (WindowFromPoint(s.cursor) != window) {
    if (s.tracking == window) s.tracking = WindowHandle::None;
    return PostMessage(window, WM_MOUSELEAVE, 0, 0);
  }
  s.tracking = window;
  return true;
}

// --- Pointer and keys ---

Point GetCursorPos() { return Sys().cursor; }

void SetCursorPos(int x, int y) { Sys().cursor = {x, y}; }

int ShowCursor(bool show) { return Sys().cursorCount += show ? 1 : -1; }

bool IsCursorHidden() { return Sys().cursorCount < 0; }

int16_t GetKeyState(uint32_t virtualKey) {
  auto& s = Sys();
  return KeyState(s.dispatchKeys ? *s.dispatchKeys : s.keys, virtualKey);
}

int16_t GetAsyncKeyState(uint32_t virtualKey) { return KeyState(Sys().keys, virtualKey); }

// --- Simulated input ---

void SetKeyDown(uint32_t virtualKey, bool down) { Sys().keys[virtualKey & 0xFF] = down; }

void SimulateMouseMove(int x, int y) {
  auto& s = Sys();
  s.cursor = {x, y};
  const WindowHandle under = WindowFromPoint(s.cursor);
  if (s.tracking != WindowHandle::None && s.tracking != under) {
    PostMessage(s.tracking, WM_MOUSELEAVE, 0, 0);
    s.tracking = WindowHandle::None;
  }
  const WindowHandle target = MouseTarget();
  if (target == WindowHandle::None) return;
  PostMessage(target, WM_MOUSEMOVE, MouseKeyFlags(s.keys), ClientLParam(target, s.cursor));
}

bool SimulateMouseButton(MouseButton button, bool down) {
  struct ButtonCodes {
    uint32_t key, down, up, dblclk;
  };
  static constexpr ButtonCodes kCodes[] = {
      {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
      {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
      {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
  };
  const ButtonCodes& codes = kCodes[static_cast<int>(button)];
  auto& s = Sys();
  s.keys[codes.key] = down;
  const WindowHandle target = MouseTarget();
  auto* w = Find(target);
  if (!w) return false;
  uint32_t message = down ? codes.down : codes.up;
  if (down) {
    const uint64_t now = TickCount();
    const ClickRecord& last = s.lastClick;
    const bool second = w->dblclks && last.valid && last.window == target && last.button == button &&
                        now - last.time <= kDoubleClickMs &&
                        std::abs(s.cursor.x - last.screen.x) <= kDoubleClickHalfSide &&
                        std::abs(s.cursor.y - last.screen.y) <= kDoubleClickHalfSide;
    if (second) {
      message = codes.dblclk;
      s.lastClick.valid = false;
    } else {
      s.lastClick = {true, target, button, s.cursor, now};
    }
  }
  return PostMessage(target, message, MouseKeyFlags(s.keys), ClientLParam(target, s.cursor));
}

bool SimulateWheel(int delta) {
  auto& s = Sys();
  const WindowHandle target = MouseTarget();
  if (target == WindowHandle::None) return false;
  return PostMessage(target, WM_MOUSEWHEEL, MakeWParam(static_cast<int>(MouseKeyFlags(s.keys)), delta),
                     MakeLParam(s.cursor.x, s.cursor.y));
}

bool SimulateKeyPress(uint32_t virtualKey) {
  auto& s = Sys();
  if (!Find(s.focus)) return false;
  const bool wasDown = s.keys[virtualKey & 0xFF];
  s.keys[virtualKey & 0xFF] = true;
  PostMessage(s.focus, WM_KEYDOWN, virtualKey, 1);
  s.keys[virtualKey & 0xFF] = wasDown;
  return PostMessage(s.focus, WM_KEYUP, virtualKey, static_cast<LParam>(0xC0000001u));
}

bool SimulateTyping(const std::string& text) {
  auto& s = Sys();
  if (!Find(s.focus)) return false;
  for (char c : text) PostMessage(s.focus, WM_CHAR, static_cast<unsigned char>(c), 1);
  return true;
}

void ResetWindowSystemForTesting() {
  auto& s = Sys();
  // Handles stay unique across resets, so a stale one never names a new window.
  const uintptr_t next = s.nextHandle;
  s = System{};
  s.nextHandle = next;
  AddBuiltInClasses(s);
  ResetMenus();
  SetResponder(nullptr);
  DefaultResponder().Reset();
}

} // namespace os
