// Braid's state chunk as the one AAX chunk: ids, the bytes Braid.vst3 saves, round trips and
// refused data.
#include "sdk/vst3/MemoryStream.h"
#include "tests/braidaax/BraidAaxFixture.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

namespace {

using braidaax::BraidAaxTest;
using braidaax::BraidHost;
using braidaax::ChunkData;
using braidaax::Header;
using braidaax::kChunkId;

TEST_F(BraidAaxTest, OneChunkUnderTheProductId) {
  AAX_CEffectParameters& e = *instance->Effect();
  AAX_CTypeID id = 99;
  EXPECT_EQ(e.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, 0x51374272u);
  EXPECT_EQ(e.GetChunkIDFromIndex(1, &id), -20006);
  EXPECT_EQ(id, 0u);
  uint32_t size = 5;
  EXPECT_EQ(e.GetChunkSize(MakeFourCC("Othr"), &size), -20007);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(e.GetChunkSize(kChunkId, &size), AAX_SUCCESS);
  EXPECT_EQ(size, 128u);

  std::vector<uint8_t> record = instance->SaveChunk();
  ASSERT_EQ(record.size(), AAX_CHUNK_HEADER_SIZE + 128u);
  Header(record).fChunkID = MakeFourCC("Othr");
  EXPECT_EQ(instance->RestoreChunk(record), -20007);
  std::fill(record.begin() + AAX_CHUNK_HEADER_SIZE, record.end(), 0xff);
  EXPECT_TRUE(instance->CompareChunk(record));
}

// A fresh instance's chunk is the state chunk a fresh Braid.vst3 saves, byte for byte.
TEST_F(BraidAaxTest, FreshChunkIsTheVst3State) {
  const std::vector<uint8_t> data = ChunkData(instance->SaveChunk());
  ASSERT_EQ(data.size(), 128u);
  Vst3Module module;
  ASSERT_TRUE(module.Open(QUILL_BRAID_BUNDLE)) << module.Error();
  PluginInstance vst(module);
  ASSERT_TRUE(vst.Create(*module.FindClass(vst3::kVstAudioEffectClass))) << vst.Error();
  std::vector<uint8_t> processor, controller;
  ASSERT_TRUE(vst.SaveState(processor, controller)) << vst.Error();
  EXPECT_EQ(processor, braidaax::Vst3State(data));
}

// Saved with a chain, restored into a fresh instance: the same bytes, equal on compare, one
// change counted, one value per parameter offered to the host.
TEST_F(BraidAaxTest, ChainChunkRoundTrip) {
  const std::vector<uint8_t> record = ChainChunk();
  EXPECT_NE(ChunkData(record).size() % 8, 0u) << "the compare should meet a partial last float64";
  EXPECT_TRUE(instance->CompareChunk(record));
  // The state and nothing more: bytes past it or a short tail make another chunk.
  for (const int change : {8, 1, -1}) {
    SCOPED_TRACE(change);
    std::vector<uint8_t> resized = record;
    resized.resize(record.size() + change, 0x5a);
    Header(resized).fSize += change;
    EXPECT_FALSE(instance->CompareChunk(resized));
  }
  auto other = host.Make();
  EXPECT_FALSE(other->CompareChunk(record));
  other->automation.Take();
  const int changes = other->Effect()->GetNumberOfChanges();
  ASSERT_EQ(other->RestoreChunk(record), AAX_SUCCESS);
  EXPECT_EQ(other->Effect()->GetNumberOfChanges(), changes + 1);
  EXPECT_TRUE(other->CompareChunk(record));
  EXPECT_EQ(other->SaveChunk(), record);
  EXPECT_EQ(BraidHost::Plug(*other).Chain()->EntryCount(), Plug().Chain()->EntryCount());
  EXPECT_DOUBLE_EQ(BraidHost::Plug(*other).Placed().knobs[0]->value, 0.6);
  // The host's parameters hold the restored values; no edit goes back (the host would re-apply
  // them after the restore).
  std::vector<aaxhost::AutomationEvent> events;
  EXPECT_EQ(other->DeliverAutomation(&events), 0);
  EXPECT_DOUBLE_EQ(other->Effect()->GetParameterByID("1")->GetNormalizedValue(), 0.6);
  EXPECT_DOUBLE_EQ(other->Effect()->GetParameterByID("514")->GetNormalizedValue(),
                   BraidHost::Plug(*other).ParameterAt(Braid::kParamCount - 1)->NormalizedValue());
}

// Damaged data is refused: a failure code, the state as it was, no value sent, no change counted.
TEST_F(BraidAaxTest, DamagedChunkChangesNothing) {
  const std::vector<uint8_t> good = ChainChunk();
  auto other = host.Make();
  ASSERT_EQ(other->Automate("2", 0.25), AAX_SUCCESS);
  const std::vector<uint8_t> before = other->SaveChunk();
  struct Damage {
    const char* what;
    size_t keep;  // data bytes kept
    bool zeroVersion = false;
  };
  const size_t size = good.size() - AAX_CHUNK_HEADER_SIZE;
  const Damage damages[] = {{"cut short", size - 3}, {"header only", 20}, {"empty", 0}, {"version 0", size, true}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> record(good.begin(), good.begin() + AAX_CHUNK_HEADER_SIZE + static_cast<long>(d.keep));
    Header(record).fSize = static_cast<int32_t>(d.keep);
    if (d.zeroVersion) std::fill_n(record.begin() + AAX_CHUNK_HEADER_SIZE, sizeof(double), 0);
    other->automation.Take();
    const int changes = other->Effect()->GetNumberOfChanges();
    EXPECT_EQ(other->RestoreChunk(record), AAX_ERROR_PLUGIN_CHUNK_REJECTED);
    EXPECT_EQ(other->Effect()->GetNumberOfChanges(), changes);
    EXPECT_TRUE(other->automation.Take().empty());
    EXPECT_EQ(other->SaveChunk(), before);
  }
}

} // namespace
