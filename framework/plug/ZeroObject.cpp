/*
 * Each member registers itself with a hub that keeps raw pointers in joining order, and messages
 * reach members through Broadcast or SendToAny and land in Receive. Membership is kept consistent
 * from both sides. A member's destructor unregisters it. A hub's destructor clears each remaining
 * member's hub pointer and joined flag, so that member's later destructor finds nothing to reach.
 */
#include "framework/plug/ZeroObject.h"

#include "platform/os/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

ZeroObject::ZeroObject(ZeroHub* hub) : touchTime_(os::SecondsNow()) { JoinHub(hub); }

ZeroObject::~ZeroObject() {
  if (joined_ && hub_) hub_->Unregister(this);
}

double ZeroObject::Touch() {
  touchTime_ = os::SecondsNow();
  return touchTime_;
}

void ZeroObject::ShowMessage(std::string) {}

void ZeroObject::JoinHub(ZeroHub* hub) {
  // An object that is already joined ignores a second hub, even a different one.
  if (!hub || joined_) return;
  hub_ = hub;
  hub->Register(this);
}

int ZeroObject::Receive(int number, const void* in, void* out, ZeroObject*) {
  switch (number) {
  case ZeroMsg::HostName:
    // Setting and reading may happen in one message; the buffer then receives the new name.
    if (in) hostName_ = static_cast<const char*>(in);
    if (out) {
      // Bounded and terminated: the caller's buffer is kHostNameBufferSize long.
      const size_t n = std::min(hostName_.size(), static_cast<size_t>(kHostNameBufferSize - 1));
      std::memcpy(out, hostName_.data(), n);
      static_cast<char*>(out)[n] = 0;
    }
    break;
  case ZeroMsg::ShowStatus:
    if (in) ShowMessage(static_cast<const char*>(in));
    break;
  case ZeroMsg::TouchAll:
    Touch();
    break;
  case ZeroMsg::WriteTextFile:
    if (in && out) {
      // Here the out pointer carries the text to write, not a result. A file that cannot be opened
      // is skipped silently.
      if (std::FILE* f = std::fopen(static_cast<const char*>(in), "wb")) {
        const char* text = static_cast<const char*>(out);
        std::fwrite(text, 1, std::strlen(text), f);
        std::fclose(f);
      }
    }
    break;
  default:
    break;
  }
  return number;
}

ZeroHub::ZeroHub() : tickTime_(os::SecondsNow()) { members_.reserve(100); }

ZeroHub::~ZeroHub() {
  for (ZeroObject* member : members_) {
    member->hub_ = nullptr;
    member->joined_ = false;
  }
}

void ZeroHub::Register(ZeroObject* member) {
  if (!member || std::find(members_.begin(), members_.end(), member) != members_.end()) return;
  members_.push_back(member);
  member->joined_ = true;
  member->hub_ = this;
  if (members_.size() > 1) member->hostName_ = members_.front()->hostName_;
}

void ZeroHub::Unregister(ZeroObject* member) {
  const auto it = std::find(members_.begin(), members_.end(), member);
  if (it == members_.end()) return;
  members_.erase(it);
  // hub_ is kept but joined_ is cleared, so JoinHub can join again and the destructor does not
  // unregister a second time.
  member->joined_ = false;
}

void ZeroHub::Broadcast(int number, const void* in, void* out) {
  // Index loop: a receiver may not leave, but may add members.
  for (size_t i = 0; i < members_.size(); ++i) members_[i]->Receive(number, in, out, nullptr);
}

int ZeroHub::SendToAny(int number, const void* in, void* out, ZeroObject* excluded) {
  const int n = MemberCount();
  if (n == 0) return -1;
  // minstd_rand is default-seeded unless SeedForTesting is called, so the sequence of picks
  // repeats from one run to the next.
  int index = static_cast<int>(random_() % static_cast<uint32_t>(n));
  if (index == lastPick_ || members_[index] == excluded) index = index + 1 <= n - 3 ? index + 1 : 0;
  lastPick_ = index;
  return members_[index]->Receive(number, in, out, nullptr);
}

void ZeroHub::Tick() {
  const double now = os::SecondsNow();
  if (now - tickTime_ < 2.0) return;
  // The counter restarts from 0 before reaching the limit, so TickCounter always stays below it.
  tickCounter_ = tickCounter_ + 1 >= 0xFFFFFFF7u ? 0 : tickCounter_ + 1;
  tickTime_ = now;
}
