/*
 * Tests the plug-in state chunk exchanged with the host: one chunk under kChunkId, its size, save,
 * compare and restore round trips, refusal of foreign ids and damaged records, and the size limits
 * on writing and comparing. A record is a byte vector that starts with an AAX_SPlugInChunk header.
 * Header reinterprets that header in place, so a test can edit fChunkID, fSize or the data
 * directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/graphics/IGraphicsWin.h"

#include "tests/aax/AaxFixture.h"

namespace {

constexpr AAX_CTypeID kChunkId = static_cast<AAX_CTypeID>(MakeFourCC("Q7Ta"));

// The vector must be at least a header long; writes through the returned reference change the
// record's bytes.
AAX_SPlugInChunk& Header(std::vector<uint8_t>& record) { return *reinterpret_cast<AAX_SPlugInChunk*>(record.data()); }

TEST(AaxChunks, OneChunkUnderTheUniqueId) {
  InProcessHost host;
  auto instance = host.Make();
  AAX_CEffectParameters& e = *instance->Effect();
  EXPECT_EQ(e.GetNumberOfChunks(), 1);
  // 99 is a marker: the out value must be overwritten on success, and set to 0 for an index past
  // the only chunk.
  AAX_CTypeID id = 99;
  EXPECT_EQ(e.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, kChunkId);
  EXPECT_EQ(e.GetChunkIDFromIndex(1, &id), -20006);
  EXPECT_EQ(id, 0u);

  // Preset to 5 so the next check shows that a refused id still zeroes the size.
  uint32_t size = 5;
  EXPECT_EQ(e.GetChunkSize(MakeFourCC("Othr"), &size), -20007);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(e.GetChunkSize(kChunkId, &size), AAX_SUCCESS);
  // The expected size is 8 bytes plus 8 per parameter; with five parameters that would be 8 + 40 =
  // 48.
  EXPECT_EQ(size, 8u + 8u * AaxTestPlugin::kNumParams);
}

TEST(AaxChunks, ForeignIdIsRefusedAndComparesEqual) {
  InProcessHost host;
  auto instance = host.Make();
  std::vector<uint8_t> record = instance->SaveChunk();
  ASSERT_FALSE(record.empty());
  Header(record).fChunkID = MakeFourCC("Othr");
  EXPECT_EQ(instance->Effect()->GetChunk(MakeFourCC("Othr"), &Header(record)), -20007);
  EXPECT_EQ(instance->RestoreChunk(record), -20007);
  // Filling the data with 0xff would make any real comparison differ. A success result therefore
  // shows that a foreign id is reported equal without its data being compared.
  std::memset(Header(record).fData, 0xff, static_cast<size_t>(Header(record).fSize));
  AAX_Result result = -1;
  EXPECT_TRUE(instance->CompareChunk(record, &result));
  EXPECT_EQ(result, AAX_SUCCESS);
}

// Save, change, compare (differs), restore: equal again, one change counted, one value sent to
// the host per parameter.
TEST(AaxChunks, RoundTripRestoresAndTellsTheHost) {
  InProcessHost host;
  auto instance = host.Make();
  AaxTestPlugin& plug = InProcessHost::Plug(*instance);
  // Gain at 0.25 and tone at 0.9 make the saved state differ from the defaults.
  ASSERT_EQ(instance->Automate("1", 0.25), AAX_SUCCESS);
  ASSERT_EQ(instance->Automate("4", 0.9), AAX_SUCCESS);
  const std::vector<uint8_t> saved = instance->SaveChunk();
  ASSERT_EQ(Header(const_cast<std::vector<uint8_t>&>(saved)).fChunkID, kChunkId);
  EXPECT_TRUE(instance->CompareChunk(saved));

  ASSERT_EQ(instance->Automate("1", 1.0), AAX_SUCCESS);
  EXPECT_FALSE(instance->CompareChunk(saved));
  // Take clears the events already queued, so the later DeliverAutomation sees only what the
  // restore produced.
  instance->automation.Take();
  const int changes = instance->Effect()->GetNumberOfChanges();
  EXPECT_EQ(instance->RestoreChunk(saved), AAX_SUCCESS);
  // The restore counts as exactly one change, however many parameters it sets.
  EXPECT_EQ(instance->Effect()->GetNumberOfChanges(), changes + 1);
  EXPECT_TRUE(instance->CompareChunk(saved));
  EXPECT_EQ(instance->SaveChunk(), saved);
  // Gain at normalized 0.25 reads -12 dB, which is consistent with 0.75 showing 12.00dB in the
  // parameter tests.
  EXPECT_DOUBLE_EQ(plug.ParameterAt(0)->Value(), -12.0);
  // The editor shows the restored gain.
  EXPECT_DOUBLE_EQ(plug.Editor()->GetControl(0)->value, 0.25);

  // The host's parameters hold the restored values, and no edit goes back to the host (it
  // would re-apply them after the restore).
  std::vector<aaxhost::AutomationEvent> events;
  EXPECT_EQ(instance->DeliverAutomation(&events), 0);
  for (int i = 0; i < AaxTestPlugin::kNumParams; ++i)
    EXPECT_DOUBLE_EQ(instance->Effect()->GetParameterByID(std::to_string(i + 1).c_str())->GetNormalizedValue(),
                     plug.ParameterAt(i)->NormalizedValue());
  // Id "1" holds the restored 0.25, not the 1.0 set after the save.
  EXPECT_DOUBLE_EQ(instance->Effect()->GetParameterByID("1")->GetNormalizedValue(), 0.25);
}

TEST(AaxChunks, DamagedChunkChangesNothing) {
  InProcessHost host;
  auto instance = host.Make();
  ASSERT_EQ(instance->Automate("1", 0.25), AAX_SUCCESS);
  const std::vector<uint8_t> good = instance->SaveChunk();
  struct Damage {
    const char* what;
    void (*apply)(std::vector<uint8_t>&);
  };
  // Each entry breaks one part of a good record: the size made 3 short, zero or negative, a bit
  // flipped in the first data byte, or data byte 4 set to 2.
  const Damage damages[] = {
      {"short", [](std::vector<uint8_t>& r) { Header(r).fSize -= 3; }},
      {"empty", [](std::vector<uint8_t>& r) { Header(r).fSize = 0; }},
      {"negative size", [](std::vector<uint8_t>& r) { Header(r).fSize = -8; }},
      {"foreign magic", [](std::vector<uint8_t>& r) { Header(r).fData[0] ^= 1; }},
      {"bad slot flag", [](std::vector<uint8_t>& r) { Header(r).fData[4] = 2; }},
  };
  // The live state is moved away from the good record first. Any restore that wrongly applied
  // would then show as a difference from current.
  ASSERT_EQ(instance->Automate("1", 0.8), AAX_SUCCESS);
  const std::vector<uint8_t> current = instance->SaveChunk();
  instance->automation.Take();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> record = good;
    d.apply(record);
    const int changes = instance->Effect()->GetNumberOfChanges();
    const AAX_Result result = instance->RestoreChunk(record);
    EXPECT_NE(result, AAX_SUCCESS);
    // A refused restore must leave the saved state, the change count and the queued automation
    // exactly as they were.
    EXPECT_EQ(instance->SaveChunk(), current);
    EXPECT_EQ(instance->Effect()->GetNumberOfChanges(), changes);
    EXPECT_TRUE(instance->automation.Take().empty());
  }
}

// GetChunk writes no more than the record's size; a state grown since the size call fails.
TEST(AaxChunks, GetChunkKeepsToTheRecordSize) {
  InProcessHost host;
  auto instance = host.Make();
  uint32_t size = 0;
  ASSERT_EQ(instance->Effect()->GetChunkSize(kChunkId, &size), AAX_SUCCESS);
  // The buffer is one byte short of the real size, so GetChunk must refuse rather than write past
  // it.
  std::vector<uint8_t> record(AAX_CHUNK_HEADER_SIZE + size - 1);
  Header(record).fSize = static_cast<int32_t>(size - 1);
  EXPECT_NE(instance->Effect()->GetChunk(kChunkId, &Header(record)), AAX_SUCCESS);
  Header(record).fSize = -1;
  EXPECT_NE(instance->Effect()->GetChunk(kChunkId, &Header(record)), AAX_SUCCESS);
}

// Compare reads no further than the record's size: a record cut short of the state differs.
TEST(AaxChunks, CompareReadsOnlyTheRecordsData) {
  InProcessHost host;
  auto instance = host.Make();
  std::vector<uint8_t> record = instance->SaveChunk();
  ASSERT_TRUE(instance->CompareChunk(record));
  // The size and the vector are cut together so the header matches the bytes. This drops the last
  // 8 bytes, the per-parameter amount in the size formula above.
  Header(record).fSize -= 8;
  record.resize(record.size() - 8);
  EXPECT_FALSE(instance->CompareChunk(record));
  // A 4-byte record is shorter than the fixed 8 bytes of the state and must still compare as
  // different.
  Header(record).fSize = 4;
  record.resize(AAX_CHUNK_HEADER_SIZE + 4);
  EXPECT_FALSE(instance->CompareChunk(record));
}

// Two instances of the module loaded from disk, one with 2 channels and one with 1, show that a
// chunk saved by one restores into the other and saves back byte for byte.
TEST(AaxChunks, LoadedModuleExchangesChunks) {
  LoadedTestModule loaded;
  const AAX_CEffectDescriptor* effect = loaded.effect;
  ASSERT_NE(effect, nullptr);
  aaxhost::Instance a(*effect, *aaxhost::ComponentFor(*effect, 2)), b(*effect, *aaxhost::ComponentFor(*effect, 1));
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  ASSERT_EQ(a.Automate("4", 0.1), AAX_SUCCESS);
  const std::vector<uint8_t> saved = a.SaveChunk();
  EXPECT_FALSE(b.CompareChunk(saved));
  EXPECT_EQ(b.RestoreChunk(saved), AAX_SUCCESS);
  EXPECT_TRUE(b.CompareChunk(saved));
  EXPECT_EQ(b.SaveChunk(), saved);
}

} // namespace
