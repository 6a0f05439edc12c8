#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

// A person at the X display, on a connection and a thread of their own: what they do goes on
// while the editor's thread sits in a modal menu. Input goes through XTest.
class XUser {
public:
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };

  // Connects to the display; Ok() tells whether that worked.
  explicit XUser(const std::string& display);
  // Waits for the script to end, then disconnects.
  ~XUser();
  bool Ok() const { return display_ != nullptr; }

  // Runs the script in the user's thread; at its end any menu still showing is closed with
  // Escape, so the editor's thread never stays in one.
  void Start(std::function<void(XUser&)> script);
  bool Done() const { return done_.load(); }
  void Join();

  // In the script: moves the pointer; clicks (press and release) at a root point; types a key.
  void MoveTo(int x, int y);
  void Click(int x, int y, unsigned button = 1);
  void Key(unsigned long keysym);
  // Waits until `levels` menu windows show (override-redirect, mapped) and returns their boxes
  // on the root window, bottom-most first; empty when they did not come within a few seconds.
  std::vector<Box> WaitForMenus(size_t levels);
  // Menu windows showing now.
  std::vector<Box> Menus();

private:
  _XDisplay* display_ = nullptr;
  std::thread thread_;
  std::atomic<bool> done_{false};
};
