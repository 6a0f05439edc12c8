#pragma once
#include "platform/os/WinCodes.h"

#include <cstdint>
#include <string>
#include <vector>

// The headless window back end: windows with a framebuffer each, a parent chain,
// window classes, one message queue, timers, focus, mouse capture, leave tracking
// and update regions. Nothing appears on a screen; tests and hosts pump the queue
// and the timers and read the pixels. All of it runs on one (the editor's) thread.

namespace os {

enum class WindowHandle : uintptr_t { None = 0 };

using WindowProc = LResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const Rect&) const = default;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// 32-bit ARGB pixels (alpha << 24 | red << 16 | green << 8 | blue), rows of `width` pixels.
struct Framebuffer {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  // The pixel at (x, y); 0 outside.
  uint32_t Pixel(int x, int y) const;
  void Fill(uint32_t argb);
  // Copies `rect` of a source image to the same place here, clipped to both; returns the pixels copied.
  int CopyFrom(const uint32_t* source, int sourceWidth, int sourceHeight, int sourceStride, Rect rect);
};

// What WM_CREATE's lParam points to, fields in the original order.
struct CreateStruct {
  void* createParams = nullptr;
  void* instance = nullptr;
  intptr_t id = 0;
  WindowHandle parent = WindowHandle::None;
  int height = 0, width = 0, y = 0, x = 0;
  uint32_t style = 0;
  const char* name = nullptr;
  const char* className = nullptr;
  uint32_t exStyle = 0;
};

// What WM_CTLCOLOREDIT's wParam points to: the parent sets the colours (0xAARRGGBB) a text box
// paints with, as it would set them on the box's device context.
struct EditColours {
  uint32_t text = 0xFF000000;
  uint32_t background = 0xFFFFFFFF;
};

struct WindowClass {
  std::string name;  // compared without regard to case
  uint32_t style = 0; // CS_DBLCLKS turns a quick second press into a double-click message
  WindowProc proc = nullptr;
  void* instance = nullptr;
};

// The window's framebuffer and the rectangle to repaint, handed out by BeginPaint.
struct PaintContext {
  WindowHandle window = WindowHandle::None;
  Framebuffer* framebuffer = nullptr;
  Rect rect; // bounding box of the update region; empty when nothing was invalid
};

// Name of the built-in one-line text box class (WM_CHAR typing, EM_ selection and limit). It
// paints itself with the font of WM_SETFONT (a kit::Font*) in the colours its parent gives for
// WM_CTLCOLOREDIT: the text aligned by ES_CENTER or ES_RIGHT and scrolled to keep the caret in
// view, the selection in reversed colours, and the caret while it has the focus.
inline constexpr const char* kEditClassName = "EDIT";
// Windows larger than this on either side are made this size.
inline constexpr int kMaxWindowSide = 8192;

// --- Window classes ---
// Registers a class; false when the name is taken or the name or procedure is missing.
bool RegisterClass(const WindowClass& windowClass);
// Removes a class; false when it is not registered, is built in, or still has windows.
bool UnregisterClass(const std::string& name);
bool IsClassRegistered(const std::string& name);
// Live windows of the class (0 when it is not registered).
int ClassWindowCount(const std::string& name);
// How often RegisterClass succeeded for this name since the last reset.
int ClassRegistrationCount(const std::string& name);

// --- Windows ---
// Creates a window: fails (None) for an unknown class, a missing or dead parent of a WS_CHILD
// window, or when WM_CREATE returns -1. Sends WM_CREATE (lParam = CreateStruct*), then WM_SIZE;
// a visible window starts wholly invalid. Negative sizes count as 0.
WindowHandle CreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x,
                            int y, int width, int height, WindowHandle parent, intptr_t id, void* instance,
                            void* createParams);
// Sends WM_DESTROY to the window and then its children, drops their timers and queued messages,
// releases capture and tracking they hold, and hands focus to a surviving parent. False for a dead handle.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
// The parent of a child window, None for a top-level or dead one.
WindowHandle GetParent(WindowHandle window);
// GA_PARENT: the parent; GA_ROOT: the top of the parent chain (the window itself when it has no parent).
WindowHandle GetAncestor(WindowHandle window, uint32_t kind);
std::string GetClassName(WindowHandle window);
uint32_t GetWindowStyle(WindowHandle window);
uint32_t GetWindowExStyle(WindowHandle window);
intptr_t GetWindowId(WindowHandle window);
bool IsWindowVisible(WindowHandle window);
void* GetWindowUserData(WindowHandle window);
// Returns the previous user data.
void* SetWindowUserData(WindowHandle window, void* data);
WindowProc GetWindowProc(WindowHandle window);
// Replaces the window's procedure (subclassing); returns the previous one, nullptr (and no change)
// for a dead handle or a null procedure.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);
// Through WM_SETTEXT / WM_GETTEXT, so a subclassed procedure sees them.
bool SetWindowText(WindowHandle window, const std::string& text);
std::string GetWindowText(WindowHandle window);
// Top-level windows, topmost (last created) first; the callback returns false to stop.
void EnumWindows(bool (*callback)(WindowHandle, void*), void* context);
// The process of a window (this process for every live window, 0 for a dead one).
uint32_t GetWindowProcessId(WindowHandle window);
uint32_t GetCurrentProcessId();

// --- Geometry: children are placed in their parent's client area, top-level windows on the screen ---
// The window's rectangle in screen coordinates; false for a dead handle.
bool GetWindowRect(WindowHandle window, Rect& rect);
// {0, 0, width, height}.
bool GetClientRect(WindowHandle window, Rect& rect);
bool ClientToScreen(WindowHandle window, Point& point);
bool ScreenToClient(WindowHandle window, Point& point);
// Moves and sizes (x, y relative to the parent); SWP_NOMOVE and SWP_NOSIZE keep either.
// A new size resizes the framebuffer (kept pixels stay, new ones are 0) and sends WM_SIZE.
bool SetWindowPos(WindowHandle window, int x, int y, int width, int height, uint32_t flags);
// The deepest visible window at a screen point, later siblings on top; None when there is none.
WindowHandle WindowFromPoint(Point screen);

// --- Messages ---
// Calls the window's procedure at once; 0 for a dead handle (and beyond 256 nested sends).
LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Queues a message (with the key state of this moment); false for a dead handle.
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
LResult CallWindowProc(WindowProc proc, WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Default handling: WM_PAINT validates, WM_CLOSE destroys, WM_SETTEXT/GETTEXT/GETTEXTLENGTH keep the
// window's text; everything else returns 0.
LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

struct Message {
  WindowHandle window = WindowHandle::None;
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};
// Takes (PM_REMOVE) or reads the first queued message for the window (None: any) in [first, last]
// (0, 0: any message); false when there is none.
bool PeekMessage(Message& out, WindowHandle window, uint32_t first, uint32_t last, uint32_t removeFlag);
// Dispatches queued messages (and those posted meanwhile), then sends WM_PAINT once to each
// window with an update region, until the queue stays empty. Returns the messages handled.
int PumpMessages();
// Messages waiting in the queue.
int PendingMessageCount();

// --- Timers: WM_TIMER with wParam = id ---
// Starts or restarts a timer; returns id, 0 for a dead handle. The interval is kept as given.
uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t milliseconds);
bool KillTimer(WindowHandle window, uintptr_t id);
// The timer's interval in milliseconds, -1 when there is none.
int GetTimerInterval(WindowHandle window, uintptr_t id);
// Sends WM_TIMER now whatever the clock says (the timer then runs from now); false when there is none.
bool FireTimer(WindowHandle window, uintptr_t id);
// Sends WM_TIMER once for every timer due by os::TickCount (a late timer fires once, not for
// each missed period), then pumps the queue. Returns the timers fired.
int FireDueTimers();

// --- Painting ---
// Adds the rectangle (nullptr: the whole client area) to the update region; erase is ignored.
bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase);
// Removes the rectangle (nullptr: everything) from the update region.
bool ValidateRect(WindowHandle window, const Rect* rect);
// The update region's bounding box; false when it is empty.
bool GetUpdateRect(WindowHandle window, Rect& rect, bool erase);
// Sends WM_PAINT at once when the update region is not empty.
bool UpdateWindow(WindowHandle window);
// Hands out the framebuffer and the update rectangle and validates the window.
PaintContext BeginPaint(WindowHandle window);
void EndPaint(const PaintContext& context);
// The pixels of a window, for readers (tests, hosts); nullptr for a dead handle.
const Framebuffer* GetWindowFramebuffer(WindowHandle window);
// The window's pixels with its visible children's drawn over them at their places (later ones on
// top, their children likewise), as a screen shows them: the window's own framebuffer when no
// child shows, else `scratch` filled with the picture; nullptr for a dead handle.
const Framebuffer* ComposeWindow(WindowHandle window, Framebuffer& scratch);

// --- Focus, capture, leave tracking ---
// Sends WM_KILLFOCUS (wParam = new) to the old and WM_SETFOCUS (wParam = old) to the new window;
// returns the old one. None takes the focus away; a dead handle changes nothing.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
// Mouse input goes to the capturing window; the window losing capture gets WM_CAPTURECHANGED.
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();
WindowHandle GetCapture();
// TME_LEAVE: one WM_MOUSELEAVE when the pointer leaves the window (at once when it is already out);
// TME_CANCEL with TME_LEAVE stops tracking. Hover tracking is accepted and ignored.
bool TrackMouseEvent(uint32_t flags, WindowHandle window, uint32_t hoverTime);

// --- Pointer and keys ---
Point GetCursorPos();
// Moves the pointer without sending any message.
void SetCursorPos(int x, int y);
// Returns the new display count; the pointer is hidden while it is below 0.
int ShowCursor(bool show);
bool IsCursorHidden();
// High bit (the value is negative) when the key is down: the state that came with the queued
// message being dispatched, or the current state outside one.
int16_t GetKeyState(uint32_t virtualKey);
// The current state of the key whatever message is being handled.
int16_t GetAsyncKeyState(uint32_t virtualKey);

// --- Simulated user input (tests, hosts) ---
// Presses or releases a key (modifiers included) without a message.
void SetKeyDown(uint32_t virtualKey, bool down);
// Moves the pointer to a screen point and posts WM_MOUSEMOVE to the capturing window or the
// window under the pointer (client coordinates, MK_ flags); ends leave tracking it left.
void SimulateMouseMove(int x, int y);
enum class MouseButton { Left, Right, Middle };
// Presses or releases a button at the pointer: WM_xBUTTONDOWN/UP, or WM_xBUTTONDBLCLK for a second
// press within 500 ms and 4 pixels on a window whose class has CS_DBLCLKS. False when no window gets it.
bool SimulateMouseButton(MouseButton button, bool down);
// Posts WM_MOUSEWHEEL (delta in the high word, screen coordinates) to the window under the pointer.
bool SimulateWheel(int delta);
// Posts WM_KEYDOWN then WM_KEYUP to the focus window; false without one.
bool SimulateKeyPress(uint32_t virtualKey);
// Posts WM_CHAR for each character to the focus window; false without one.
bool SimulateTyping(const std::string& text);

// Destroys every window without messages, removes registered classes, clears queue, timers,
// focus, capture, pointer, keys and menus, and restores and resets the default responder.
void ResetWindowSystemForTesting();

} // namespace os
