#pragma once
#include "modules/core/Quill_PlugModule.h"

// The splitter opens a parallel section: path A and path B are copies of its input, balanced by
// "Split Volume". It ignores its state, gains and mix.
class Quill_PlugModule_Splitter final : public ModuleClassBase<Quill_PlugModule_Splitter> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Splitter;
  static constexpr int kParamVolume = 10;

  // Offset 0, "Split Volume", the background and knob, the common block; the gains follow the
  // volume's value from here on (unity on both paths at 0).
  void Init(const ModuleSetup& setup) override;
  // v > 0: B unity, A = 1 - v / 100; v <= 0: A unity, B = 1 + v / 100.
  bool HandleOwnParam(int offset);
  // Path A to out, path B to the path-B outputs, each scaled by its gain.
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double* bL, double* bR) override;
  RoutingKind GetRoutingKind() override { return RoutingKind::Split; }
  void LayoutPanel() override;

  double gainB = 0.7079457843841379;  // -3 dB until Init
  double gainA = 0.7079457843841379;
  IControl* background = nullptr;
  IControl* knob = nullptr;
};

// The mixer closes the section: out = m * path A + (1 - m) * path B, a switch per path.
class Quill_PlugModule_Mixer final : public ModuleClassBase<Quill_PlugModule_Mixer> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Mixer;
  static constexpr int kParamVolume = 10;
  static constexpr int kParamPathA = 11;  // "Solo 1"
  static constexpr int kParamPathB = 12;  // "Solo 2"

  // As the splitter; both path switches are turned on as a user would, so they read 1.
  void Init(const ModuleSetup& setup) override;
  // Volume v: m = (v - 100) * -0.005; the switches set path A / B on.
  bool HandleOwnParam(int offset);
  // A path that is off is zeroed in place first; path A comes in, path B on the path-B pointers.
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double* bL, double* bR) override;
  RoutingKind GetRoutingKind() override { return RoutingKind::Mix; }
  void LayoutPanel() override;

  double balance = 0.5;  // share of path A
  bool pathAOn = false;
  bool pathBOn = false;
  IControl* background = nullptr;
  IControl* switchA = nullptr;
  IControl* switchB = nullptr;
  IControl* knob = nullptr;
};
