/*
 * Tests ZeroHub, which keeps an ordered list of ZeroObject members, together with the messages it
 * routes to them. Broadcast delivers to every member in joining order, SendToAny delivers to one
 * member, and a destroyed member drops out of the list. The hub keeps the last host name so that
 * later joiners read it, and copying that name out is bounded by kHostNameBufferSize. Further
 * cases cover the joining rules, writing a text file through a member, members that outlive their
 * hub, and touch times and ticks read from a replaceable clock.
 */
#include "framework/plug/ZeroObject.h"

#include "platform/os/Clock.h"

#include <filesystem>
#include <fstream>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {

// A member that records what it was asked to show, like the message line does.
class Listener : public ZeroObject {
public:
  // The base constructor joins the hub. log_ is borrowed and must outlive the listener.
  Listener(ZeroHub* hub, std::vector<std::string>* log, std::string name)
      : ZeroObject(hub), log_(log), name_(std::move(name)) {}
  // Logs name:text so a test can check both who received a message and in what order.
  void ShowMessage(std::string text) override { log_->push_back(name_ + ":" + text); }

private:
  std::vector<std::string>* log_;
  std::string name_;
};

// silent shows nothing, so only the three listeners write to the log, yet it still counts as a
// member. After b is destroyed the remaining members close up, which puts silent at index 1 and c
// at index 2.
TEST(ZeroHubTest, BroadcastReachesMembersInOrderAndLeaversAreGone) {
  ZeroHub hub;
  std::vector<std::string> log;
  Listener a(&hub, &log, "a");
  ZeroObject silent(&hub);
  auto b = std::make_unique<Listener>(&hub, &log, "b");
  Listener c(&hub, &log, "c");
  hub.Broadcast(ZeroMsg::ShowStatus, "hi", nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:hi", "b:hi", "c:hi"}));

  b.reset();
  log.clear();
  hub.Broadcast(ZeroMsg::ShowStatus, "again", nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:again", "c:again"}));
  EXPECT_EQ(hub.MemberCount(), 3);
  EXPECT_EQ(hub.Member(1), &silent);
  EXPECT_EQ(hub.Member(2), &c);
}

// A null hub leaves the object unjoined. A second join to the same hub adds no second entry, and
// once joined the object ignores a join to any other hub.
TEST(ZeroHubTest, JoiningTwiceOrWithoutHub) {
  ZeroHub hub;
  ZeroObject loner;
  EXPECT_FALSE(loner.Joined());
  loner.JoinHub(nullptr);
  EXPECT_FALSE(loner.Joined());
  loner.JoinHub(&hub);
  loner.JoinHub(&hub);
  EXPECT_EQ(hub.MemberCount(), 1);
  ZeroHub other;
  loner.JoinHub(&other);
  EXPECT_EQ(other.MemberCount(), 0) << "an object joins at most once";
}

// Before any name arrives, members report Unknown. A member that joins after the broadcast still
// reads the name. Sending a null text with an output buffer copies the name out: the 300-character
// name is cut to kHostNameBufferSize - 1 characters plus a terminator, and the Z filler beyond
// that stays untouched.
TEST(ZeroHubTest, HostNameTravelsToLateJoinersAndIsBounded) {
  ZeroHub hub;
  ZeroObject first(&hub);
  EXPECT_EQ(first.HostNameText(), "Unknown");
  hub.Broadcast(ZeroMsg::HostName, "Reaper", nullptr);
  ZeroObject late(&hub);
  EXPECT_EQ(late.HostNameText(), "Reaper");

  const std::string longName(300, 'x');
  hub.Broadcast(ZeroMsg::HostName, longName.c_str(), nullptr);
  char out[kHostNameBufferSize + 8];
  std::memset(out, 'Z', sizeof out);
  hub.Broadcast(ZeroMsg::HostName, nullptr, out);
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(kHostNameBufferSize - 1));
  EXPECT_EQ(out[kHostNameBufferSize], 'Z') << "nothing written past the buffer";
}

// SendToAny returns -1 on an empty hub and otherwise returns the message it delivered. Each seed
// changes the pick, yet with a single member every one of the 19 sends lands on it.
TEST(ZeroHubTest, SendToAnyPicks) {
  ZeroHub empty;
  EXPECT_EQ(empty.SendToAny(ZeroMsg::TouchAll, nullptr, nullptr), -1) << "an empty hub delivers nothing";

  ZeroHub hub;
  std::vector<std::string> log;
  Listener only(&hub, &log, "only");
  for (uint32_t seed = 1; seed < 20; ++seed) {
    hub.SeedForTesting(seed);
    EXPECT_EQ(hub.SendToAny(ZeroMsg::ShowStatus, "x", nullptr), ZeroMsg::ShowStatus);
  }
  EXPECT_EQ(log.size(), 19u) << "one member always receives";

  // With fewer than four members a re-pick falls back to the first member.
  Listener second(&hub, &log, "second");
  log.clear();
  // Naming only as the member to pass over still delivers each message exactly once, so the two
  // sends leave two log lines.
  hub.SendToAny(ZeroMsg::ShowStatus, "1", nullptr, &only);
  hub.SendToAny(ZeroMsg::ShowStatus, "2", nullptr, &only);
  EXPECT_EQ(log.size(), 2u);
}

// The path carries the process id so parallel runs do not share a file. The path travels as the
// message text and the contents travel as the output pointer. The file is overwritten, so an empty
// text leaves zero bytes, and a path inside a directory that does not exist is skipped without an
// error.
TEST(ZeroHubTest, WriteTextFileReplacesContent) {
  const auto path = std::filesystem::temp_directory_path() / ("quill-hub-" + std::to_string(::getpid()) + ".txt");
  ZeroHub hub;
  ZeroObject writer(&hub);
  hub.SendToAny(ZeroMsg::WriteTextFile, path.c_str(), const_cast<char*>("line one\nline two"));
  std::stringstream got;
  got << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_EQ(got.str(), "line one\nline two");
  hub.Broadcast(ZeroMsg::WriteTextFile, path.c_str(), const_cast<char*>(""));
  EXPECT_EQ(std::filesystem::file_size(path), 0u) << "an empty text empties the file";
  std::filesystem::remove(path);
  hub.Broadcast(ZeroMsg::WriteTextFile, "/nonexistent-dir/x.txt", const_cast<char*>("x")); // skipped quietly
}

// The plug deletes its editor, and the hub members among the controls, after the product's own
// destructor may already have deleted the hub: a member that outlives its hub must not reach it.
TEST(ZeroHubTest, MembersOutlivingTheHubLeaveNothingBehind) {
  std::vector<std::string> log;
  auto hub = std::make_unique<ZeroHub>();
  auto member = std::make_unique<Listener>(hub.get(), &log, "m");
  ZeroObject other(hub.get());
  // Destroying the hub first detaches every member: Joined turns false and Hub returns null. The
  // later destruction of member therefore has no list to remove itself from.
  hub.reset();
  EXPECT_FALSE(member->Joined());
  EXPECT_EQ(member->Hub(), nullptr);
  member.reset(); // leaves no hub: nothing to touch
  ZeroHub next;
  other.JoinHub(&next);
  EXPECT_EQ(next.MemberCount(), 1) << "a member of a gone hub may join another";
}

// Milliseconds returned by FakeClock; the test moves time by assigning to it.
uint64_t gFakeMs = 0;
uint64_t FakeClock() { return gFakeMs; }

// TouchTime is the clock in seconds: joining at 10000 ms gives 10.0, and TouchAll at 11500 ms
// refreshes it to 11.5. Tick raises the counter once at 12000 ms and not again while the clock
// stands still. The clock hook is cleared at the end so the fake time does not reach other tests.
TEST(ZeroHubTest, TouchAndTickFollowTheClock) {
  gFakeMs = 10'000;
  os::SetClockForTesting(&FakeClock);
  ZeroHub hub;
  ZeroObject member(&hub);
  EXPECT_DOUBLE_EQ(member.TouchTime(), 10.0);
  gFakeMs = 11'500;
  hub.Broadcast(ZeroMsg::TouchAll, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(member.TouchTime(), 11.5);
  hub.Tick();
  EXPECT_EQ(hub.TickCounter(), 0u);
  gFakeMs = 12'000;
  hub.Tick();
  EXPECT_EQ(hub.TickCounter(), 1u);
  hub.Tick();
  EXPECT_EQ(hub.TickCounter(), 1u);
  os::SetClockForTesting(nullptr);
}

} // namespace
