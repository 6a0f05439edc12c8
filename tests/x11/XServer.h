#pragma once
#include <string>

#include <sys/types.h>

// A virtual X server (Xvfb) of our own for the tests of this program, on a display it picks
// itself; DISPLAY points at it while it runs.
class XServer {
public:
  // Starts the server once; later calls answer the first result. False, with Why() telling, when
  // Xvfb is missing or does not come up.
  static bool Start();
  // Ends the server this process started.
  static void Stop();
  static const std::string& Why();
  static const std::string& Display();
};
