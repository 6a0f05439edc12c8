#pragma once
#include "framework/graphics/GuiRecords.h"
#include "resources/ImageManifest.h"
#include "sdk/vst3/FUnknown.h"

// The test plug-in's editor: its size, where its controls sit and the images they draw, so
// tests can tell from the pixels what the editor shows.
namespace testeditor {

constexpr int kWidth = 320, kHeight = 340, kFrameRate = 30;
constexpr int kPanelId = 7301, kKnobId = 7302, kSwitchId = 7303;
constexpr int kKnobFrames = 31;
constexpr int kKnobX = 56, kKnobY = 72, kSwitchX = 212, kSwitchY = 89;

constexpr resources::ImageSpec kImages[] = {
    {kPanelId, "test-plugin/panel.png", 1, kWidth, kHeight, resources::FrameLayout::Stacked,
     resources::ImageStyle::Panel, resources::kAccent, "QUILL TEST"},
    {kKnobId, "test-plugin/knob.png", kKnobFrames, 64, 64, resources::FrameLayout::Stacked,
     resources::ImageStyle::Knob, resources::kAccent, ""},
    {kSwitchId, "test-plugin/switch.png", 2, 44, 30, resources::FrameLayout::Stacked,
     resources::ImageStyle::Switch, 0x40e040, ""},
};

constexpr resources::PanelDecor kDecor[] = {
    {kPanelId, resources::DecorKind::Well, 24, 52, 152, 160, 0, ""},
    {kPanelId, resources::DecorKind::Label, 24, 142, 152, 158, 10, "GAIN"},
    {kPanelId, resources::DecorKind::Well, 168, 52, 296, 160, 0, ""},
    {kPanelId, resources::DecorKind::Label, 168, 142, 296, 158, 10, "INVERT"},
};

// Readouts of the gain and the polarity in the title row; a left click on one asks for a value
// over it (a text entry for the gain, a menu of "off" and "on" for the polarity).
constexpr PixelRect kGainBox{176, 14, 232, 34}, kInvertBox{240, 14, 296, 34};

// The text line under the wells.
constexpr int kTextTop = 168, kTextBottom = 190;

// The spectrum of the output (15 Hz .. 21 kHz across its width) and the output meter beside it.
constexpr PixelRect kAnalyzerArea{24, 200, 280, 330};
constexpr PixelRect kMeterArea{288, 200, 296, 330};
constexpr double kAnalyzerLowHz = 15.0, kAnalyzerHighHz = 21000.0;

// What tests ask the test plug-in about its editor, through queryInterface as a host asks for
// any interface.
class IEditorProbe : public vst3::FUnknown {
public:
  // The editor hooks so far, one letter each in call order: 'O' opened, 'C' closed, 'R' resized;
  // lower case when the editor window did not exist during the hook. Copies at most size - 1 letters and a
  // zero; returns the number of hooks.
  virtual vst3::int32 getHookLog(char* out, vst3::int32 size) = 0;
  // The value (0 to 1) of the editor control bound to the parameter; -1 when none is.
  virtual double getControlValue(vst3::int32 paramIndex) = 0;
  // Gives the editor a new size as a layout change does (editor thread).
  virtual void resizeEditor(vst3::int32 width, vst3::int32 height) = 0;
  static constexpr vst3::Uid iid{0x51544544, 0x50524F42, 0x45000000, 0x00000001};
};

} // namespace testeditor
