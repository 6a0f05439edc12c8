// The state chunk: the fresh bytes, round trips with every module kind, refused chunks.
#include <cmath>
#include <cstring>

#include "controls/FFTWaveSwitcher.h"
#include "sdk/vst3/MemoryStream.h"
#include "tests/braid/BraidFixture.h"

using braidtest::BraidTest;

namespace {

// Joins the byte vectors in the order given, so the expected state can be written as one segment
// per field.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Appends each double's 8 bytes in the machine's own byte order, the same order a memcpy-based
// writer produces, so the expected bytes compare directly with the state.
std::vector<uint8_t> Float64s(std::initializer_list<double> values) {
  std::vector<uint8_t> out;
  for (double v : values) {
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    out.insert(out.end(), b, b + 8);
  }
  return out;
}

} // namespace

// The fields add up as 8 + 4 + 8 + analyzer + 8 + 4 + 9 × 8 bytes, so the 128-byte total leaves 24
// bytes for the analyzer's settings block.
TEST_F(BraidTest, FreshStateHasItsKnownBytes) {
  const std::vector<uint8_t> state = State();
  ASSERT_EQ(state.size(), 128u);
  // The analyzer block is taken from the analyzer's own serializer rather than written out here,
  // so only the strip's fields are pinned byte for byte.
  ByteBuffer analyzer;
  plug->Analyzer()->SerializeSettings(analyzer);
  const std::vector<uint8_t> expected = Concat({
      {0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0xC3, 0x40},  // 10200.0
      {0x01, 0x00, 0x00, 0x00},
      {0x13, 0xA0, 0x7B, 0xFF, 0x13, 0xA0, 0x7B, 0xFF},
      braidtest::Bytes(analyzer),
      {0x00, 0x00, 0x00, 0xA0, 0xFD, 0x8B, 0x60, 0xC1},  // the empty chain
      {0x13, 0xA0, 0x7B, 0xFF},
      Float64s({0, 0, 4, 3, -24, 0, 0, 1, 1}),
  });
  EXPECT_EQ(state, expected);
  // Load returns the number of bytes it consumed, and a load that takes the whole chunk starts the
  // restore fade.
  EXPECT_EQ(Load(state), 128);
  EXPECT_TRUE(plug->FadeActive());
}

// Each catalogue entry is tried alone in the chain: write the state, clear the chain and the gain,
// reload, then check the values and that writing again gives the same bytes.
TEST_F(BraidTest, EveryModuleKindRoundTrips) {
  for (const CatalogueEntry& entry : plug->Chain()->Catalogue()) {
    SCOPED_TRACE(entry.name);
    plug->Chain()->DeleteAllModules();
    ASSERT_GE(Append(entry.name.c_str()), 0);
    Edit(Braid::kInGain, 2.5);
    const int first = plug->Chain()->EntryAt(0)->module->firstParam;
    Edit(first + 2, -1.5);  // the module's in gain
    const std::vector<uint8_t> written = State();

    plug->Chain()->DeleteAllModules();
    Edit(Braid::kInGain, 0.0);
    // A count equal to the chunk's size shows that nothing was left unread.
    ASSERT_EQ(Load(written), static_cast<int>(written.size()));
    EXPECT_EQ(plug->ParameterAt(Braid::kInGain)->Value(), 2.5);
    EXPECT_EQ(plug->ParameterAt(first + 2)->Value(), -1.5);
    EXPECT_EQ(State(), written);
  }
}

TEST_F(BraidTest, LayoutInAStateIsNotApplied) {
  std::vector<uint8_t> state = State();
  const double one = 1.0;
  // The nine parameter doubles start at 128 − 72 = 56, so offset 72 is the third of them, index 2.
  std::memcpy(state.data() + 128 - 7 * 8, &one, 8);  // parameter 2
  HostLayout(3);
  EXPECT_EQ(Load(state), 128);
  EXPECT_EQ(plug->CurrentLayout(), 3);
}

TEST_F(BraidTest, ViewsAfterALoadFollowTheBrowserShownBefore) {
  const std::vector<uint8_t> state = State();
  // The load does not take its view flags from the chunk; it keeps whichever browser was showing
  // before it.
  Edit(Braid::kPresetView, 1);
  Load(state);
  EXPECT_EQ(plug->ParameterAt(Braid::kPresetView)->Value(), 1.0);
  EXPECT_EQ(plug->ParameterAt(Braid::kModuleView)->Value(), 0.0);
  Edit(Braid::kModuleView, 1);
  Load(state);
  EXPECT_EQ(plug->ParameterAt(Braid::kPresetView)->Value(), 0.0);
  EXPECT_EQ(plug->ParameterAt(Braid::kModuleView)->Value(), 1.0);
}

TEST_F(BraidTest, RefusedChunksChangeNothing) {
  Append("Up Sample");
  Append("Grit");
  Edit(Braid::kOutGain, -3.0);
  const std::vector<uint8_t> good = State();
  // The reset ends any fade, so a later FadeActive() shows whether a refused load started one.
  plug->Reset();
  ASSERT_FALSE(plug->FadeActive());
  const std::vector<uint8_t> before = State();

  std::vector<std::vector<uint8_t>> bad;
  // Every truncation of a good chunk, from 0 bytes to size − 1, must be refused.
  for (size_t n = 0; n < good.size(); ++n) bad.emplace_back(good.begin(), good.begin() + n);
  std::vector<uint8_t> version0 = good;
  // Zeroing the first 8 bytes blanks the leading header double.
  std::memset(version0.data(), 0, 8);
  bad.push_back(version0);
  std::vector<uint8_t> brokenChain = good;
  brokenChain[47] = 0x7F;  // the first module's category runs past the end
  bad.push_back(brokenChain);

  for (const std::vector<uint8_t>& chunk : bad) {
    SCOPED_TRACE(chunk.size());
    ASSERT_EQ(Load(chunk), -1);
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(plug->FadeActive());
    EXPECT_EQ(plug->CurrentLayout(), 4);
  }
  // Given a negative start position, LoadState hands that position back and touches nothing.
  EXPECT_EQ(plug->LoadState(braidtest::Buffer(good), -5), -5);
  EXPECT_EQ(State(), before);
}

TEST_F(BraidTest, MatchesStateComparesHeaderChainAndParameters) {
  Append("Grit");
  std::vector<uint8_t> state = State();
  // The state is padded with zeros to a multiple of 8 bytes, so every byte lands in a double; for
  // example, 130 bytes become 136.
  state.resize((state.size() + 7) / 8 * 8, 0);
  auto matches = [&](const std::vector<uint8_t>& bytes) {
    std::vector<double> values(bytes.size() / 8);
    std::memcpy(values.data(), bytes.data(), values.size() * 8);
    return plug->MatchesState(values.data(), static_cast<int>(values.size()), 0);
  };
  EXPECT_TRUE(matches(state));
  HostSet(Braid::kLayout, 2);  // layout is not compared
  EXPECT_TRUE(matches(state));
  Edit(Braid::kOutGain, 1.0);
  EXPECT_FALSE(matches(state));
  Edit(Braid::kOutGain, 0.0);
  plug->Chain()->DeleteAllModules();
  EXPECT_FALSE(matches(state));
}

TEST_F(BraidTest, ControllerStateFramesTheChunk) {
  auto* stream = new vst3::MemoryStream;
  ASSERT_EQ(plug->getControllerState(stream), vst3::kResultOk);
  // The controller state is the 128-byte fresh chunk plus 8 bytes of framing.
  EXPECT_EQ(stream->Bytes().size(), 136u);
  stream->release();
}

// A value the chunk leaves as it is (the marker, or not a number) still shows: the analyzer's
// view follows Meter View rather than the analyzer block, so a second round trip keeps the bytes.
TEST_F(BraidTest, KeptMeterViewRulesTheAnalyzerView) {
  Edit(Braid::kMeterView, 1);
  std::vector<uint8_t> chunk = State();
  // The analyzer block starts at 8 + 4 + 8 = 20, so this is the block's fourth byte.
  chunk[20 + 3] = 0;  // the analyzer block says: no spectrum
  for (const double kept : {-8675309.0, std::nan("")}) {
    // The parameter doubles start at 56, which gives each parameter index its slot at 56 + 8 ×
    // index.
    std::memcpy(chunk.data() + 56 + 8 * Braid::kMeterView, &kept, 8);
    ASSERT_EQ(Load(chunk), 128);
    EXPECT_TRUE(plug->Analyzer()->spectrumMode);
    const std::vector<uint8_t> written = State();
    ASSERT_EQ(Load(written), 128);
    EXPECT_EQ(State(), written);
  }
}
