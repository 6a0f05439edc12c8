#pragma once
// The plugs, the editor and the images the control tests share.
#include "bindings/vst3/IPlugVST3.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/ZeroObject.h"
#include "platform/bitmapkit/Bitmap.h"
#include "tests/graphics/StubHostPlug.h"

#include <memory>
#include <string>
#include <vector>

namespace controlstest {

// Mouse buttons and modifiers as the tests press them.
inline const MouseKeys kLeft{true};
inline const MouseKeys kRight{false, true};
inline const MouseKeys kShift{true, false, true};
inline const MouseKeys kAlt{true, false, false, false, true};

// Geometry only: a strip without an image.
inline BitmapStrip Strip(int frames, int frameW, int frameH) { return {nullptr, frameW, frameH * frames, frames, false}; }

// Parameters: 0 "Level" -60..12 dB in tenths, 1 "Power" bool, 2 "Layout" 1..4, 3 "Amount"
// 0..100 %, 4 "Spare" 0..1 (plain). Records what the editor sends.
class CtlPlug : public StubHostPlug {
public:
  enum Param { kLevel = 0, kPower, kLayout, kAmount, kSpare, kNumParams };

  explicit CtlPlug(PluginFormat format = kFormatVST3)
      : StubHostPlug({.params = kNumParams,
                      .channelIO = "2-2",
                      .presets = 1,
                      .effectName = "CtlTest",
                      .makerName = "Quill-Audio",
                      .versionWord = 0x10200,
                      .uniqueId = MakeFourCC("QcTs"),
                      .makerId = MakeFourCC("Qnlb"),
                      .stateInChunks = true,
                      .format = format}) {
    SetupParams(kRows);
  }
  static constexpr ParamRow kRows[] = {
      {.name = "Level", .defaultValue = 0.0, .min = -60.0, .max = 12.0, .step = 0.1, .label = "dB"},
      {.name = "Power", .type = kTypeBool},
      {.name = "Layout", .type = kTypeInt, .defaultValue = 4, .min = 1, .max = 4},
      {.name = "Amount", .defaultValue = 50.0, .min = 0.0, .max = 100.0, .step = 1.0, .label = "%"},
  };
  void SetParameterFromGUI(int paramIndex, double normalized) override {
    pushes.push_back(normalized);
    pushedParams.push_back(paramIndex);
    IPlugBase::SetParameterFromGUI(paramIndex, normalized);
  }

  std::vector<double> pushes;
  std::vector<int> pushedParams;
};

// A headless editor that also records the web pages and the ticked menu items it is asked for.
class Editor : public IGraphicsHeadless {
public:
  using IGraphicsHeadless::IGraphicsHeadless;
  bool OpenWebPage(const char* url, const char*, const char*, const char*) override {
    pages.emplace_back(url ? url : "");
    return true;
  }
  ChoiceMenu* ShowPopupMenu(ChoiceMenu& menu, PixelRect rect) override {
    ticked.clear();
    for (int i = 0; i < menu.ItemCount(); ++i)
      if (menu.GetItem(i)->flags & ChoiceMenuItem::kTicked) ticked.push_back(i);
    return IGraphicsHeadless::ShowPopupMenu(menu, rect);
  }
  std::vector<std::string> pages;
  std::vector<int> ticked;
};

// A new editor bound to the plug (which owns it), its surface ready.
inline Editor& BindEditor(IPlugBase& plug, int width = 400, int height = 300) {
  auto* editor = new Editor(&plug, width, height);
  plug.BindGraphics(editor);
  return *editor;
}

// Keeps the status texts the hub carries.
class StatusLine : public ZeroObject {
public:
  explicit StatusLine(ZeroHub* hub) : ZeroObject(hub) {}
  void ShowMessage(std::string text) override { texts.push_back(std::move(text)); }
  std::vector<std::string> texts;
};

// A strip of solid frames: frame i (from 1) is opaque with red i - 1, so a drawn pixel names its
// frame. Stacked unless across.
struct ColourStrip {
  std::unique_ptr<kit::Bitmap> image;
  BitmapStrip strip;
  ColourStrip(int frames, int frameWidth, int frameHeight, bool across = false)
      : image(std::make_unique<kit::Bitmap>(across ? frameWidth * frames : frameWidth,
                                            across ? frameHeight : frameHeight * frames)) {
    for (int i = 0; i < frames; ++i)
      kit::FillRect(*image, across ? i * frameWidth : 0, across ? 0 : i * frameHeight, frameWidth, frameHeight,
                    kit::PackArgb(255, i, 90, 200), 1.0f, kit::kBlitCopy);
    strip = {image.get(), image->Width(), image->Height(), frames, across};
  }
};
constexpr kit::Pixel kEmpty = 0;

// The frame number a pixel of a ColourStrip names; 0 for anything else.
inline int FrameAt(const IGraphics& g, int x, int y) {
  const kit::Pixel p = g.Surface().Get(x, y);
  return kit::AlphaOf(p) == 255 && kit::GreenOf(p) == 90 && kit::BlueOf(p) == 200 ? kit::RedOf(p) + 1 : 0;
}

// A product-like VST3 plug-in with one knob on its "Level" parameter, whose block reads that
// parameter's value and range. Reference counted: release it.
class VstKnobPlug : public IPlugVST3 {
public:
  VstKnobPlug()
      : IPlugVST3({.params = 2,
                   .channelIO = "1-1 2-2",
                   .presets = 1,
                   .effectName = "CtlVst",
                   .makerName = "Quill-Audio",
                   .versionWord = 0x10200,
                   .uniqueId = MakeFourCC("QcVs"),
                   .makerId = MakeFourCC("Qnlb"),
                   .stateInChunks = true}) {
    SetupParams(std::span(CtlPlug::kRows, 2));
  }
  void SetParameterFromGUI(int paramIndex, double normalized) override {
    ++guiSets;
    IPlugVST3::SetParameterFromGUI(paramIndex, normalized);
  }
  void ProcessBlock(double** inputs, double** outputs, int frames) override {
    const PlugParam* level = ParameterAt(0);
    const double span = level->Max() - level->Min();
    const double gain = span > 0.0 ? (level->Value() - level->Min()) / span : 0.0;
    for (int c = 0; c < 2 && c < NOutChannels(); ++c)
      for (int i = 0; i < frames; ++i) outputs[c][i] = (c < NInChannels() ? inputs[c][i] : 0.0) * gain;
  }

  int guiSets = 0;
};

} // namespace controlstest
