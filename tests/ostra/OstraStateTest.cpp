// The state chunk and the clipboard: the fresh bytes, round trips, refused chunks, the paste check.
#include "OstraFixture.h"

#include "controls/FFTWaveSwitcher.h"
#include "framework/plug/Utilities.h"
#include "sdk/vst3/MemoryStream.h"
#include "tools/host/PluginInstance.h"

#include <cstring>
#include <limits>

namespace ostratest {
namespace {

// Joins the byte vectors in the order given.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Copies each value's bytes in the machine's own byte order, one after another.
template <class T>
std::vector<uint8_t> Raw(std::initializer_list<T> values) {
  std::vector<uint8_t> out(values.size() * sizeof(T));
  size_t at = 0;
  for (T v : values) {
    std::memcpy(out.data() + at, &v, sizeof(T));
    at += sizeof(T);
  }
  return out;
}

// The last status text the hub carried.
struct StatusWatch : ZeroObject {
  // Joins the hub through ZeroObject's constructor; ShowMessage keeps only the latest text.
  explicit StatusWatch(ZeroHub& hub) : ZeroObject(&hub) {}
  void ShowMessage(std::string text) override { last = std::move(text); }
  std::string last;
};

// Offsets in the fresh chunk.
constexpr int kNameLength = 20 + FFTWaveSwitcher::kSettingsSize;
// 312 bytes: 20 before the analyzer settings, then the settings, a 4-byte name length, 8 name
// bytes, 22 module doubles (176), an 8-byte marker and nine doubles (72).
constexpr int kFreshSize = 312;

TEST_F(OstraTest, FreshStateHasItsKnownBytes) {
  const std::vector<uint8_t> state = State();
  ASSERT_EQ(state.size(), static_cast<size_t>(kFreshSize));
  ByteBuffer analyzer;
  plug->Analyzer()->SerializeSettings(analyzer);
  std::vector<double> module;
  // The module's parameters, indices 9 to 30.
  for (int i = 9; i < 31; ++i) module.push_back(plug->ParameterAt(i)->Value());
  std::vector<uint8_t> moduleValues;
  for (double v : module) {
    const auto bytes = Raw<double>({v});
    moduleValues.insert(moduleValues.end(), bytes.begin(), bytes.end());
  }
  // Expected order: a version double, a 4-byte value, 8 bytes, the analyzer settings, the
  // length-prefixed module name, the module's values, the marker and the nine host values, Layout
  // 2, History 3 and Mix 100 among them.
  const std::vector<uint8_t> expected = Concat({
      {0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0xC3, 0x40},  // 10200.0
      {0x01, 0x00, 0x00, 0x00},
      {0x13, 0xA0, 0x7B, 0xFF, 0x13, 0xA0, 0x7B, 0xFF},
      Bytes(analyzer),
      {0x08, 0x00, 0x00, 0x00, 'L', 'u', 'c', 'i', 'd', ' ', 'E', 'Q'},
      moduleValues,
      {0x00, 0x00, 0x00, 0xA0, 0xFD, 0x8B, 0x60, 0xC1},  // -8675309.0
      Raw<double>({0, 0, 2, 3, -24, 0, 0, 0, 100}),
  });
  EXPECT_EQ(state, expected);
  // Load returns the number of bytes consumed.
  EXPECT_EQ(Load(state), kFreshSize) << "nine values read, nothing beyond";
  EXPECT_EQ(State(), state);
  // Loading arms the fade-in.
  EXPECT_TRUE(plug->FadeActive());

  Press(Ostra::kSaveClipboard);
  // Saving to the clipboard writes text of fixed length 416 for the 312-byte chunk.
  EXPECT_EQ(ReadClipboardText().size(), 416u);
}

// A state with a module other than the default, edited values and oversampling, as the base every
// refused chunk must leave alone.
class EditedOstra : public OstraTest {
protected:
  // Module parameter 12 at its maximum, In Gain 3.5 and mode 3 at rate 1 (factor 4), then a reset
  // so the latency settles.
  EditedOstra() {
    Swap("Vexa");
    HostSet(9 + 12, plug->ParameterAt(9 + 12)->Max());
    HostSet(Ostra::kInGain, 3.5);
    HostSet(Ostra::kOversampleMode, 3);
    HostSet(Ostra::kOversampleRate, 1);
    plug->Reset();
  }
};

TEST_F(EditedOstra, RefusedChunksChangeNothing) {
  // A fresh default-module chunk to damage, released through the component interface.
  Ostra* fresh = new Ostra;  // a Lucid EQ state to damage
  ByteBuffer chunk;
  fresh->SaveState(chunk);
  static_cast<vst3::IComponent*>(fresh)->release();
  const std::vector<uint8_t> good = Bytes(chunk);
  ASSERT_EQ(good.size(), static_cast<size_t>(kFreshSize));
  // Overwrites the given bytes at offset at in a copy of the good chunk.
  auto with = [&](int at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> c = good;
    std::copy(bytes.begin(), bytes.end(), c.begin() + at);
    return c;
  };
  // kFreshSize − 80 = 232 is where the marker starts: its 8 bytes plus the nine 8-byte values end
  // the chunk.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"version 0", with(0, Raw<double>({0.0}))},
      {"unknown name", with(kNameLength + 4, {'L', 'u', 'c', 'i', 'd', ' ', 'E', 'Z'})},
      {"lower case name", with(kNameLength + 4, {'l', 'u', 'c', 'i', 'd', ' ', 'e', 'q'})},
      {"name length -1", with(kNameLength, Raw<int32_t>({-1}))},
      {"name length 0", with(kNameLength, Raw<int32_t>({0}))},
      {"name length 2^31-1", with(kNameLength, Raw<int32_t>({std::numeric_limits<int32_t>::max()}))},
      {"name length one short", with(kNameLength, Raw<int32_t>({7}))},
      {"marker moved", with(kFreshSize - 80, Raw<double>({1.0}))},
  };
  // Every cut from 0 bytes up to one short of the whole chunk.
  for (size_t n = 0; n < good.size(); ++n)
    cases.push_back({"cut at " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + n)});

  // Tick first, so deferred work from the fixture is done and the snapshot stays still.
  Tick();
  const std::vector<uint8_t> before = State();
  const std::vector<double> values = Values();
  const Quill_PlugModule* module = plug->Module();
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Each refused chunk returns -1 and leaves the module object, state bytes, values, layout and
    // fade as they were.
    EXPECT_EQ(Load(bytes), -1);
    EXPECT_EQ(plug->Module(), module) << "the module stays";
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Values(), values);
    EXPECT_EQ(plug->CurrentLayout(), 2);
    EXPECT_FALSE(plug->FadeActive());
  }
  // A negative start position is returned as it came, with nothing read.
  EXPECT_EQ(plug->LoadState(Buffer(good), -5), -5) << "a negative position comes back";
}

TEST_F(EditedOstra, StateRoundTripsAndKeepsTheLayout) {
  const std::vector<uint8_t> saved = State();
  HostSet(Ostra::kLayout, 1);
  Tick();
  ASSERT_EQ(plug->CurrentLayout(), 1);
  Swap("Grit");
  HostSet(Ostra::kInGain, -7.0);
  const Quill_PlugModule* before = plug->Module();
  // Loading returns the whole saved size and makes a new module from the stored name.
  EXPECT_EQ(Load(saved), static_cast<int>(saved.size()));
  Tick();
  EXPECT_NE(plug->Module(), before);
  EXPECT_STREQ(plug->Module()->Name(), "Vexa");
  EXPECT_EQ(plug->ParameterAt(9 + 12)->Value(), plug->ParameterAt(9 + 12)->Max());
  EXPECT_EQ(plug->ParameterAt(Ostra::kInGain)->Value(), 3.5);
  EXPECT_EQ(plug->CurrentLayout(), 1) << "Layout travels but is not applied";
  // Mode 3 at rate 1 gives factor 4, whose filter delay is 31, as in the latency table.
  EXPECT_EQ(plug->Oversampling().Factor(), 4);
  EXPECT_EQ(plug->GetLatency(), 31 + plug->Module()->Latency());
  HostSet(Ostra::kLayout, 2);
  Tick();
  // Back in layout 2, the state matches the saved bytes exactly, so nothing else drifted.
  EXPECT_EQ(State(), saved);
  // The same module again is a new instance.
  const Quill_PlugModule* vexa = plug->Module();
  EXPECT_EQ(Load(saved), static_cast<int>(saved.size()));
  EXPECT_NE(plug->Module(), vexa);

  // As an AAX host compares: whole float64 values of the chunk, the last zero-padded (Vexa's
  // chunk is not a multiple of 8).
  ASSERT_NE(saved.size() % 8, 0u);
  // Rounds up to whole doubles; the pad bytes past the chunk stay zero.
  std::vector<double> values((saved.size() + 7) / 8, 0.0);
  std::memcpy(values.data(), saved.data(), saved.size());
  EXPECT_TRUE(plug->MatchesState(values.data(), static_cast<int>(values.size()), 0));
  HostSet(Ostra::kOutGain, 2.0);
  EXPECT_FALSE(plug->MatchesState(values.data(), static_cast<int>(values.size()), 0));
  // One double short no longer matches, even with the values restored.
  EXPECT_FALSE(plug->MatchesState(values.data(), static_cast<int>(values.size()) - 1, 0));
}

// The module with an own state, and the one only a stored name brings.
TEST_F(OstraTest, EveryKindOfModuleRoundTrips) {
  for (const char* name : {"Peakform", "Down Sample", "Heron Pre", "Surge HLP"}) {
    SCOPED_TRACE(name);
    Swap(name);
    const std::vector<uint8_t> saved = State();
    Swap("Vexa");
    // Loading from another module brings back the saved one by name.
    EXPECT_EQ(Load(saved), static_cast<int>(saved.size()));
    EXPECT_STREQ(plug->Module()->Name(), name);
    // Saving and loading again consumes the same length, so the state is stable across a round
    // trip.
    EXPECT_EQ(Load(State()), static_cast<int>(saved.size()));
  }
}

TEST_F(EditedOstra, ClipboardRoundTripRestoresAllButLayout) {
  StatusWatch status(plug->Hub());
  // Mix 40 % goes into the clipboard copy and comes back as 0.4.
  HostSet(Ostra::kModuleMix, 40.0);
  Press(Ostra::kSaveClipboard);
  const std::vector<uint8_t> saved = State();
  Swap("Lucid Gate");
  HostSet(Ostra::kModuleMix, 100.0);
  HostSet(Ostra::kInGain, 0.0);
  Edit(Ostra::kLayout, 1);
  Press(Ostra::kLoadClipboard);
  EXPECT_EQ(status.last, Ostra::kClipboardLoaded);
  EXPECT_STREQ(plug->Module()->Name(), "Vexa");
  EXPECT_EQ(plug->ModuleMix(), 0.4);
  Tick();
  // The clipboard load leaves the layout as it was, still 1.
  EXPECT_EQ(plug->CurrentLayout(), 1);
  Edit(Ostra::kLayout, 2);
  EXPECT_EQ(State(), saved);

  // Text that is not a state fails with a message and leaves the state alone.
  CopyTextToClipboard("not a state");
  Press(Ostra::kLoadClipboard);
  EXPECT_EQ(status.last, Ostra::kClipboardFailed);
  EXPECT_EQ(State(), saved);
}

TEST_F(OstraTest, ModulePasteOfAnotherModuleAsksForIt) {
  StatusWatch status(plug->Hub());
  Swap("Vexa");
  CopyTextToClipboard(plug->Module()->MakeCopyText());
  Swap("Lucid EQ");
  // A changed module value marks the state, so an unchanged snapshot proves the paste was refused.
  HostSet(9 + 12, 4.0);
  const std::vector<uint8_t> before = State();
  Press(9 + kParamPaste);
  Tick();
  // Copy text from another module is refused with a message naming that module.
  EXPECT_EQ(status.last, "Please load Vexa before loading this preset");
  EXPECT_EQ(State(), before);

  // Its own copy text pastes.
  CopyTextToClipboard(plug->Module()->MakeCopyText());
  // Module parameter 12 set to 0, so the paste must bring back the copied 4.
  HostSet(9 + 12, 0.0);
  Press(9 + kParamPaste);
  Tick();
  EXPECT_EQ(plug->ParameterAt(9 + 12)->Value(), 4.0);
}

// The demo's Ostra state, written at build time by the product's own classes, still loads whole:
// Vexa, FIR oversampling at x4, and it saves back the same bytes.
TEST_F(OstraTest, DemoStateFileLoadsWhole) {
  std::vector<uint8_t> processor, controller;
  // The file gives separate processor and controller parts; only the processor part goes to
  // setState.
  ASSERT_TRUE(ReadStateFile(QUILL_OSTRA_DEMO_STATE, processor, controller));
  auto* stream = new vst3::MemoryStream(processor);
  ASSERT_EQ(static_cast<vst3::IComponent*>(plug)->setState(stream), vst3::kResultOk);
  stream->release();
  ASSERT_NE(plug->Module(), nullptr);
  EXPECT_STREQ(plug->Module()->Name(), "Vexa");
  EXPECT_EQ(plug->Oversampling().Mode(), OstraOversampleMode::FirLight);
  EXPECT_EQ(plug->Oversampling().Factor(), 4);
  auto* saved = new vst3::MemoryStream;
  static_cast<vst3::IComponent*>(plug)->getState(saved);
  // Saving again must give back the processor bytes unchanged.
  EXPECT_EQ(saved->Bytes(), processor);
  saved->release();
}

} // namespace
} // namespace ostratest
