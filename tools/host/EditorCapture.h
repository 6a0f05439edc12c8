#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/vst3/FObject.h"
#include "sdk/vst3/HeadlessCanvas.h"
#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/IPlugView.h"

// The host side of a plug-in's editor, through the view interfaces only: the frame around the
// view, the Linux run loop whose timers drive the editor, and the canvas memory the view draws
// into (platform type kPlatformTypeHeadlessCanvas). Everything on the calling thread.
class EditorCapture : public vst3::FObject, public vst3::IPlugFrame, public vst3::IRunLoop {
public:
  EditorCapture() = default;
  // Closes an open view.
  ~EditorCapture() override { Close(); }

  // Asks the controller for its "editor" view, sizes the canvas to it, gives it this frame and
  // attaches it. False with Error() set when there is no view, the view cannot draw into a
  // canvas, or it refuses to attach.
  bool Open(vst3::IEditController* controller);
  // Runs the run loop for the given wall-clock time: each timer fires when due, at least its
  // period after its last tick ended; sleeps in between.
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
  const std::string& Error() const { return error_; }

  // FUnknown, IPlugFrame (a resize request resizes the canvas and answers with onSize), IRunLoop
  // (timers only; file-descriptor handlers are refused).
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;
  vst3::tresult registerEventHandler(vst3::IEventHandler*, int) override { return vst3::kResultFalse; }
  vst3::tresult unregisterEventHandler(vst3::IEventHandler*) override { return vst3::kResultFalse; }
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::uint64 milliseconds) override;
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

private:
  struct Timer {
    vst3::ITimerHandler* handler = nullptr;  // with a reference
    uint64_t period = 0;
    uint64_t due = 0;  // steady-clock milliseconds
  };
  bool Fail(const std::string& message) {
    error_ = message;
    return false;
  }
  void SizeCanvas(int width, int height);

  vst3::IPlugView* view_ = nullptr;
  bool attached_ = false;
  vst3::HeadlessCanvas canvas_;
  std::vector<uint32_t> pixels_;
  std::vector<Timer> timers_;
  std::string error_;
};

