#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sdk/vst3/FObject.h"
#include "sdk/vst3/HeadlessCanvas.h"
#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/IPlugView.h"

// The host side of a plug-in's editor, through the view interfaces only: the frame around the
// view, the Linux run loop whose timers and descriptor handlers drive the editor, and either the
// canvas memory the view draws into (platform type kPlatformTypeHeadlessCanvas) or an X11 window
// of the host's ("X11EmbedWindowID"). Everything on the calling thread.
class EditorCapture : public vst3::FObject, public vst3::IPlugFrame, public vst3::IRunLoop {
public:
  EditorCapture() = default;
  // Closes an open view.
  ~EditorCapture() override { Close(); }

  // Asks the controller for its "editor" view, sizes the canvas to it, gives it this frame and
  // attaches it. False with Error() set when there is no view, the view cannot draw into a
  // canvas, or it refuses to attach.
  bool Open(vst3::IEditController* controller);
  // The same with the view opening inside the host's X11 window parentXid (no canvas is drawn).
  bool OpenX11(vst3::IEditController* controller, unsigned long parentXid);
  // Runs the run loop for the given wall-clock time: each timer fires when due, at least its
  // period after its last tick ended; in between it waits in poll on the registered descriptors
  // and calls their handlers when readable.
  void Run(int milliseconds);
  // Removes and releases the view; nothing when none is open.
  void Close();
  // Writes the canvas as a PNG; false with Error() set when nothing was drawn or the file
  // cannot be written.
  bool WritePng(const std::string& path);

  vst3::IPlugView* View() const { return view_; }
  const vst3::HeadlessCanvas& Canvas() const { return canvas_; }
  // The canvas pixel at (x, y); 0 outside.
  uint32_t Pixel(int x, int y) const;
  // The longest timer period registered, 0 without timers.
  int LongestPeriod() const;
  // Descriptor handlers registered now.
  int EventHandlerCount() const { return static_cast<int>(handlers_.size()); }
  const std::string& Error() const { return error_; }

  // Called with the new size when the view asks the frame to resize it, before the view hears
  // onSize: a host showing the view in a window of its own resizes that window here.
  std::function<void(int width, int height)> onResize;

  // FUnknown, IPlugFrame (a resize request resizes the canvas, calls onResize and answers with
  // onSize), IRunLoop.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;
  vst3::tresult registerEventHandler(vst3::IEventHandler* handler, int fd) override;
  vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::uint64 milliseconds) override;
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

private:
  struct Timer {
    vst3::ITimerHandler* handler = nullptr;  // with a reference
    uint64_t period = 0;
    uint64_t due = 0;  // steady-clock milliseconds
  };
  struct Handler {
    vst3::IEventHandler* handler = nullptr;  // with a reference
    int fd = -1;
  };
  bool Fail(const std::string& message) {
    error_ = message;
    return false;
  }
  void SizeCanvas(int width, int height);
  // Creates the view and sizes the canvas; false (closed) with Error() set.
  bool MakeView(vst3::IEditController* controller, const char* type);
  bool Attach(void* parent, const char* type);
  // Waits until the time (steady-clock milliseconds) or a descriptor is readable; calls handlers.
  void WaitEvents(uint64_t until);

  vst3::IPlugView* view_ = nullptr;
  bool attached_ = false;
  vst3::HeadlessCanvas canvas_;
  std::vector<uint32_t> pixels_;
  std::vector<Timer> timers_;
  std::vector<Handler> handlers_;
  std::string error_;
};

