// The VST3 state readers of the test plug-in, or of Braid or Ostra (built once per plug-in, the
// product chosen by QUILL_FUZZ_BRAID or QUILL_FUZZ_OSTRA): the component's setState and the
// controller's setComponentState and setState, from an in-memory host stream. The first input
// byte picks the reader and how many bytes the stream hands over per read (some hosts hand over
// less than asked); the rest is the stream. A refused state changes nothing (both sides' saved
// states stay the same); an accepted one round-trips (get, set, get gives the same bytes), and a
// product then processes audio that stays finite and bounded.
#include "sdk/vst3/MemoryStream.h"
#include "tests/fuzz/FuzzAudio.h"
#include "tests/fuzz/FuzzCheck.h"
#if defined(QUILL_FUZZ_BRAID)
#include "products/braid/Braid.h"
using Plugin = Braid;
#elif defined(QUILL_FUZZ_OSTRA)
#include "products/ostra/Ostra.h"
using Plugin = Ostra;
#else
#include "tests/vst3plugin/TestPlugin.h"
using Plugin = TestPlugin;
#endif

using fuzz::Require;
using namespace vst3;

namespace {

// A stream that hands over at most `piece` bytes per read (0: all that was asked).
class PieceStream : public MemoryStream {
public:
  PieceStream(std::vector<uint8_t> bytes, int32 piece) : MemoryStream(std::move(bytes)), piece_(piece) {}
  tresult read(void* buffer, int32 count, int32* done) override {
    return MemoryStream::read(buffer, piece_ > 0 && count > piece_ ? piece_ : count, done);
  }

private:
  int32 piece_;
};

enum class Reader { Component, ControllerComponent, Controller, Count };

std::vector<uint8_t> Get(Plugin& plug, bool controller) {
  auto* stream = new MemoryStream;
  const tresult result = controller ? static_cast<IEditController&>(plug).getState(stream)
                                    : static_cast<IComponent&>(plug).getState(stream);
  std::vector<uint8_t> bytes = stream->Bytes();
  stream->release();
  Require(result == kResultOk, "a plug-in saves its state");
  return bytes;
}

tresult Set(Plugin& plug, Reader reader, std::vector<uint8_t> bytes, int32 piece) {
  auto* stream = new PieceStream(std::move(bytes), piece);
  tresult result = kResultFalse;
  switch (reader) {
  case Reader::Component: result = static_cast<IComponent&>(plug).setState(stream); break;
  case Reader::ControllerComponent: result = plug.setComponentState(stream); break;
  default: result = static_cast<IEditController&>(plug).setState(stream); break;
  }
  stream->release();
  return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr int kReaders = static_cast<int>(Reader::Count);
  const auto reader = static_cast<Reader>(data[0] % kReaders);
  const int32 piece = data[0] / kReaders;

  // One plug-in for the run (making one draws its editor), put back to its first state before
  // each input so a report replays alone.
  static Plugin& plug = [] () -> Plugin& {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);  // a product reads its settings
    return *new Plugin;
  }();
  static const std::vector<uint8_t> firstComponent = Get(plug, false), firstController = Get(plug, true);
  Require(Set(plug, Reader::Component, firstComponent, 0) == kResultOk &&
              Set(plug, Reader::Controller, firstController, 0) == kResultOk,
          "the first state loads");

  if (Set(plug, reader, {data + 1, data + size}, piece) != kResultOk) {
    Require(Get(plug, false) == firstComponent && Get(plug, true) == firstController, "a refused state changes nothing");
    return 0;
  }
  // The bytes this reader takes come from the matching getState.
  const bool ownSide = reader == Reader::Controller;
  const std::vector<uint8_t> first = Get(plug, ownSide);
  Require(Set(plug, reader, first, piece) == kResultOk, "a saved state loads");
  Require(Get(plug, ownSide) == first, "get, set, get gives the same bytes");
#if defined(QUILL_FUZZ_BRAID) || defined(QUILL_FUZZ_OSTRA)
  fuzz::CheckPlugBlocks(plug);
#endif
  return 0;
}
