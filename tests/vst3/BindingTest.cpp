// The binding driven in-process, where the plug-in's own hooks can be watched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "bindings/vst3/IPlugParameter.h"
#include "bindings/vst3/IPlugVST3View.h"
#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/IPlugView.h"
#include "sdk/vst3/MemoryStream.h"
#include "sdk/vst3/ParameterChanges.h"
#include "sdk/vst3/String16.h"
#include "tools/host/RunLoopHost.h"
#include "tests/vst3/FloatBlock.h"
#include "tests/vst3plugin/TestPlugin.h"

using namespace vst3;

namespace {

// A host component handler with the context menu interface; records what the plug-in asks.
struct Handler : FObject, IComponentHandler, IComponentHandler3, IContextMenu {
  // Answers IComponentHandler on every query, and IComponentHandler3 only while withMenu is set.
  // Any other id clears obj and gets kNoInterface. That includes IContextMenu, which the plug-in
  // can only get as the return value of createContextMenu.
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IComponentHandler>(iid, static_cast<IComponentHandler*>(this), obj) ||
        (withMenu && QueryAs<IComponentHandler3>(iid, static_cast<IComponentHandler3*>(this), obj)))
      return kResultOk;
    *obj = nullptr;
    return kNoInterface;
  }
  // Counting goes through FObject. Each test's final release() expecting zero therefore proves the
  // plug-in gave back every reference it took, including the one handed out with a menu.
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  // Begin, perform and end each append "<verb> <id>" to one log. A test can then compare the whole
  // order of edit calls with a single vector.
  tresult beginEdit(ParamID id) override { return log.push_back("begin " + std::to_string(id)), kResultOk; }
  tresult performEdit(ParamID id, ParamValue v) override {
    // Only the value of the latest performEdit is kept; -1 means none has arrived yet.
    lastValue = v;
    return log.push_back("perform " + std::to_string(id)), kResultOk;
  }
  tresult endEdit(ParamID id) override { return log.push_back("end " + std::to_string(id)), kResultOk; }
  // The flags are kept in call order, so a test sees both which restart was asked for and how many
  // times.
  tresult restartComponent(int32 flags) override { return restarts.push_back(flags), kResultOk; }
  // A null id is recorded as 9999 so it cannot be mistaken for parameter 0. The menu handed back
  // is this object, so it takes a reference for the caller, who must release it for the handler's
  // count to return to zero.
  IContextMenu* createContextMenu(IPlugView* view, const ParamID* id) override {
    menuView = view;
    menuParam = id ? *id : 9999;
    addRef();
    return this;
  }
  // The menu never holds items: every item call refuses, and only popup does anything.
  int32 getItemCount() override { return 0; }
  tresult getItem(int32, Item&, IContextMenuTarget**) override { return kResultFalse; }
  tresult addItem(const Item&, IContextMenuTarget*) override { return kResultFalse; }
  tresult removeItem(const Item&, IContextMenuTarget*) override { return kResultFalse; }
  // Records the point the plug-in asked the menu to appear at; it stays {-1, -1} until then.
  tresult popup(int32 x, int32 y) override { return popupAt = {x, y}, kResultOk; }

  // Cleared by a test to model a host whose handler has no IComponentHandler3.
  bool withMenu = true;
  std::vector<std::string> log;
  std::vector<int32> restarts;
  double lastValue = -1;
  IPlugView* menuView = nullptr;
  ParamID menuParam = 0;
  std::pair<int32, int32> popupAt{-1, -1};
};

// A host frame with the Linux run loop; records the timers the view starts.
struct Frame : IPlugFrame, IRunLoop {
  // Only IRunLoop answers. Without it the view's attached call fails, as the editor test shows
  // before a frame is set.
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IRunLoop>(iid, static_cast<IRunLoop*>(this), obj)) return kResultOk;
    *obj = nullptr;
    return kNoInterface;
  }
  // Frames live on the test's stack, so counting is not modelled and release never frees anything.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  // Event handlers are refused; the views here use timers only.
  tresult registerEventHandler(IEventHandler*, int) override { return kResultFalse; }
  tresult unregisterEventHandler(IEventHandler*) override { return kResultFalse; }
  // Keeps only the latest handler and interval, so a second registration replaces the first.
  tresult registerTimer(ITimerHandler* h, uint64 ms) override { return timer = h, interval = ms, kResultOk; }
  // Clears the slot only when the handler matches the one stored. An unregister from another view
  // leaves the current timer in place, and a null timer means the view stopped its own.
  tresult unregisterTimer(ITimerHandler* h) override { return timer = h == timer ? nullptr : timer, kResultOk; }
  ITimerHandler* timer = nullptr;
  uint64 interval = 0;
  // Records the size asked for, then answers on the same view with onSize before returning. The
  // plug-in's resize hook therefore runs inside its own request.
  tresult resizeView(IPlugView* view, ViewRect* r) override {
    asked = *r;
    view->onSize(r);  // hosts answer with onSize
    return kResultOk;
  }
  // Stays all zeros until a resize is asked, so a right edge of 0 shows that a frame was never
  // asked.
  ViewRect asked{};
};

// An editor window of a fixed 800 by 600 with a 25 ms idle interval. It records each parent it is
// opened in and counts closes and idle calls.
struct Window : EditorWindowLink {
  int EditorWidth() const override { return 800; }
  int EditorHeight() const override { return 600; }
  // Opening always succeeds, so attaching fails only for reasons of the view or frame.
  bool CreateEditorWindow(void* parent) override { return opened.push_back(parent), true; }
  void DestroyEditorWindow() override { ++closed; }
  void Idle() override { ++idles; }
  // The frame's recorded timer interval comes from here: the editor test expects 25.
  int IdleInterval() const override { return 25; }
  std::vector<void*> opened;
  int closed = 0, idles = 0;
};

// A host stream that hands over at most `piece` bytes per read, as IBStream allows. A strict
// one answers any read it cannot fill whole with an error code, after handing over what it had,
// and refuses reads at its end; some hosts' streams do.
struct HostStream : MemoryStream {
  HostStream(std::vector<uint8_t> bytes, int32 piece, bool strict)
      : MemoryStream(std::move(bytes)), piece(piece), strict(strict) {}
  // In strict mode a read at or past the end is refused with kInvalidArgument before anything is
  // copied. Otherwise at most piece bytes are copied. Example, piece 5 and count 12: 5 bytes
  // arrive; loose mode answers kResultOk, strict mode kResultFalse, and both report done as 5.
  tresult read(void* buffer, int32 count, int32* done) override {
    // Checked before reading so that a read which lands exactly at the end still sees the refusal.
    if (strict && Position() >= static_cast<int64>(Bytes().size())) {
      if (done) *done = 0;
      return kInvalidArgument;
    }
    int32 got = 0;
    MemoryStream::read(buffer, std::min(count, piece), &got);
    if (done) *done = got;
    // A short read near the end counts the same as a short piece. With 3 bytes left and 4 asked, a
    // strict stream hands over 3 and answers kResultFalse.
    return !strict || got == count ? kResultOk : kResultFalse;
  }
  int32 piece;
  bool strict;
};

// Each test gets a fresh TestPlugin initialized with a RunLoopHost. TearDown terminates it and
// requires the last release to reach zero, so a view, handler or stream reference the plug-in
// keeps makes the test fail there.
class Binding : public ::testing::Test {
protected:
  void SetUp() override {
    plug = new TestPlugin;
    host = new RunLoopHost("Reaper");
    // A failed initialize stops the test at once; every test needs the host known.
    ASSERT_EQ(plug->initialize(static_cast<IHostApplication*>(host)), kResultOk);
  }
  void TearDown() override {
    plug->terminate();
    // The fixture's pointer carries the only reference the plug-in starts with.
    EXPECT_EQ(static_cast<IComponent*>(plug)->release(), 0u);
    host->release();
  }

  // Defaults to 32-bit realtime, 128 frames at 48 kHz. The set-up test reads these back after a
  // refused set-up: rate 48000 and block size 128.
  void Setup(int32 sampleSize = kSample32, int32 mode = kRealtime) {
    ProcessSetup s{mode, sampleSize, 128, 48000.};
    ASSERT_EQ(plug->setupProcessing(s), kResultOk);
  }

  // One block of silence carrying the given changes.
  void Block(ParameterChanges* changes, ProcessContext* context = nullptr) {
    // One silent buffer serves as both channels of input and output. The audio is not checked,
    // only what the block carries.
    float buffer[16] = {};
    float* channels[2] = {buffer, buffer};
    FloatBlock block(2, channels, channels, 16);
    // Null changes or context mean the block carries none.
    block.data.inputParameterChanges = changes;
    block.data.processContext = context;
    EXPECT_EQ(plug->process(block.data), kResultOk);
  }

  // Puts one queue for one id into a block, its points at offsets 0, 1, 2 and so on: {0.2, 0.7}
  // puts 0.2 at offset 0 and 0.7 at offset 1. The changes object is released as soon as process
  // returns.
  void BlockWith(ParamID id, std::initializer_list<double> values) {
    auto* changes = new ParameterChanges;
    int32 index = 0;
    // index receives the queue's slot and is then reused as addPoint's output for each point's
    // slot; its value is never read afterwards.
    IParamValueQueue* q = changes->addParameterData(id, index);
    int32 offset = 0;
    for (double v : values) q->addPoint(offset++, v, index);
    Block(changes);
    changes->release();
  }

  TestPlugin* plug = nullptr;
  RunLoopHost* host = nullptr;
};

} // namespace

// A second initialize is refused and leaves the parameter list as it was; the plug-in's hostKnown
// counter reads 2 after it and the bus query.
TEST_F(Binding, InitializeIdentifiesTheHostOnce) {
  EXPECT_EQ(plug->GetHostId(), kHostReaper);
  EXPECT_EQ(plug->hostKnown, 1);
  const int32 count = plug->getParameterCount();
  EXPECT_EQ(plug->initialize(static_cast<IHostApplication*>(host)), kResultFalse);
  EXPECT_EQ(plug->getParameterCount(), count);
  EXPECT_EQ(plug->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(plug->hostKnown, 2);
  // With the base-class search turned off ComponentBase does not match, so that name is reached
  // only through a base; isA names the plug-in's own class.
  EXPECT_TRUE(plug->isTypeOf("ComponentBase"));
  EXPECT_FALSE(plug->isTypeOf("ComponentBase", false));
  EXPECT_STREQ(plug->isA(), "IPlugVST3");
}

// Indexes 2 to 5 are used because the binding puts its preset and bypass parameters at indexes 0
// and 1. Units are numbered from 1 in order of a group's first parameter, and 0 is the root.
TEST_F(Binding, GroupsBecomeUnits) {
  // Gain "Level", Mode none, Invert "Level", Tone "Color".
  const int32 units[] = {1, 0, 1, 2};
  for (int i = 0; i < 4; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(plug->getParameterInfo(i + 2, info), kResultTrue);
    EXPECT_EQ(info.unitId, units[i]) << i;
  }
  EXPECT_EQ(plug->getUnitCount(), 3);
  const char16_t* names[] = {u"Root Unit", u"Level", u"Color"};
  for (int32 u = 0; u < 3; ++u) {
    UnitInfo info{};
    ASSERT_EQ(plug->getUnitInfo(u, info), kResultOk);
    EXPECT_EQ(std::u16string(info.name), names[u]);
    // Unit 0 is the root with no parent; every other unit hangs directly under the root.
    EXPECT_EQ(info.parentUnitId, u == 0 ? kNoParentUnitId : kRootUnitId);
    EXPECT_EQ(info.programListId, kNoProgramListId);
  }
  UnitInfo info{};
  // Indexes past the last unit, and negative ones, are refused.
  EXPECT_EQ(plug->getUnitInfo(3, info), kResultFalse);
  EXPECT_EQ(plug->getUnitInfo(-1, info), kResultFalse);

  EXPECT_EQ(plug->getProgramListCount(), 0);
  ProgramListInfo list{};
  ASSERT_EQ(plug->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.programCount, TestPlugin::kPresets);
  EXPECT_EQ(std::u16string(list.name), u"Factory Presets");
  String128 name{};
  EXPECT_EQ(plug->getProgramName(list.id, 1, name), kResultOk);
  EXPECT_EQ(std::u16string(name), u"empty");
  // An index past the presets still answers kResultOk but with an empty name, while an unknown
  // list id is refused.
  EXPECT_EQ(plug->getProgramName(list.id, 99, name), kResultOk);
  EXPECT_EQ(std::u16string(name), u"");
  EXPECT_EQ(plug->getProgramName(7, 0, name), kResultFalse);
  EXPECT_EQ(plug->selectUnit(1), kNotImplemented);
}

TEST_F(Binding, ParameterConversions) {
  String128 text{};
  struct TextCase {
    ParamID id;
    double normalized;
    const char16_t* text;
  };
  const TextCase texts[] = {{TestPlugin::kInvert, 1., u"on"},   {TestPlugin::kInvert, 0., u"off"},
                            {TestPlugin::kGain, 0.625, u"6.0"}, {TestPlugin::kMode, 1., u"4"},
                            {TestPlugin::kTone, 0.5, u"25"}};
  for (const TextCase& c : texts) {
    ASSERT_EQ(plug->getParamStringByValue(c.id, c.normalized, text), kResultOk);
    EXPECT_EQ(std::u16string(text), c.text) << c.id;
  }
  // The bypass parameter has no text form in this binding.
  EXPECT_EQ(plug->getParamStringByValue(IPlugVST3::kBypassParamId, 1., text), kResultFalse);

  double v = -1;
  ASSERT_EQ(plug->getParamValueByString(TestPlugin::kGain, const_cast<char16_t*>(u"6"), v), kResultTrue);
  EXPECT_DOUBLE_EQ(v, 0.625);
  ASSERT_EQ(plug->getParamValueByString(TestPlugin::kGain, const_cast<char16_t*>(u"loud"), v), kResultTrue);
  EXPECT_DOUBLE_EQ(v, 0.5);  // no number reads as 0 dB
  ASSERT_EQ(plug->getParamValueByString(TestPlugin::kGain, const_cast<char16_t*>(u"-30 dB"), v), kResultTrue);
  EXPECT_DOUBLE_EQ(v, 0.);  // limited to the range

  // The tone's curve of 2: plain and normalized are inverse inside the range.
  for (double plain : {0., 12.5, 50., 99.}) {
    double x = plug->plainParamToNormalized(TestPlugin::kTone, plain);
    EXPECT_NEAR(plug->normalizedParamToPlain(TestPlugin::kTone, x), plain, 1e-9) << plain;
  }
  // An unknown id gets the plain value passed through unchanged, reads as 0 and refuses to be set.
  EXPECT_DOUBLE_EQ(plug->plainParamToNormalized(12345, 3.5), 3.5);
  EXPECT_DOUBLE_EQ(plug->getParamNormalized(12345), 0.);
  EXPECT_EQ(plug->setParamNormalized(12345, 0.3), kResultFalse);

  // The controller-side setter changes the value but runs no change handler.
  const int before = plug->changeCount[TestPlugin::kGain];
  EXPECT_EQ(plug->setParamNormalized(TestPlugin::kGain, 0.75), kResultOk);
  EXPECT_DOUBLE_EQ(plug->ParameterAt(TestPlugin::kGain)->Value(), 12.);
  EXPECT_EQ(plug->changeCount[TestPlugin::kGain], before);
}

TEST_F(Binding, QueuedChangesArriveMarkedAsInsideTheBlock) {
  Setup();
  // A value set from the editor outside any block must not count as a change inside a block.
  plug->SetParameterFromGUI(TestPlugin::kGain, 0.25);
  EXPECT_EQ(plug->changesInBlock[TestPlugin::kGain], 0);
  BlockWith(TestPlugin::kGain, {0.75});
  // A queue point applied during process reaches the handler with the block flag raised, and the
  // flag is lowered again by the time process returns.
  EXPECT_EQ(plug->changesInBlock[TestPlugin::kGain], 1);
  EXPECT_FALSE(plug->InAudioBlock());
}

TEST_F(Binding, QueuesBypassAndPresets) {
  Setup();
  const int before = plug->changeCount[TestPlugin::kGain];
  // Two points in one queue run the handler once and leave the last point's value, 0.7.
  BlockWith(TestPlugin::kGain, {0.2, 0.7});
  EXPECT_EQ(plug->changeCount[TestPlugin::kGain], before + 1);
  EXPECT_DOUBLE_EQ(plug->ParameterAt(TestPlugin::kGain)->NormalizedValue(), 0.7);

  struct BypassCase {
    double value;
    bool bypassed;
  };
  // Bypass turns on only above one half: 0.5 leaves it off, 0.51 turns it on and 0 turns it off.
  for (BypassCase c : {BypassCase{0.5, false}, BypassCase{0.51, true}, BypassCase{0., false}}) {
    BlockWith(IPlugVST3::kBypassParamId, {c.value});
    EXPECT_EQ(plug->IsBypassed(), c.bypassed) << c.value;
  }

  // Four slots: n / 4 asks for slot n; 1.0 (past the last slot) and a negative value ask for
  // nothing. The block only asks: the load runs at the editor's tick or the next host call
  // outside blocks.
  struct PresetCase {
    const char* then;
    std::function<void()> call;
  };
  const PresetCase entries[] = {
      {"the host's run loop", [&] { host->FireTimers(); }},
      {"setActive", [&] { plug->setActive(true); }},
      {"getState", [&] {
         MemoryStream s;
         static_cast<IComponent*>(plug)->getState(&s);
       }},
      {"setupProcessing", [&] { Setup(); }},
  };
  int slot = 0;
  for (const PresetCase& c : entries) {
    // The slot alternates 2, 1, 2, 1, so each case asks for a slot other than the one the last
    // case loaded. The check that the index differs before the call then proves the block itself
    // loaded nothing.
    slot = slot == 2 ? 1 : 2;
    BlockWith(IPlugVST3::kPresetParamId, {slot / 4.});
    EXPECT_NE(plug->GetCurrentPresetIndex(), slot) << c.then;
    // While the load waits, the preset parameter already reads the value asked for: 0.5 for slot
    // 2, 0.25 for slot 1.
    EXPECT_DOUBLE_EQ(plug->getParamNormalized(IPlugVST3::kPresetParamId), slot / 4.);
    c.call();
    EXPECT_EQ(plug->GetCurrentPresetIndex(), slot) << c.then;
  }
  // After the last case slot is 1; values at or past 1.0 or below 0 leave that preset current even
  // after the run loop turns.
  for (double past : {1.0, -0.25}) {
    BlockWith(IPlugVST3::kPresetParamId, {past});
    host->FireTimers();
    EXPECT_EQ(plug->GetCurrentPresetIndex(), slot) << past;
  }

  // A set-up keeps the bypass: the host's own switch still shows it on.
  BlockWith(IPlugVST3::kBypassParamId, {1.});
  Setup();
  EXPECT_TRUE(plug->IsBypassed());
}

TEST_F(Binding, SetupRefusesUnknownSampleSizes) {
  // Both sizes are accepted, so a valid 64-bit offline set-up comes first and the refused one can
  // be checked against it.
  Setup(kSample64, kOffline);
  EXPECT_TRUE(plug->RendersOffline());
  const int resets = plug->resets;
  // Realtime mode, sample size 2, 4096 frames at 96 kHz: none of these may take effect, and the
  // plug-in may not be reset.
  ProcessSetup bad{kRealtime, 2, 4096, 96000.};
  EXPECT_EQ(plug->setupProcessing(bad), kResultFalse);
  EXPECT_TRUE(plug->RendersOffline());
  EXPECT_EQ(plug->GetSampleRate(), 48000.);
  EXPECT_EQ(plug->GetBlockSize(), 128);
  EXPECT_EQ(plug->resets, resets);
  EXPECT_EQ(plug->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(plug->canProcessSampleSize(2), kResultFalse);
}

TEST_F(Binding, EditsAndLatencyReachTheHandler) {
  auto* handler = new Handler;
  plug->setComponentHandler(handler);
  {
    // While this object is in scope the edits count as the user's; it ends at the closing brace.
    IPlugBase::UserGesture gesture;  // as the editor's dispatch of a drag
    plug->BeginParamEdit(TestPlugin::kGain);
    plug->SetParameterFromGUI(TestPlugin::kMode, 0.49);
    plug->EndParamEdit(TestPlugin::kGain);
  }
  // Gain is id 0 and mode id 1. The begin and end calls name gain while the value sent belongs to
  // mode, and the log keeps each id as given.
  EXPECT_EQ(handler->log, (std::vector<std::string>{"begin 0", "perform 1", "end 0"}));
  EXPECT_DOUBLE_EQ(handler->lastValue, 0.49);  // the position given, not the stepped value
  // The same calls with no user behind them (a restore, a host's value) reach no host.
  plug->BeginParamEdit(TestPlugin::kGain);
  plug->SetParameterFromGUI(TestPlugin::kMode, 0.2);
  plug->EndParamEdit(TestPlugin::kGain);
  EXPECT_EQ(handler->log.size(), 3u);

  // setupProcessing returns before the handler hears of the new latency. The restart arrives only
  // when the host's run loop fires its timers.
  Setup();  // the plug-in's reset sets its real latency; the host hears of it after its call
  EXPECT_EQ(plug->getLatencySamples(), static_cast<uint32>(TestPlugin::kLatency));
  EXPECT_TRUE(handler->restarts.empty());
  host->FireTimers();
  ASSERT_EQ(handler->restarts, std::vector<int32>{kLatencyChanged});
  // Hosts restart the processing on a latency change: a set-up that keeps the latency must
  // not ask again, or such a host restarts for ever.
  Setup();
  host->FireTimers();
  EXPECT_EQ(handler->restarts.size(), 1u);

  // With no handler the latency value is still taken.
  plug->setComponentHandler(nullptr);
  plug->ChangeLatency(7);
  EXPECT_EQ(plug->getLatencySamples(), 7u);
  // Zero here proves the plug-in released every reference it held on the handler once it was
  // replaced by null.
  EXPECT_EQ(handler->release(), 0u);
}

// A rename reported outside a block is in the records when the report returns; one reported
// inside a block is there after the host's run loop turns. Either way the host is told once.
TEST_F(Binding, RenamedParametersReachTheRecordsAndTheHostOnce) {
  auto* handler = new Handler;
  plug->setComponentHandler(handler);
  // Scans every parameter record for the tone's and returns its units as UTF-8. It returns "no
  // record" when none is found, so a missing record fails the comparisons instead of matching an
  // empty label.
  const auto unitsRead = [&] {
    for (int32 i = 0; i < plug->getParameterCount(); ++i)
      if (ParameterInfo info{}; plug->getParameterInfo(i, info) == kResultTrue && info.id == TestPlugin::kTone)
        return ToUtf8(info.units);
    return std::string("no record");
  };
  for (const bool inBlock : {false, true}) {
    SCOPED_TRACE(inBlock ? "inside a block" : "outside a block");
    handler->restarts.clear();
    // The new label appends " a" or " b", so each pass writes a label different from the one
    // already in the records.
    const std::string before = unitsRead(), after = before + (inBlock ? " b" : " a");
    {
      ScopedLock lock(plug->PlugLock());
      // The block scope is declared after the lock, so it ends first at the closing brace while
      // the lock is still held.
      std::optional<IPlugBase::AudioBlockScope> block;
      if (inBlock) block.emplace(*plug);
      plug->ParameterAt(TestPlugin::kTone)->SetLabel(after.c_str());
      plug->ReportPresetChange();
    }
    // Outside a block the records change before the report returns; inside one they keep the old
    // label until the run loop turns.
    EXPECT_EQ(unitsRead(), inBlock ? before : after);
    EXPECT_TRUE(handler->restarts.empty());
    host->FireTimers();
    EXPECT_EQ(unitsRead(), after);
    EXPECT_EQ(handler->restarts, std::vector<int32>{kParamTitlesChanged});
    // Nothing renamed since: nothing to tell.
    plug->ReportPresetChange();
    host->FireTimers();
    EXPECT_EQ(handler->restarts.size(), 1u);
  }
  plug->setComponentHandler(nullptr);
  EXPECT_EQ(handler->release(), 0u);
}

TEST_F(Binding, TransportComesFromTheLastContext) {
  Setup();
  ProcessContext c{};
  c.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
  c.tempo = 93.5;
  // The position is set above 32 bits, with 1234 in the low word.
  c.projectTimeSamples = (int64(1) << 32) + 1234;
  c.projectTimeMusic = 17.25;
  c.timeSigNumerator = 7;
  c.timeSigDenominator = 8;
  Block(nullptr, &c);
  Block(nullptr, nullptr);  // a block without a context keeps the last one
  TransportInfo t;
  plug->HostTransport(&t);
  EXPECT_EQ(t.tempo, 93.5);
  EXPECT_EQ(t.quarterNotePosition, 17.25);
  EXPECT_TRUE(t.playing);
  EXPECT_FALSE(t.cycling);
  EXPECT_EQ(plug->HostSamplePosition(), 1234);
  int n = 0, d = 0;
  plug->HostTimeSignature(&n, &d);
  // Numerator 7 and denominator 8 give 7 * 100 + 8 = 708, checking both in one comparison.
  EXPECT_EQ(n * 100 + d, 708);
}

TEST_F(Binding, EditorViewOpensClosesAndResizes) {
  plug->SetEditorWindow(nullptr);
  EXPECT_EQ(plug->createView(kEditorViewName), nullptr);  // no editor window

  Window window;
  plug->SetEditorWindow(&window);
  // Any view name other than the editor's gets no view.
  EXPECT_EQ(plug->createView("other"), nullptr);
  IPlugView* view = plug->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(plug->Views().size(), 1u);
  // Only the headless canvas platform is supported, so a Cocoa attach fails without opening
  // anything.
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHeadlessCanvas), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("Cocoa"), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, "Cocoa"), kResultFalse);
  HeadlessCanvas parent;
  EXPECT_EQ(view->attached(&parent, kPlatformTypeHeadlessCanvas), kResultFalse) << "no frame with a run loop";
  EXPECT_TRUE(window.opened.empty());

  Frame frame;
  view->setFrame(&frame);
  // With a frame set, attaching opens the window in the given parent, runs the open hook once and
  // registers the idle timer at the window's 25 ms.
  ASSERT_EQ(view->attached(&parent, kPlatformTypeHeadlessCanvas), kResultOk);
  EXPECT_EQ(window.opened, std::vector<void*>{&parent});
  EXPECT_EQ(plug->editorOpened, 1);
  EXPECT_EQ(frame.interval, 25u);
  ASSERT_NE(frame.timer, nullptr);
  const int idles = window.idles;
  // One timer tick calls the window's Idle once.
  frame.timer->onTimer();
  EXPECT_EQ(window.idles, idles + 1);
  ViewRect r{};
  ASSERT_EQ(view->getSize(&r), kResultOk);
  // 800 * 1000 + 600: the view reports the window's own size.
  EXPECT_EQ(r.right * 1000 + r.bottom, 800600);

  // A resize the host makes on its own runs no hook; one the plug-in asked for runs it once.
  ViewRect hostSize{0, 0, 300, 200};
  view->onSize(&hostSize);
  EXPECT_EQ(plug->editorResized, 0);
  // The frame records 640 by 480 and answers with onSize. The hook runs once for the request, and
  // the later host onSize runs nothing more.
  plug->ResizeEditor(640, 480);
  EXPECT_EQ(frame.asked.right * 1000 + frame.asked.bottom, 640480);
  EXPECT_EQ(plug->editorResized, 1);
  view->onSize(&hostSize);
  EXPECT_EQ(plug->editorResized, 1);

  // A right click on a control asks the host for its parameter menu at the point.
  auto* handler = new Handler;
  plug->setComponentHandler(handler);
  // Asks the handler for a menu with the current view and the tone's id, then pops it up at the
  // given point.
  plug->ShowHostParamMenu(TestPlugin::kTone, 12, 34);
  EXPECT_EQ(handler->menuView, view);
  EXPECT_EQ(handler->menuParam, static_cast<ParamID>(TestPlugin::kTone));
  EXPECT_EQ(handler->popupAt, std::make_pair(12, 34));
  plug->setComponentHandler(nullptr);
  // Zero here proves the plug-in released the menu it got back from createContextMenu as well as
  // the handler.
  EXPECT_EQ(handler->release(), 0u);

  // Removing closes the window, runs the close hook once and unregisters the idle timer.
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(window.closed, 1);
  EXPECT_EQ(plug->editorClosed, 1);
  EXPECT_EQ(frame.timer, nullptr);
  view->release();
  // Releasing the view drops it from the plug-in's list.
  EXPECT_TRUE(plug->Views().empty());
  plug->SetEditorWindow(nullptr);
}

TEST_F(Binding, AnEditorLeftOpenByTheHostIsClosed) {
  // Hosts that drop the view, or end the plug-in, without removing the view first.
  for (bool terminate : {false, true}) {
    Window window;
    plug->SetEditorWindow(&window);
    Frame frame;
    IPlugView* view = plug->createView(kEditorViewName);
    view->setFrame(&frame);
    HeadlessCanvas canvas;
    ASSERT_EQ(view->attached(&canvas, kPlatformTypeHeadlessCanvas), kResultOk);
    const int closedBefore = plug->editorClosed;
    if (terminate) plug->terminate();
    // In both passes releasing the still-attached view must close the window exactly once and stop
    // its timer.
    view->release();
    EXPECT_EQ(window.closed, 1) << terminate;
    EXPECT_EQ(plug->editorClosed, closedBefore + 1) << terminate;
    EXPECT_EQ(frame.timer, nullptr) << terminate;
    EXPECT_TRUE(plug->Views().empty()) << terminate;
    plug->SetEditorWindow(nullptr);
  }
}

TEST_F(Binding, ResizeRequestsGoToTheViewHoldingTheEditor) {
  Window window;
  plug->SetEditorWindow(&window);
  Frame firstFrame, secondFrame;
  // Two views for one editor window; attaching the second takes the editor over from the first.
  IPlugView* first = plug->createView(kEditorViewName);
  IPlugView* second = plug->createView(kEditorViewName);
  ASSERT_EQ(plug->Views().size(), 2u);
  first->setFrame(&firstFrame);
  second->setFrame(&secondFrame);
  HeadlessCanvas a, b;
  ASSERT_EQ(first->attached(&a, kPlatformTypeHeadlessCanvas), kResultOk);
  ASSERT_EQ(second->attached(&b, kPlatformTypeHeadlessCanvas), kResultOk);
  // The first view's timer is gone once the second view holds the editor.
  EXPECT_EQ(firstFrame.timer, nullptr) << "the first view stopped drawing";
  // The request goes only to the second view's frame; the first frame's size stays zero.
  plug->ResizeEditor(400, 300);
  EXPECT_EQ(firstFrame.asked.right, 0);
  EXPECT_EQ(secondFrame.asked.right * 1000 + secondFrame.asked.bottom, 400300);
  EXPECT_EQ(plug->editorResized, 1);
  first->removed();
  second->removed();
  // Opened once and closed once across both views: 1 * 10 + 1 = 11.
  EXPECT_EQ(plug->editorOpened * 10 + plug->editorClosed, 11);
  EXPECT_EQ(window.closed, 1);
  first->release();
  second->release();
  plug->SetEditorWindow(nullptr);
}

TEST(BindingParts, SpeakerArrangementsOfChannelCounts) {
  // Counts 0 and 7 map to 0; each count from 1 to 6 maps to the fixed arrangement listed beside
  // it.
  const std::pair<int, SpeakerArrangement> table[] = {{0, 0},   {1, 0x80000}, {2, 0x3},  {3, 0x103},
                                                      {4, 0xF00000}, {5, 0x37}, {6, 0x3F}, {7, 0}};
  for (auto [channels, arrangement] : table)
    EXPECT_EQ(IPlugVST3::ChannelCountToSpeakerArrangement(channels), arrangement) << channels;
}

// Every state reader, fed by streams that hand over little per read or refuse short reads: a
// whole state is taken, a cut or foreign one refused with nothing changed and no handler run.
TEST_F(Binding, StatesLoadFromStreamsThatHandOverLittleAtATime) {
  // Non-default values on every part of the state, so that each later load can be told apart from
  // the defaults set before it.
  plug->ParameterAt(TestPlugin::kGain)->Set(-7.5);
  plug->ParameterAt(TestPlugin::kTone)->Set(80.);
  plug->setParamNormalized(IPlugVST3::kBypassParamId, 1.);
  MemoryStream processor, controller;
  ASSERT_EQ(static_cast<IComponent*>(plug)->getState(&processor), kResultOk);
  ASSERT_EQ(static_cast<IEditController*>(plug)->getState(&controller), kResultOk);
  const std::vector<uint8_t>& whole = processor.Bytes();
  // Both sides write the same bytes, so one set of damaged copies serves every reader.
  ASSERT_EQ(whole, controller.Bytes());
  // Cuts two bytes off the trailing bypass word.
  const std::vector<uint8_t> noBypass(whole.begin(), whole.end() - 2);
  const std::vector<uint8_t> halfChunk(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  // Framed whole, but the plug-in refuses the chunk.
  const std::vector<uint8_t> foreignChunk = [&] {
    std::vector<uint8_t> bytes = whole;
    // Byte 4 is the chunk's first byte after the 4-byte length. The framing stays whole, so only
    // the plug-in's own check of the chunk can refuse it.
    bytes[4] ^= 0xFF;
    return bytes;
  }();

  struct Kind {
    const char* name;
    int32 piece;
    bool strict;
  };
  enum Side { kComponent, kController, kComponentToController };
  // Refusing short reads with whole-size pieces, loose 5-byte pieces, and both limits together.
  for (Kind kind : {Kind{"strict", 1 << 20, true}, Kind{"5 bytes a read", 5, false}, Kind{"strict, 5 bytes", 5, true}}) {
    for (Side side : {kComponent, kController, kComponentToController}) {
      // Each stream holds its own reference, released after the one call. Side picks the
      // component's setState, the controller's setState, or the component's state handed to the
      // controller.
      auto restore = [&](const std::vector<uint8_t>& bytes) {
        auto* s = new HostStream(bytes, kind.piece, kind.strict);
        const tresult r = side == kComponent    ? static_cast<IComponent*>(plug)->setState(s)
                          : side == kController ? static_cast<IEditController*>(plug)->setState(s)
                                                : static_cast<IEditController*>(plug)->setComponentState(s);
        s->release();
        return r;
      };
      const std::string where = std::string(kind.name) + ", side " + std::to_string(side);
      // Values distinct from the saved ones, so any part of a refused state that is applied shows
      // up.
      plug->ParameterAt(TestPlugin::kGain)->Set(0.);
      plug->ParameterAt(TestPlugin::kTone)->Set(50.);
      plug->setParamNormalized(IPlugVST3::kBypassParamId, 0.);
      for (const std::vector<uint8_t>* cut : {&noBypass, &halfChunk, &foreignChunk}) {
        // A copy of every change counter, compared after the refusal to prove that no handler ran
        // on any parameter.
        const std::vector<int> handled(std::begin(plug->changeCount), std::end(plug->changeCount));
        EXPECT_EQ(restore(*cut), kResultFalse) << where << ", " << cut->size() << " bytes";
        EXPECT_EQ(std::vector<int>(std::begin(plug->changeCount), std::end(plug->changeCount)), handled)
            << where << ": no handler ran";
        EXPECT_EQ(plug->ParameterAt(TestPlugin::kGain)->Value(), 0.) << where;
        EXPECT_EQ(plug->ParameterAt(TestPlugin::kTone)->Value(), 50.) << where;
        EXPECT_FALSE(plug->IsBypassed()) << where;
      }
      // The whole state must load on every side and through every stream kind, bypass included.
      EXPECT_EQ(restore(whole), kResultOk) << where;
      EXPECT_EQ(plug->ParameterAt(TestPlugin::kGain)->Value(), -7.5) << where;
      EXPECT_EQ(plug->ParameterAt(TestPlugin::kTone)->Value(), 80.) << where;
      EXPECT_DOUBLE_EQ(plug->getParamNormalized(IPlugVST3::kBypassParamId), 1.) << where;
    }
  }
}
