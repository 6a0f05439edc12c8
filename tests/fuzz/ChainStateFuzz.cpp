// The chain host's reader of a chain section (Quill_PlugModSelector::ReadChainState) from any
// bytes, on a plug with a headless editor and a chain already in place. A refused section
// changes nothing (names, keys, every value, the control count, no dialog); an accepted one
// round-trips (write, read, write gives the same bytes) and runs audio that stays finite and
// bounded.
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/ByteBuffer.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "tests/fuzz/ChainFuzzPlug.h"
#include "tests/fuzz/FuzzAudio.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::ChainPlug;
using fuzz::Require;

namespace {

class Editor : public IGraphicsHeadless {
public:
  using IGraphicsHeadless::IGraphicsHeadless;
  int ShowMessageBox(const char* text, const char* caption, int type) override {
    ++dialogs;
    return IGraphicsHeadless::ShowMessageBox(text, caption, type);
  }
  int dialogs = 0;
};

struct World {
  World() {
    editor = new Editor(&plug, 800, 600);
    plug.BindGraphics(editor);
    chain = new Quill_PlugModSelector({.plug = &plug, .stripRect = {232, 519, 771, 587}, .panelRect = {250, 321, 754, 510}});
    editor->AddControl(chain);
    plug.chain = chain;
    chain->SetSampleRate(44100.0);
    chain->DropModule(760, 553, "Splitter");
    chain->DropModule(760, 553, "Up Sample");
  }
  std::vector<uint8_t> Write() {
    ByteBuffer b;
    chain->WriteChainState(b);
    return fuzz::BytesOf(b);
  }
  std::vector<double> Values() {
    std::vector<double> v;
    for (int i = 0; i < 500; ++i) v.push_back(plug.ParameterAt(i)->Value());
    return v;
  }
  ChainPlug plug;
  Editor* editor = nullptr;
  Quill_PlugModSelector* chain = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  const ByteBuffer chunk = fuzz::ToBuffer(data, size);
  const std::string names = world.chain->GetModuleNames();
  const std::vector<uint8_t> before = world.Write();
  const std::vector<double> values = world.Values();
  const int controls = world.editor->ControlCount();

  const int checked = world.chain->CheckChainState(chunk, 0);
  const int end = world.chain->ReadChainState(chunk, 0);
  Require(checked == end, "the check alone answers as the read");
  Require(world.editor->dialogs == 0, "a restore asks nothing");
  if (end < 0) {
    Require(world.chain->GetModuleNames() == names && world.Values() == values &&
                world.editor->ControlCount() == controls && world.Write() == before,
            "a refused section changes nothing");
    return 0;
  }
  Require(end + 8 <= static_cast<int>(size), "the end marker lies inside the section");
  const std::vector<uint8_t> written = world.Write();
  Require(world.chain->ReadChainState(fuzz::ToBuffer(written.data(), written.size()), 0) ==
              static_cast<int>(written.size()) - 8,
          "what was written reads back");
  Require(world.Write() == written, "write, read, write gives the same bytes");
  fuzz::CheckBlocks([](const double* inL, const double* inR, double* outL, double* outR, int n) {
    world.chain->ProcessBlock(inL, inR, outL, outR, n);
  });
  return 0;
}
