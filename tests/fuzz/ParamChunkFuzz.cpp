// The parameter chunk (IPlugBase::LoadState, the base's UnserializeParams) read from any bytes.
//
// The reader applies each whole value in front of a cut and answers -1 for the cut; its callers
// test the position and put their saved state back (the program-file reader and the VST3 binding
// do, and their targets check that nothing changed). So here a chunk must change exactly the
// values it holds whole, clamped to their ranges, NaN skipped, and an accepted chunk must
// round-trip: save, load, save gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/fuzz/FuzzCheck.h"
#include "tests/plug/TestPlug.h"

using fuzz::Require;

namespace {

std::vector<uint8_t> Saved(IPlugBase& plug) {
  ByteBuffer chunk;
  Require(plug.SaveState(chunk), "a plug saves its state");
  return fuzz::BytesOf(chunk);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TestPlug plug;
  plug.recording = false;
  SetupThree(plug);
  const int n = plug.NParams();

  // What the chunk holds whole, read here byte by byte: int32 count, then doubles.
  std::vector<double> expected(n);
  for (int i = 0; i < n; ++i) expected[i] = plug.ParameterAt(i)->Value();
  int64_t next = -1;
  if (size >= 4) {
    int32_t count = 0;
    std::memcpy(&count, data, 4);
    next = 4;
    for (int i = 0; i < std::min(count, n); ++i, next += 8) {
      if (size - static_cast<size_t>(next) < 8) {
        next = -1;
        break;
      }
      double value = 0.0;
      std::memcpy(&value, data + next, 8);
      const PlugParam* param = plug.ParameterAt(i);
      if (!std::isnan(value)) expected[i] = std::clamp(value, param->Min(), param->Max());
    }
  }

  const int answered = plug.LoadState(fuzz::ToBuffer(data, size), 0);
  Require(answered == next, "the position behind the last value, or -1 for a cut chunk");
  for (int i = 0; i < n; ++i) {
    Require(plug.ParameterAt(i)->Value() == expected[i], "whole values applied in range, nothing else");
  }
  if (answered < 0) return 0;

  const std::vector<uint8_t> first = Saved(plug);
  const ByteBuffer chunk = fuzz::ToBuffer(first.data(), first.size());
  Require(plug.LoadState(chunk, 0) == chunk.Size(), "a saved state loads whole");
  Require(Saved(plug) == first, "save, load, save gives the same bytes");
  return 0;
}
