#pragma once
#include "dsp/AnalogFilterBank.h"
#include "dsp/FilterBank.h"
#include "modules/dynamics/ColourCompressor.h"
#include "modules/dynamics/VoltraTruePeak.h"

// The FET-style compressor: four fixed ratios with thresholds and knees of their own, feedback
// detection on a 4x true-peak side chain, the analog engine (model 40) with two shelves blended
// in by the gain reduction, and a program-dependent mode (soft clipper, louder side chain at the
// two highest ratios, a ratio that relaxes while the input keeps crossing the threshold).
class Quill_PlugModule_Voltra final : public colourcomp::ColourCompressor<Quill_PlugModule_Voltra> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Voltra;
  enum : int32_t {
    kInGain = 10,
    kOutGain = 11,
    kAttack = 12,
    kRelease = 13,
    kRatio = 14,
    kChannelMode = 15,
    kVuMode = 16,
    kEngageAnalog = 17,
    kProgramDependent = 18,
  };
  static constexpr int kEngineModel = 40;
  // From this rate up the detection takes the filtered samples without the true-peak estimate.
  static constexpr double kTruePeakLimit = 50000.0;

  void Init(const ModuleSetup& setup) override;
  bool HandleOwnParam(int offset);
  // Detectors, history columns, the needle and program-dependent envelopes; filters,
  // interpolators, engine and the history envelope keep running.
  void Reset() override;
  // Detector, fixed filters and engine drive for the rate (the frame does the rest).
  void UpdateForRate();
  void LayoutPanel() override;

  // Threshold, knee, side-chain gain, softening, effective ratio and times from the ratio, the
  // knobs and the program-dependent flag.
  void UpdateDetector();
  // Side-chain filters, colour shelves and the true-peak interpolators for the rate.
  void SetupFixedFilters();

  // The frame's three passes: in gain, mid/side coding, engine, side-chain filters, link,
  // true-peak estimate, clipper and the program envelopes for the detectors; the curves'
  // saturated weights; decoding, the shelves blended by the reduction and out gain.
  // The program envelopes step side by side through a run's first pass and are put back after.
  class Preparing {
  public:
    explicit Preparing(Quill_PlugModule_Voltra& m) : m_(m), program_(m.programFirst, m.programSecond) {}
    Preparing(const Preparing&) = delete;
    Preparing& operator=(const Preparing&) = delete;
    ~Preparing() { program_.Store(); }
    void operator()(int k, double l, double r, Lanes& sample, Lanes& sideChain) {
      m_.Prepare(k, l, r, sample, sideChain, program_);
    }

  private:
    Quill_PlugModule_Voltra& m_;
    VU_EnvelopePair program_;
  };
  // With the analog stage on, the run's gained, coded inputs through the engine at once.
  void PrepareRun(const Lanes* dry, int n);
  Preparing Preparation() { return Preparing(*this); }
  void Prepare(int k, double l, double r, Lanes& sample, Lanes& sideChain, VU_EnvelopePair& program);
  auto Weights() {
    return [this](int k, Lanes, Lanes&, Lanes& saturation) { Weigh(k, saturation); };
  }
  // The run's wet pairs in place: mid-side decoded, and with the analog stage on, the shelves
  // over the run blended in by each channel's reduction.
  void FinishRun(Lanes* detected, const Lanes* gain, int n);
  void Finish(int, Lanes finished, Lanes, double& outL, double& outR) {
    outL = StereoLanes::Left(finished) * outGainV;
    outR = StereoLanes::Right(finished) * outGainV;
  }
  double NeedleInput(double l, double r) const { return inGainV * std::max(std::abs(l), std::abs(r)); }

  // The main path's clipper: h s(x / h) with h = 1.1 max(G, 1).
  double SoftClip(double x) const { return clipHeight * colourcomp::Clip19(x * inverseClipHeight); }

  double inGainV = 0.25118864315095796;  // -12 dB
  double outGainV = 1.9952623149688795;  // +6 dB
  double ratio = 4.0;
  double thresholdDb = -18.0;
  double thresholdGain = 0.0;
  double sideChainGain = 1.0;
  double clipHeight = 1.1;
  double inverseClipHeight = 1.0 / 1.1;
  bool programDependent = true;
  double detection[2] = {};  // the last detection pair, before the side-chain gain

  FilterBank highPass, lowPass;  // the designs of both channels' side-chain filters
  AnalogFilterBank lowShelf, highShelf;  // both channels each
  VoltraTruePeak truePeak;  // both detection channels
  VU_Envelope programFirst, programSecond;

private:
  void SetInGain(double dB);
  // The curves' saturated weight for the value after value k.
  void Weigh(int k, Lanes& saturation);
  Lanes programLevels_[kRunLength];  // the program envelopes' levels of one run, first channel low
  Lanes engineRun_[kRunLength];      // the engine's outputs of one run

  // The side-chain filters on both channels at once; the low-pass keeps the last of its two
  // passes, as its bank does.
  StereoLanes::Stage highPassLanes_, lowPassLanes_;
  FilterMemory highPassMemory_, lowPassMemory_;

  enum Slot { kBackground, kInKnob, kOutKnob, kAttackKnob, kReleaseKnob, kRatioButtons, kModeSwitch, kVuSwitch,
              kNeedle, kSlotCount };
  IControl* slots_[kSlotCount] = {};
};
