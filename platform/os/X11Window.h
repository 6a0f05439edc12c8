#pragma once
#include "platform/os/Responder.h"
#include "platform/os/Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Shows a window of the headless back end inside a host's X11 window and feeds the X input
// back to it. One X connection per object, no thread: the host's run loop calls HandleEvents
// when Fd() is readable and Present on its timer. Every call on the editor's thread.
//
// X input becomes the back end's simulated input at the same point (the headless window is
// assumed at the screen origin): buttons 1-3 press and release (a quick second press becomes a
// double click by the back end's interval and distance), motion with the held buttons and
// Shift, Control and Alt, wheel buttons 4 and 6 one notch up, 5 and 7 one notch down, enter and
// leave, focus, and keys through the keyboard mapping into virtual keys (plus WM_CHAR for text).
//
// While any of these windows is open and nobody set a responder of their own, dialogs go to the
// desktop's tools (DesktopResponder), a pop-up menu of a window shown here opens as our own menu
// window on X (X11Menu.h), and its text-entry box takes the keys typed on X.
//
// X errors never end the process: they are recorded, and a broken connection or a window
// destroyed with its parent leaves the object closed (IsOpen false, Fd -1).
class X11Window {
public:
  X11Window();
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // Connects to display (nullptr: $DISPLAY) and makes a mapped child window of parentXid, of
  // width x height, standing for the back-end window target (focus goes to it). False, with
  // nothing left open, when no display answers, the parent does not exist or the default visual
  // is not 24-bit true colour with 8-bit red, green and blue.
  bool Open(unsigned long parentXid, int width, int height, os::WindowHandle target, const char* display = nullptr);
  // Destroys the window (unless X did already) and closes the connection.
  void Close();
  bool IsOpen() const;
  // The connection's descriptor, -1 when closed.
  int Fd() const;

  // Turns every waiting X event into back-end input, then pumps the back end's queue.
  void HandleEvents();
  // Sends the pixels that changed since the last call, plus what X asked to repaint; a new
  // framebuffer size sends everything (the window keeps its size: the host sets it with Resize).
  void Present(const os::Framebuffer& framebuffer);
  // The host's new size for the window; nothing for sizes below 1 or while closed.
  void Resize(int width, int height);
  // Shows the menu modally at the request's point of the target's coordinates and answers as
  // the responder's TrackMenu does; nullopt while closed.
  std::optional<uintptr_t> TrackMenu(const os::MenuRequest& request);
  // The open window that shows the back-end window or one of its ancestors; nullptr when none.
  static X11Window* Showing(os::WindowHandle window);

  struct State;

private:
  std::unique_ptr<State> s_;
};
