/*
 * Acts as the host frame and the Linux run loop for one plug-in editor view, all on the calling
 * thread. Open or OpenX11 creates the view through MakeView. Attach then gives the view this frame
 * before attaching it, so the view can already register timers and handlers, or ask for a resize,
 * while it attaches. Run drives the view: it fires due timers and, between them, WaitEvents polls
 * the registered descriptors. Timers and handlers each hold a reference until they are
 * unregistered or Close releases what is left.
 */
#include "tools/host/EditorCapture.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <poll.h>

#include "platform/bitmapkit/Png.h"

using namespace vst3;

namespace {

uint64_t NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

} // namespace

bool EditorCapture::Open(IEditController* controller) {
  return MakeView(controller, kPlatformTypeHeadlessCanvas) && Attach(&canvas_, kPlatformTypeHeadlessCanvas);
}

bool EditorCapture::OpenX11(IEditController* controller, unsigned long parentXid) {
  constexpr const char* kType = "X11EmbedWindowID";
  // The parent X11 window id travels in the pointer argument.
  return MakeView(controller, kType) && Attach(reinterpret_cast<void*>(static_cast<uintptr_t>(parentXid)), kType);
}

bool EditorCapture::MakeView(IEditController* controller, const char* type) {
  // Any view already open is closed first, so the capture holds at most one view.
  Close();
  error_.clear();
  view_ = controller ? controller->createView(kEditorViewName) : nullptr;
  if (!view_) return Fail("the plug-in has no editor");
  ViewRect rect{};
  if (view_->getSize(&rect) != kResultOk || rect.getWidth() <= 0 || rect.getHeight() <= 0) {
    Close();
    return Fail("the editor reports no size");
  }
  if (view_->isPlatformTypeSupported(type) != kResultTrue) {
    Close();
    return Fail(std::string("the editor cannot open in a window of type ") + type);
  }
  SizeCanvas(rect.getWidth(), rect.getHeight());
  return true;
}

bool EditorCapture::Attach(void* parent, const char* type) {
  // The frame is set before attached, so calls the view makes while attaching reach this object.
  view_->setFrame(this);
  if (view_->attached(parent, type) != kResultOk) {
    Close();
    return Fail("the editor refused to open");
  }
  attached_ = true;
  return true;
}

void EditorCapture::Close() {
  if (!view_) return;
  // removed is called only for a view that attached; a view that failed to attach is just
  // released.
  if (attached_) view_->removed();
  attached_ = false;
  view_->setFrame(nullptr);
  view_->release();
  view_ = nullptr;
  // A view that forgot its timers does not keep them running; a release may end the view, whose
  // destructor then asks to unregister.
  std::vector<Timer> left;
  // The lists are swapped out first, so an unregister call made from a release finds nothing and
  // leaves the vector being walked untouched.
  left.swap(timers_);
  for (Timer& t : left) t.handler->release();
  std::vector<Handler> leftHandlers;
  leftHandlers.swap(handlers_);
  for (Handler& h : leftHandlers) h.handler->release();
}

void EditorCapture::Run(int milliseconds) {
  const uint64_t end = NowMs() + static_cast<uint64_t>(std::max(milliseconds, 0));
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; });
    // Stops once no timer falls due before the end; the rest of the time is spent in the
    // WaitEvents below.
    if (next == timers_.end() || next->due > end) break;
    const uint64_t due = next->due;
    WaitEvents(due);  // handlers may change the timers
    // Handlers may have added or removed timers, so the old iterator is not reused and the timer
    // is found again by its due time.
    next = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.due == due; });
    if (next == timers_.end() || NowMs() < due) continue;
    ITimerHandler* handler = next->handler;
    // The extra reference keeps the handler alive if onTimer unregisters it.
    handler->addRef();
    handler->onTimer();  // may unregister timers
    for (Timer& t : timers_)
      if (t.handler == handler) t.due = NowMs() + t.period;
    handler->release();
  }
  WaitEvents(end);
}

void EditorCapture::WaitEvents(uint64_t until) {
  for (uint64_t now = NowMs(); now < until; now = NowMs()) {
    if (handlers_.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(until - now));
      return;
    }
    std::vector<pollfd> fds;
    for (const Handler& h : handlers_) fds.push_back({h.fd, POLLIN, 0});
    // A timeout or a poll error just goes round again and re-checks the clock.
    if (poll(fds.data(), fds.size(), static_cast<int>(until - now)) <= 0) continue;
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // The descriptor is looked up again because an earlier handler in this pass may have
      // unregistered it.
      auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.fd == p.fd; });
      if (it == handlers_.end()) continue;  // unregistered by an earlier handler
      IEventHandler* handler = it->handler;
      handler->addRef();
      handler->onFDIsSet(p.fd);
      handler->release();
    }
  }
}

bool EditorCapture::WritePng(const std::string& path) {
  if (canvas_.frames == 0 || pixels_.empty()) return Fail("the editor drew nothing");
  kit::Bitmap image(canvas_.width, canvas_.height);
  std::copy(pixels_.begin(), pixels_.end(), image.Data());
  if (!kit::WritePngFile(image, path)) return Fail("cannot write '" + path + "'");
  return true;
}

uint32_t EditorCapture::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= canvas_.width || y >= canvas_.height) return 0;
  // Row-major: (2, 1) on a 100-wide canvas is index 102.
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(canvas_.width) + static_cast<size_t>(x)];
}

int EditorCapture::LongestPeriod() const {
  uint64_t longest = 0;
  for (const Timer& t : timers_) longest = std::max(longest, t.period);
  return static_cast<int>(longest);
}

void EditorCapture::SizeCanvas(int width, int height) {
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  canvas_.width = width;
  canvas_.height = height;
  // The canvas pointer is reset because assign may move the buffer.
  canvas_.pixels = pixels_.data();
}

tresult EditorCapture::queryInterface(const TUID iid, void** obj) {
  return QueryInterfaces<IPlugFrame, IRunLoop>(this, iid, obj);
}

tresult EditorCapture::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || view != view_ || !newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
    return kInvalidArgument;
  SizeCanvas(newSize->getWidth(), newSize->getHeight());
  if (onResize) onResize(newSize->getWidth(), newSize->getHeight());
  // The view's own answer to onSize is what resizeView returns.
  return view->onSize(newSize);
}

tresult EditorCapture::registerTimer(ITimerHandler* handler, uint64 milliseconds) {
  // A zero period is refused; the first tick is due one period after registering.
  if (!handler || milliseconds == 0) return kInvalidArgument;
  handler->addRef();
  timers_.push_back({handler, milliseconds, NowMs() + milliseconds});
  return kResultOk;
}

tresult EditorCapture::registerEventHandler(IEventHandler* handler, int fd) {
  if (!handler || fd < 0) return kInvalidArgument;
  handler->addRef();
  handlers_.push_back({handler, fd});
  return kResultOk;
}

tresult EditorCapture::unregisterEventHandler(IEventHandler* handler) {
  auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.handler == handler; });
  if (it == handlers_.end()) return kResultFalse;
  IEventHandler* h = it->handler;
  // The entry is erased before release, so a reentrant unregister sees the list already updated.
  handlers_.erase(it);
  h->release();
  return kResultOk;
}

tresult EditorCapture::unregisterTimer(ITimerHandler* handler) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.handler == handler; });
  if (it == timers_.end()) return kResultFalse;
  ITimerHandler* h = it->handler;
  timers_.erase(it);
  h->release();
  return kResultOk;
}
