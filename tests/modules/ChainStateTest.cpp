// The chain section of the state chunk: its bytes, round trips, and damaged sections that must
// leave the chain as it was.
#include "ChainFixture.h"

#include "framework/plug/ByteBuffer.h"
#include "controls/IVUFireDisplay.h"
#include "modules/core/ChainState.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace modulestest {
namespace {

// One hand-made module record.
struct Record {
  // The defaults describe a record with the split modules' category, position 0, routing code 20
  // and a block starting at parameter 9.
  std::string category = "Split/Mixer";
  std::string name;
  int32_t position = 0;
  int32_t routing = 20;
  int32_t first = 9;
  std::vector<double> values = {};
  int32_t nameLength = -100;  // written instead of the name's own length when not -100
};

// Writes a record in the chain's layout: category text, the name as a 32-bit length and its bytes,
// three 32-bit fields, the values, then the end marker.
void Put(ByteBuffer& b, const Record& r) {
  b.PutText(r.category.c_str());
  b.PutValue(r.nameLength == -100 ? static_cast<int32_t>(r.name.size()) : r.nameLength);
  b.PutBytes(r.name.data(), static_cast<int>(r.name.size()));
  b.PutValue(r.position);
  b.PutValue(r.routing);
  b.PutValue(r.first);
  for (double v : r.values) b.PutValue(v);
  b.PutValue(kModuleEndMarker);
}

// A whole chain section: the records, then one more end marker that closes the section, so an
// empty section is that marker alone.
ByteBuffer Section(std::initializer_list<Record> records) {
  ByteBuffer b;
  for (const Record& r : records) Put(b, r);
  b.PutValue(kModuleEndMarker);
  return b;
}

class ChainStateTest : public ChainTest {
protected:
  // Writes the chain section into a fresh buffer, failing the check if the write reports an error.
  ByteBuffer Write() {
    ByteBuffer b;
    EXPECT_TRUE(chain->WriteChainState(b));
    return b;
  }
  // The main class's load: the section is read, then every parameter is re-applied.
  int Load(const ByteBuffer& b) {
    // ReadChainState returns the offset where reading stopped, or -1; only on success are
    // parameters 9 to 499 pushed back through the plug's change handler.
    const int end = chain->ReadChainState(b, 0);
    if (end >= 0)
      for (int i = 9; i < 500; ++i) plug.HandleParamChange(i);
    // ApplyPendingReset runs after either outcome.
    chain->ApplyPendingReset();
    return end;
  }
  // What a failed read must not change: names, keys, every value and the control count.
  struct Snapshot {
    std::string names;
    std::vector<int> keys = {};
    std::vector<double> values = {};
    int controls = 0;
    // The defaulted comparison makes a failed read match field by field.
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() {
    // The names fill the first member; keys, all 500 parameter values and the editor's control
    // count follow.
    Snapshot s{chain->GetModuleNames()};
    for (int i = 0; i < chain->EntryCount(); ++i) s.keys.push_back(chain->EntryAt(i)->key);
    for (int i = 0; i < 500; ++i) s.values.push_back(plug.ParameterAt(i)->Value());
    s.controls = editor->ControlCount();
    return s;
  }
  // A chain with both paths and an oversampled section, some values moved.
  void BuildBusyChain() {
    const int eq = Append("Lucid EQ");
    Append("Splitter");
    const int a = AppendInSplit("Grit", kUpperY);
    AppendInSplit("Vexo", kLowerY);
    const int up = Append("Up Sample");
    // A y of 553 puts Peakform inside the oversampled section, between Up Sample and Down Sample.
    AppendInSplit("Peakform", 553);
    plug.SetValue(Index(eq, kParamOutGain), 4.5);
    plug.SetValue(Index(a, kParamMix), 37.0);
    // Parameters 10 and 11 of Up Sample are set to 1 and 2, so the round trip has to carry them.
    plug.SetValue(Index(up, 10), 1);
    plug.SetValue(Index(up, 11), 2);
    ASSERT_EQ(chain->GetModuleNames(), "Lucid EQ,Splitter,Grit,Vexo,Mixer,Up Sample,Peakform,Down Sample");
  }
};

TEST_F(ChainStateTest, ASplitterAndItsMixerWriteTheirKnownBytes) {
  // An empty chain writes only the closing end marker, 8 bytes.
  EXPECT_EQ(Bytes(Write()), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xa0, 0xfd, 0x8b, 0x60, 0xc1}));
  Append("Splitter");
  const std::vector<uint8_t> b = Bytes(Write());
  // 291 bytes: the splitter's 135-byte record, the mixer's 148-byte record and the closing 8-byte
  // marker.
  ASSERT_EQ(b.size(), 291u);
  // The splitter record begins with its category and name as length-prefixed texts, then position
  // 0, its routing code and first index 9.
  const uint8_t head[] = {0x0b, 0, 0, 0, 'S', 'p', 'l', 'i', 't', '/', 'M', 'i', 'x', 'e', 'r', 0x08, 0, 0, 0,
                          'S', 'p', 'l', 'i', 't', 't', 'e', 'r', 0, 0, 0, 0, 0x17, 0, 0, 0, 0x09, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(head), std::end(head), b.begin()));
  // The mixer's record starts after the splitter's 135 bytes: texts, position 1, routing 24, first 20.
  int32_t mixerFields[3];
  // Skips the mixer's category (a 4-byte length plus 11 characters) and name (a 4-byte length plus
  // 5 characters) to reach its three 32-bit fields.
  std::memcpy(mixerFields, b.data() + 135 + 4 + 11 + 4 + 5, sizeof(mixerFields));
  EXPECT_EQ(mixerFields[0], 1);
  EXPECT_EQ(mixerFields[1], 24);
  EXPECT_EQ(mixerFields[2], 20);
  const uint8_t end[] = {0, 0, 0, 0xa0, 0xfd, 0x8b, 0x60, 0xc1};
  // The last 16 bytes are two end markers: the mixer record's own and the section's.
  EXPECT_TRUE(std::equal(std::begin(end), std::end(end), b.end() - 16));
  EXPECT_TRUE(std::equal(std::begin(end), std::end(end), b.end() - 8));
}

TEST_F(ChainStateTest, WriteReadWriteIsByteIdentical) {
  BuildBusyChain();
  const ByteBuffer first = Write();
  const int eqKey = chain->EntryAt(0)->key;
  chain->DeleteAllModules();
  // The reported end is 8 bytes before the buffer's end, where the closing marker starts, as with
  // the hand-made sections below.
  ASSERT_EQ(Load(first), first.Size() - 8);
  EXPECT_EQ(chain->GetModuleNames(), "Lucid EQ,Splitter,Grit,Vexo,Mixer,Up Sample,Peakform,Down Sample");
  // Loaded modules get fresh keys; only names, routing and values carry over.
  EXPECT_NE(chain->EntryAt(0)->key, eqKey);
  EXPECT_EQ(chain->EntryAt(3)->routing, RoutingKind::PathB);
  EXPECT_EQ(chain->TotalLatency(), 4);  // IIR, x8, the light quality
  // Writing the reloaded chain reproduces every byte, so no value, routing or position is lost.
  EXPECT_EQ(Bytes(Write()), Bytes(first));
  // No caption means no message box was shown while loading.
  EXPECT_TRUE(editor->captions.empty());
}

TEST_F(ChainStateTest, ValuesAreClampedExtraOnesIgnoredNaNKeepsTheDefault) {
  // Eleven values fill the splitter's block, parameters 9 to 19, since the mixer's block starts at
  // 20.
  std::vector<double> values(11, 0.0);
  values[kParamInGain] = 40.0;  // above the +12 dB maximum
  values[kParamMix] = std::numeric_limits<double>::quiet_NaN();
  values[10] = -25.0;
  values.push_back(77.0);  // beyond the splitter's block
  values.push_back(78.0);
  const ByteBuffer b = Section({{.name = "Splitter", .routing = 23, .first = 9, .values = values},
                                {.name = "Mixer", .position = 1, .routing = 24, .first = 20}});
  ASSERT_EQ(Load(b), b.Size() - 8);
  // 40 dB is clamped to the in gain's 12 dB top; the NaN leaves mix at 100; -25 is kept as
  // written.
  EXPECT_EQ(plug.ParameterAt(9 + kParamInGain)->Value(), 12.0);
  EXPECT_EQ(plug.ParameterAt(9 + kParamMix)->Value(), 100.0);
  EXPECT_EQ(plug.ParameterAt(9 + 10)->Value(), -25.0);
  // The two extra values would have landed on 20 and 21, the mixer's block; parameter 20 stays 0.
  EXPECT_EQ(plug.ParameterAt(20)->Value(), 0.0);  // the mixer's own
}

TEST_F(ChainStateTest, ARecordOnPathBGoesToTheLowerRow) {
  // Routing code 22 marks a record on path B; the splitter's record uses 23 and the mixer's 24.
  const ByteBuffer b = Section({{.name = "Splitter", .routing = 23, .first = 9},
                                {.category = "Saturation", .name = "Grit", .position = 1, .routing = 22, .first = 34},
                                {.name = "Mixer", .position = 2, .routing = 24, .first = 20}});
  ASSERT_EQ(Load(b), b.Size() - 8);
  ASSERT_EQ(chain->GetModuleNames(), "Splitter,Grit,Mixer");
  EXPECT_EQ(chain->EntryAt(1)->routing, RoutingKind::PathB);
  // A path B tile sits below the middle of the strip.
  EXPECT_GT(chain->EntryAt(1)->tileY, kStrip.top + (kStrip.bottom - kStrip.top) / 2);
}

TEST_F(ChainStateTest, DamagedSectionsChangeNothing) {
  BuildBusyChain();
  const Snapshot before = Take();
  // Valid records reused as parts of the broken sections.
  const Record split{.name = "Splitter", .routing = 23, .first = 100};
  const Record mix{.name = "Mixer", .position = 1, .routing = 24, .first = 120};
  const Record grit{.category = "Saturation", .name = "Grit", .first = 150};
  struct Case {
    const char* what;
    ByteBuffer section;
  };
  // Each case breaks one rule: a bad name length, an unknown or only prefix-matching name, a first
  // index of 8, 500 or -2, overlapping blocks, a nested or unbalanced split, oversampling inside a
  // split, an unknown routing code, or an own state for Grit.
  Case cases[] = {
      {"name length -1", Section({{.name = "Grit", .nameLength = -1}})},
      {"name length 0", Section({{.name = "", .nameLength = 0}})},
      {"name length 2^31-1", Section({{.name = "Grit", .nameLength = 2147483647}})},
      {"unknown name", Section({{.name = "Gritty"}})},
      {"a name that only begins with a module name", Section({{.category = "", .name = "Grit2", .first = 150}})},
      {"first index 500", Section({{.name = "Grit", .first = 500}})},
      {"first index 8", Section({{.name = "Grit", .first = 8}})},
      {"first index -2", Section({{.name = "Grit", .first = -2}})},
      {"overlapping blocks", Section({grit, {.name = "Vexo", .first = 155}})},
      {"overlapping blocks, the later one lower", Section({grit, {.name = "Vexo", .first = 145}})},
      {"a split in a split", Section({split, {.name = "Splitter", .routing = 23, .first = 200}, mix, mix})},
      {"a lone mixer", Section({mix})},
      {"an open split", Section({split})},
      {"oversampling in a split", Section({split, {.name = "Up Sample", .first = 200}, mix})},
      {"an unknown routing", Section({{.name = "Grit", .routing = 25, .first = 150}})},
      {"an own state the class has not", [&] {
         ByteBuffer b;
         b.PutText("Saturation");
         b.PutText("Grit");
         // Position 0, routing 20 and first index 150, then the own-state marker followed straight
         // by the end markers.
         for (int32_t v : {0, 20, 150}) b.PutValue(v);
         b.PutValue(kOwnStateMarker);
         b.PutValue(kModuleEndMarker);
         b.PutValue(kModuleEndMarker);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    // Both the check alone and the read must reject the section, and names, keys, every parameter
    // and the control count must stay as they were.
    EXPECT_EQ(chain->CheckChainState(c.section, 0), -1) << c.what;
    EXPECT_EQ(chain->ReadChainState(c.section, 0), -1) << c.what;
    EXPECT_TRUE(Take() == before) << c.what;
  }
  // Every cut of a whole section.
  const ByteBuffer whole = Write();
  // Every proper prefix of a valid section, from empty up to one byte short, must be rejected.
  for (int n = 0; n < whole.Size(); ++n) {
    ByteBuffer cut;
    cut.PutBytes(whole.Data(), n);
    ASSERT_EQ(chain->ReadChainState(cut, 0), -1) << n;
  }
  EXPECT_TRUE(Take() == before);
  EXPECT_TRUE(editor->captions.empty());
}

TEST_F(ChainStateTest, TheClippersOwnStateIsCheckedWithoutAModule) {
  ByteBuffer settings;
  IVUFireDisplay(nullptr, PixelRect{0, 0, 10, 10}).SerializeSettings(settings);
  // The own-state check reads a display's saved settings without building a module: it returns the
  // end offset from 0, rejects a start one byte in, and rejects the settings for Grit.
  ASSERT_EQ(CheckOwnState(ModuleClass::Peakform, settings, 0), settings.Size());
  EXPECT_EQ(CheckOwnState(ModuleClass::Peakform, settings, 1), -1);
  EXPECT_EQ(CheckOwnState(ModuleClass::Grit, settings, 0), -1);

  ByteBuffer b;
  b.PutText("Clip");
  b.PutText("Peakform");
  // Position 0, routing 20 and first index 9, then the own-state marker and the display settings
  // before the single parameter value.
  for (int32_t v : {0, 20, 9}) b.PutValue(v);
  b.PutValue(kOwnStateMarker);
  b.Append(settings);
  b.PutValue(2.5);
  b.PutValue(kModuleEndMarker);
  b.PutValue(kModuleEndMarker);
  ASSERT_EQ(Load(b), b.Size() - 8);
  EXPECT_EQ(chain->GetModuleNames(), "Peakform");
  EXPECT_EQ(plug.ParameterAt(9)->Value(), 1.0);  // 2.5 clamped into the on/off range
}

} // namespace
} // namespace modulestest
