// The AAX chunk reader of the test plug-in, or of Braid or Ostra (built once per plug-in, the
// product chosen by QUILL_FUZZ_BRAID or QUILL_FUZZ_OSTRA): SetChunk with a record whose data are
// the input and whose size field is the data's length. A refused chunk changes nothing (the saved
// chunk stays the same, no value goes to the host, no change is counted); an accepted one
// round-trips (get, set, get gives the same bytes), and a product then renders audio that stays
// finite and bounded.
#include <cstring>
#include <vector>

#include "tests/fuzz/FuzzAudio.h"
#include "tests/fuzz/FuzzCheck.h"
#if defined(QUILL_FUZZ_BRAID)
#include "products/braid/Braid.h"
#include "tests/aax/AaxHostFixture.h"
using Host = InProcessEffect<Braid>;
#elif defined(QUILL_FUZZ_OSTRA)
#include "products/ostra/Ostra.h"
#include "tests/aax/AaxHostFixture.h"
using Host = InProcessEffect<Ostra>;
#else
#include "tests/aax/AaxFixture.h"
using Host = InProcessHost;
#endif

using fuzz::Require;

namespace {

std::vector<uint8_t> Record(const uint8_t* data, size_t size, AAX_CTypeID id) {
  std::vector<uint8_t> record(AAX_CHUNK_HEADER_SIZE + size);
  auto& chunk = *reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  chunk.fSize = static_cast<int32_t>(size);
  chunk.fChunkID = id;
  if (size) std::memcpy(chunk.fData, data, size);
  return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One instance for the run, put back to its first state before each input so a report replays
  // alone.
  static Host& host = [] () -> Host& {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);  // a product reads its settings
    return *new Host;
  }();
  static aaxhost::Instance& instance = *host.Make().release();
  static const std::vector<uint8_t> first = instance.SaveChunk();
  Require(!first.empty() && instance.RestoreChunk(first) == AAX_SUCCESS, "the first state loads");
  instance.automation.Take();
  const AAX_CTypeID id = reinterpret_cast<const AAX_SPlugInChunk*>(first.data())->fChunkID;

  const int changes = instance.Effect()->GetNumberOfChanges();
  if (instance.RestoreChunk(Record(data, size, id)) != AAX_SUCCESS) {
    Require(instance.SaveChunk() == first, "a refused chunk changes nothing");
    Require(instance.automation.Take().empty(), "a refused chunk sends no values");
    Require(instance.Effect()->GetNumberOfChanges() == changes, "a refused chunk counts no change");
    return 0;
  }
  const std::vector<uint8_t> saved = instance.SaveChunk();
  Require(!saved.empty() && instance.CompareChunk(saved), "an accepted chunk compares equal to its save");
  Require(instance.RestoreChunk(saved) == AAX_SUCCESS, "a saved chunk loads");
  Require(instance.SaveChunk() == saved, "get, set, get gives the same bytes");
#if defined(QUILL_FUZZ_BRAID) || defined(QUILL_FUZZ_OSTRA)
  fuzz::CheckPlugBlocks(Host::Plug(instance));
#endif
  return 0;
}
