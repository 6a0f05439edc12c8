#pragma once
// A plug with a chain host on a headless editor, as the first product builds it: 500 parameters,
// modules from index 9, changes 9..499 forwarded to the chain, each block run through it.
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/ZeroObject.h"
#include "graphics/StubHostPlug.h"
#include "modules/core/Quill_PlugModSelector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modulestest {

// A saved state's bytes, to compare them.
inline std::vector<uint8_t> Bytes(const ByteBuffer& b) { return {b.Data(), b.Data() + b.Size()}; }

class ChainPlug : public StubHostPlug {
public:
  ChainPlug() : StubHostPlug({.params = 500, .channelIO = "2-2", .effectName = "ChainTest"}) {}
  void HandleParamChange(int index) override {
    if (chain && index >= 9 && index < 500) chain->DispatchParamChange(index);
  }
  void ProcessBlock(double** in, double** out, int frames) override {
    for (int i = 0; i < frames; ++i) chain->ProcessChain(&in[0][i], &in[1][i], &out[0][i], &out[1][i]);
    chain->ApplyPendingReset();
  }
  // The product's reset: the chain takes the rate again and its latency becomes the plug's.
  void Reset() override {
    ScopedLock lock(PlugLock());
    if (chain) chain->SetSampleRate(GetSampleRate());
  }
  // Sets a parameter as the host does: value, then the change handler.
  void SetValue(int index, double value) {
    ScopedLock lock(PlugLock());
    ParameterAt(index)->Set(value);
    HandleParamChange(index);
  }
  Quill_PlugModSelector* chain = nullptr;
};

// Records message boxes with their captions and answers them.
class Editor : public IGraphicsHeadless {
public:
  using IGraphicsHeadless::IGraphicsHeadless;
  int ShowMessageBox(const char* text, const char* caption, int type) override {
    captions.emplace_back(caption ? caption : "");
    return IGraphicsHeadless::ShowMessageBox(text, caption, type);
  }
  std::vector<std::string> captions;
};

class StatusLine : public ZeroObject {
public:
  explicit StatusLine(ZeroHub* hub) : ZeroObject(hub) {}
  void ShowMessage(std::string text) override { texts.push_back(std::move(text)); }
  std::vector<std::string> texts;
};

constexpr PixelRect kStrip{232, 519, 771, 587};  // middle row y = 553
constexpr int kUpperY = 530, kLowerY = 570;

// A chain host as a strip of a headless editor of the given kind, with the helpers both the
// chain and the strip tests drop modules and run samples through.
template <class EditorType, class PlugType = ChainPlug>
class ChainHostTest : public ::testing::Test {
protected:
  explicit ChainHostTest(PixelRect strip) {
    editor = new EditorType(&plug, 800, 600);
    plug.BindGraphics(editor);
    chain = new Quill_PlugModSelector({.plug = &plug, .stripRect = strip, .panelRect = {250, 321, 754, 510},
                                       .hub = &hub});
    editor->AddControl(chain);
    plug.chain = chain;
    chain->SetSampleRate(44100.0);
  }
  ~ChainHostTest() override { plug.chain = nullptr; }

  // Drops a module just before the last entry (the mixer or down-sampler closing a section), on
  // the upper or lower row.
  int AppendInSplit(const char* name, int y) {
    return DropAt(chain->EntryAt(chain->EntryCount() - 1)->tileX - 1, y, name);
  }
  // Drops a module at (x, y); its key, -1 when it did not come.
  int DropAt(int x, int y, const char* name) {
    chain->DropModule(x, y, name);
    int key = -1;  // the newest entry of that name
    for (int i = 0; i < chain->EntryCount(); ++i)
      if (chain->EntryAt(i)->name == name) key = std::max(key, chain->EntryAt(i)->key);
    return key;
  }
  Quill_PlugModule& Module(int key) { return *chain->FindEntry(key)->module; }
  // The parameter index of a module's offset.
  int Index(int key, int offset) { return Module(key).firstParam + offset; }
  // One stereo sample through the chain.
  std::pair<double, double> Run(double l, double r) {
    double outL = 0.0, outR = 0.0;
    chain->ProcessChain(&l, &r, &outL, &outR);
    return {outL, outR};
  }

  PlugType plug;
  ZeroHub hub;
  StatusLine status{&hub};
  EditorType* editor = nullptr;
  Quill_PlugModSelector* chain = nullptr;  // owned by the editor
};

class ChainTest : public ChainHostTest<Editor> {
protected:
  ChainTest() : ChainHostTest(kStrip) {}
  // Drops a module at the right end of the strip; its key, -1 when it did not come.
  int Append(const char* name) { return DropAt(kStrip.right - 10, 553, name); }
};

} // namespace modulestest
