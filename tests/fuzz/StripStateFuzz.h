#pragma once
// The state chunk reader of either strip from any bytes: a refused chunk gives -1 and changes
// nothing (state bytes, every parameter, layout, no fade armed, and what the product adds to the
// snapshot); an accepted one fades in, keeps the layout, round-trips (write, read, write gives
// the same bytes) and processes audio that stays finite and bounded.
#include <vector>

#include "tests/fuzz/FuzzAudio.h"
#include "tests/fuzz/FuzzCheck.h"

namespace fuzz {

template <class Plug>
std::vector<uint8_t> WrittenState(Plug& plug) {
  ByteBuffer b;
  plug.SaveState(b);
  return BytesOf(b);
}

template <class Plug>
std::vector<double> ParameterValues(Plug& plug) {
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i) v.push_back(plug.ParameterAt(i)->Value());
  return v;
}

// `snapshot()` returns what else a refused chunk must leave as it was.
template <class Plug, class Snapshot>
int CheckStateReader(Plug& plug, const uint8_t* data, size_t size, Snapshot snapshot) {
  const std::vector<uint8_t> before = WrittenState(plug);
  const std::vector<double> values = ParameterValues(plug);
  const int layout = plug.CurrentLayout();
  const auto kept = snapshot();

  const int end = plug.LoadState(ToBuffer(data, size), 0);
  if (end < 0) {
    Require(end == -1, "a refused chunk gives -1");
    Require(WrittenState(plug) == before && ParameterValues(plug) == values && plug.CurrentLayout() == layout &&
                snapshot() == kept && !plug.FadeActive(),
            "a refused chunk changes nothing");
    return 0;
  }
  Require(end <= static_cast<int>(size), "the read stays inside the chunk");
  Require(plug.FadeActive() && plug.CurrentLayout() == layout, "a load fades in and keeps the layout");
  const std::vector<uint8_t> written = WrittenState(plug);
  Require(plug.LoadState(ToBuffer(written.data(), written.size()), 0) == static_cast<int>(written.size()),
          "what was written reads back whole");
  Require(WrittenState(plug) == written, "write, read, write gives the same bytes");
  CheckPlugBlocks(plug);
  return 0;
}

} // namespace fuzz
