// quill-host --show: the editor in a top-level window until the user closes it.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/x11/XServer.h"

// Passed to posix_spawn so the host starts with this process's environment.
extern char** environ;

namespace {

// The top-level window named "quill-host", 0 when there is none yet.
Window FindHostWindow(Display* display) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // Only direct children of the root are searched, and the first one named "quill-host" wins.
  XQueryTree(display, DefaultRootWindow(display), &root, &up, &children, &count);
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    // The name is allocated by Xlib and must be freed with XFree.
    if (XFetchName(display, children[i], &name) && name) {
      if (std::string(name) == "quill-host") found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

unsigned ChildCount(Display* display, Window window) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, window, &root, &up, &children, &count);
  if (children) XFree(children);
  return count;
}

} // namespace

TEST(QuillHostShow, ShowsTheEditorUntilTheWindowIsClosed) {
  // Skips rather than fails when no virtual server can start.
  if (!XServer::Start()) GTEST_SKIP() << "no virtual X server could start: " << XServer::Why();
  Display* display = XOpenDisplay(XServer::Display().c_str());
  ASSERT_NE(display, nullptr);
  std::vector<std::string> args = {QUILL_HOST_PROGRAM, "--plugin", QUILL_TEST_BUNDLE, "--show"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Spawns the host program by its path in argv[0], with no search of PATH.
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

  // Generous waits: under a sanitizer on a loaded machine the host takes seconds to start.
  Window host = 0;
  // Polls every 50 ms for up to 600 tries, about 30 seconds, until the window exists and holds
  // exactly one child, the embedded editor; the window is looked up again on each try since it may
  // not exist yet.
  for (int tries = 0; tries < 600 && !(host && ChildCount(display, host) == 1); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host = FindHostWindow(display);
  }
  ASSERT_NE(host, 0u) << "no window appeared";
  EXPECT_EQ(ChildCount(display, host), 1u) << "the editor is the window's child";

  // What a window manager sends when the user clicks the close button.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = host;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  // Sent straight to the window with an empty event mask, so it reaches the client that created
  // the window.
  XSendEvent(display, host, False, NoEventMask, &close);
  XFlush(display);
  int status = -1;
  // Reaps without blocking, giving the host up to about 30 seconds to exit.
  for (int tries = 0; tries < 600; ++tries) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A host still running, or ended by a signal, is killed and reaped so no process outlives the
  // test.
  if (!WIFEXITED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "quill-host kept running after its window was closed";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  XCloseDisplay(display);
}
