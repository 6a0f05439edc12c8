#pragma once
// A Braid instance on the AAX binding as the test host holds it: made through procedure 0,
// initialised at 48 kHz on the stereo component; the settings file in a folder of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "platform/os/HeadlessCanvas.h"
#include "products/braid/Braid.h"
#include "tests/aax/AaxHostFixture.h"

namespace braidaax {

using BraidHost = InProcessEffect<Braid>;

inline constexpr AAX_CTypeID kChunkId = static_cast<AAX_CTypeID>(MakeFourCC("Q7Br"));

// The per-user folder of the whole test program: made once, before any instance reads settings.
inline const std::filesystem::path& SettingsRoot() {
  static const std::filesystem::path root = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("braid-aax-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    ::setenv("APPDATA", p.c_str(), 1);
    std::atexit([] { std::error_code ignored; std::filesystem::remove_all(SettingsRoot(), ignored); });
    return p;
  }();
  return root;
}

// The data of a chunk record as the host holds it (header, then the bytes).
inline std::vector<uint8_t> ChunkData(const std::vector<uint8_t>& record) {
  if (record.size() < static_cast<size_t>(AAX_CHUNK_HEADER_SIZE)) return {};
  return {record.begin() + AAX_CHUNK_HEADER_SIZE, record.end()};
}
// The processor state Braid.vst3 keeps for the same data: int32 length, the data, int32 bypass.
inline std::vector<uint8_t> Vst3State(const std::vector<uint8_t>& data) {
  ByteBuffer framed;
  framed.PutValue(static_cast<int32_t>(data.size()));
  framed.PutBytes(data.data(), static_cast<int>(data.size()));
  framed.PutValue(int32_t{0});
  return {framed.Data(), framed.Data() + framed.Size()};
}
inline AAX_SPlugInChunk& Header(std::vector<uint8_t>& record) {
  return *reinterpret_cast<AAX_SPlugInChunk*>(record.data());
}

inline FloatBlocks Noise(int channels, int frames, unsigned seed) { return ::Noise(channels, frames, seed, 0.5f); }

// Renders frames in host blocks of the given length; the outputs.
inline FloatBlocks RenderInBlocks(aaxhost::Instance& instance, FloatBlocks& in, int block) {
  const int channels = static_cast<int>(in.data.size());
  const int frames = static_cast<int>(in.data[0].size());
  FloatBlocks out(channels, frames);
  for (int at = 0; at < frames; at += block) {
    std::vector<float*> ins, outs;
    for (int c = 0; c < channels; ++c) {
      ins.push_back(in.data[c].data() + at);
      outs.push_back(out.data[c].data() + at);
    }
    instance.Render(ins.data(), outs.data(), std::min(block, frames - at));
  }
  return out;
}

class BraidAaxTest : public ::testing::Test {
protected:
  BraidAaxTest() : instance((SettingsRoot(), host.Make())) {}  // the settings folder first

  Braid& Plug() { return BraidHost::Plug(*instance); }
  // Appends a module at the end of the chain by its name, as a drop in the editor does: its
  // first parameter's index.
  int Append(const char* name) {
    ScopedLock paint(Plug().Editor()->Lock());
    Quill_PlugModSelector& chain = *Plug().Chain();
    chain.DropModule(779, 553, name);
    const ChainEntry* made = nullptr;  // a section start brings its end: the newest of the name
    for (int i = 0; i < chain.EntryCount(); ++i)
      if (chain.EntryAt(i)->name == name && (!made || chain.EntryAt(i)->key > made->key)) made = chain.EntryAt(i);
    return made ? made->module->firstParam : -1;
  }
  // The host sets a parameter to a value.
  void HostSet(int index, double value) {
    instance->Automate(std::to_string(index + 1).c_str(), Plug().ParameterAt(index)->NormalizeValue(value));
  }
  // A chunk record saved by this instance: a chain of three modules, the first with a latency of
  // its own (FIR x4), and both gains moved.
  std::vector<uint8_t> ChainChunk() {
    const int upSample = Append("Up Sample");
    HostSet(upSample + 10, 0);
    HostSet(upSample + 11, 1);
    Append("Grit");
    Append("Peakform");
    instance->Automate("1", 0.6);
    instance->Automate("2", 0.4);
    return instance->SaveChunk();
  }

  BraidHost host;
  std::unique_ptr<aaxhost::Instance> instance;
};

} // namespace braidaax
