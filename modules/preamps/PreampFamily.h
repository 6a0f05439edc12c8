#pragma once
#include "modules/core/ModuleIdentity.h"
#include "modules/core/ModulePanels.h"
#include "modules/core/Quill_PlugModule.h"

#include <array>
#include <span>

// The seven preamp modules are one design: an input stage (drive, phase, high-pass, presence,
// channel mode) around the analog engine, a meter and a panel. What differs between them is
// this descriptor, one constexpr row per member.

// What a parameter of the block does, whatever its offset in a member.
enum class PreampRole : int8_t {
  None,
  Input,             // drive, as a gain
  Output,            // output gain
  Phase,             // phase reverse
  HighPassOn,        // the pair runs while on; never redesigns
  HighPassPosition,  // a switch position picks the design
  HighPassFrequency, // the cut-off in Hz
  Presence,          // dB
  Model,             // the model switch
  ChannelMode,
  Noise,             // the engine's hiss switch
  MeterSource,       // "In/Out"
};

// The channel modes as the engine runs them; members number them differently.
enum class ChannelMode : int8_t { Mono, Stereo, StereoVariance, MidSide };

// One parameter of a member, at offset 10 + its place in the member's list.
struct PreampParam {
  PreampRole role = PreampRole::None;
  ParamRow row{};
  double midpoint = 0.0;  // above 0: the value that sits at normalised 0.5
};

// One design of a high-pass position: cut-off, Q and whether the pair runs.
struct HighPassStep {
  double hz;
  double q;
  bool runs;
};

enum class HighPassKind : int8_t {
  Positions,  // a five-position switch: steps[position], else fallback
  Frequency,  // the "Low Cut" frequency f, Q = q - (f * f - 400) * qSlope
  Fixed,      // fixedHz at q
};

struct HighPassDesign {
  HighPassKind kind;
  int order;
  double q = 0.0;
  double qSlope = 0.0;
  double fixedHz = 0.0;
  std::array<HighPassStep, 5> steps{};
  HighPassStep fallback{};
};

// A presence band's design for a "Presence" value p in dB.
struct PresenceBand {
  double hz, q, gainDb;
};

enum class PresenceKind : int8_t {
  None,
  Bell,        // cookbook peaking filter, 4500 Hz, Q 0.45, gain p
  AnalogBell,  // analog state-variable bell from band(p), with noise and saturation
};

struct PresenceDesign {
  PresenceKind kind = PresenceKind::None;
  PresenceBand (*band)(double p) = nullptr;  // AnalogBell
  double noiseColour = 0.0;
  double saturation = 0.0;
};

enum class MeterKind : int8_t {
  Needle,  // one level: v = level * k limited to [0.1, 1], shown as (v - 0.1) / 0.9
  Bars,    // input left, input right, output left, output right: dB of level * k on [-24, 0]
};

struct MeterDesign {
  MeterKind kind;
  double k;
  double attackMs, releaseMs;
};

// The engine model: fixed, or picked by the model switch (on / off).
struct ModelDesign {
  int onModel;
  int offModel = -1;
  bool needsProcessing = false;  // the switch acts only while processing is enabled
};

// How a panel control is made (the classes of the panel tables).
enum class PanelControl : int8_t {
  Background,    // image control at the origin, bound to offset 0
  Switch,        // ISwitchControl
  PlainSwitch,   // Quill_Switch
  ShadowSwitch,  // Quill_SwitchShadow; extra is the shadow
  Indicator,     // Quill_ContactMultiIndicator; image the button, extra the LEDs
  Knob,          // Quill_IKnobNoText
  ShadowKnob,    // Quill_IKnobNoTextShadow; extra is the shadow
  Meter,         // Quill_BitmapMeter, fed by the module
};

struct PanelImage {
  int id = 0;  // 0: none
  const char* path = "";
  int frames = 1;
};

// One panel control, relative to the panel origin. place is a rectangle when it has a size (the
// layout gives the control that rectangle) and a top-left position otherwise (the layout moves it).
struct PreampControl {
  PanelControl kind;
  int offset;  // bound parameter offset; -1 for meters
  PanelImage image;
  PixelRect place;
  PanelImage extra{};
  PixelRect extraPlace{};
  bool reversed = false;
};

constexpr bool HasSize(const PixelRect& r) { return r.right > r.left; }

// The layout rows of a panel table: the background to the origin, sized controls to their
// rectangle, the others moved to their position. Slot i is control i.
template <size_t N>
constexpr std::array<PanelRow, N> LayoutRowsOf(const std::array<PreampControl, N>& controls) {
  std::array<PanelRow, N> rows{};
  for (size_t i = 0; i < N; ++i) {
    const PreampControl& c = controls[i];
    const PanelPlace place = c.kind == PanelControl::Background ? PanelPlace::Background
                             : HasSize(c.place)                 ? PanelPlace::Bounds
                                                                : PanelPlace::Move;
    rows[i] = {place, static_cast<int>(i), c.place};
  }
  return rows;
}

// A value applied at the end of Init as a user would set it.
struct PreampStartValue {
  int offset;
  double value;  // plain
};

struct PreampDescriptor {
  ModuleClass cls;
  std::array<PreampParam, 8> params;  // offsets 10..17
  bool preGainDrive;                  // "Input" above 0 dB partly before the engine, uncompensated
  bool reversedChannelModes;          // value 3 is mono, 0 mid/side
  int startChannelMode;               // the value Init applies
  int meterInputValue;                // the "In/Out" value that meters the input
  HighPassDesign highPass;
  PresenceDesign presence;
  MeterDesign meter;
  ModelDesign model;
  std::span<const PreampStartValue> startValues;  // after channel mode and noise
  bool resetRedesigns;  // Reset redesigns the filters (else the empty base)
  bool resetReloads;    // Reset also runs the model switch
  std::span<const PreampControl> panel;
  std::span<const PanelRow> layout;
};

// The descriptor of a preamp class.
const PreampDescriptor& PreampDescriptorOf(ModuleClass cls);
