/*
 * Starts one Xvfb for the process on the first Start and keeps the outcome in a function-local
 * static, so later calls return it without trying again. The display number comes back through a
 * pipe that Xvfb writes once it is ready. Stop ends and reaps that child, and is also registered
 * with atexit. Why and Display read the stored reason and display name.
 */
#include "tests/x11/XServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct ServerState {
  bool tried = false;
  bool running = false;
  pid_t pid = -1;
  std::string why;
  std::string display;
};

ServerState& Server() {
  static ServerState s;
  return s;
}

} // namespace

bool XServer::Start() {
  ServerState& s = Server();
  // Once tried, even a failed start is not repeated.
  if (s.tried) return s.running;
  s.tried = true;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    s.why = "no pipe for Xvfb";
    return false;
  }
  // -displayfd: Xvfb picks a free display and writes its number when it is ready. -noreset: the
  // server would otherwise restart, refusing connections, whenever its last client leaves.
  const std::string fd = std::to_string(pipeFds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&s.pid, "Xvfb", nullptr, nullptr, argv.data(), environ);
  // The parent closes its copy of the write end, so a server that dies without writing gives end
  // of file instead of a wait.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    s.why = "Xvfb is not installed (scripts/setup.sh installs it)";
    return false;
  }
  std::string number;
  pollfd p{pipeFds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 10000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (number.empty()) {
    Stop();
    s.why = "Xvfb did not start";
    return false;
  }
  s.display = ":" + number;
  atexit(&XServer::Stop);  // also when a test's process ends early
  setenv("DISPLAY", s.display.c_str(), 1);
  s.running = true;
  return true;
}

void XServer::Stop() {
  ServerState& s = Server();
  if (s.pid > 0) {
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
  }
  // Resetting the pid makes a second Stop, such as the atexit one after the test environment's, do
  // nothing.
  s.pid = -1;
  s.running = false;
}

const std::string& XServer::Why() { return Server().why; }

const std::string& XServer::Display() { return Server().display; }
