#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class ZeroHub;

// Message numbers the hub carries.
enum ZeroMsg : int {
  HostName = 22,      // in: text sets the host name; out: buffer receives it (NUL-terminated)
  ShowStatus = 25,    // in: text for the editor's message line
  TouchAll = 26,      // sets every member's touch time
  WriteTextFile = 42, // in: path, out: text to write (replaces the file)
};

// Size callers give the out buffer of ZeroMsg::HostName.
constexpr int kHostNameBufferSize = 100;

// Base of most own objects of an instance: joins the instance's hub and handles its messages.
class ZeroObject {
public:
  explicit ZeroObject(ZeroHub* hub = nullptr);
  virtual ~ZeroObject();
  ZeroObject(const ZeroObject&) = delete;
  ZeroObject& operator=(const ZeroObject&) = delete;

  // Sets the touch time to now and returns it.
  virtual double Touch();
  // Shows a status text; ignored here, the message line overrides it.
  virtual void ShowMessage(std::string text);

  // Joins the hub once; nullptr leaves the object outside any hub.
  void JoinHub(ZeroHub* hub);
  // Handles one message; returns its number. Unknown numbers are ignored.
  int Receive(int number, const void* in, void* out, ZeroObject* sender);

  ZeroHub* Hub() const { return hub_; }
  bool Joined() const { return joined_; }
  double TouchTime() const { return touchTime_; }
  const std::string& HostNameText() const { return hostName_; }
  void SetHostNameText(const std::string& name) { hostName_ = name; }

private:
  friend class ZeroHub;
  ZeroHub* hub_ = nullptr;
  bool joined_ = false;
  double touchTime_ = 0.0;
  std::string hostName_ = "Unknown";
};

// The message bus of one plug-in instance. Not locked: members are created and messaged on
// the threads the owner already serialises.
class ZeroHub {
public:
  ZeroHub();
  // Members still joined are let go: they may outlive the hub and must not reach it then.
  ~ZeroHub();
  ZeroHub(const ZeroHub&) = delete;
  ZeroHub& operator=(const ZeroHub&) = delete;

  // Appends a member; a late joiner takes the first member's host name.
  void Register(ZeroObject* member);
  void Unregister(ZeroObject* member);
  // Delivers to every member in joining order, with no sender.
  void Broadcast(int number, const void* in, void* out);
  // Delivers to one pseudo-randomly chosen member (not the excluded one when avoidable);
  // returns its result, or -1 when the hub has no member.
  int SendToAny(int number, const void* in, void* out, ZeroObject* excluded = nullptr);
  // Counts up once at least 2 seconds have passed since the last count.
  void Tick();

  int MemberCount() const { return static_cast<int>(members_.size()); }
  ZeroObject* Member(int i) const { return i >= 0 && i < MemberCount() ? members_[i] : nullptr; }
  uint32_t TickCounter() const { return tickCounter_; }
  void SeedForTesting(uint32_t seed) { random_.seed(seed); }

private:
  std::vector<ZeroObject*> members_;
  int lastPick_ = 0;
  uint32_t tickCounter_ = 0;
  double tickTime_ = 0.0;
  std::minstd_rand random_;
};
