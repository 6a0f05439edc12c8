#pragma once
#include <cstdint>

#include "dsp/FilterBank.h"
#include "dsp/GaussianNoiseTable.h"
#include "dsp/NoiseSource.h"
#include "dsp/NoiseSourcePair.h"
#include "dsp/TonePair.h"
#include "dsp/Waveshaper.h"
#include "modules/preamps/AnalogModel.h"
#include "dsp/StereoLanes.h"

// One stereo sample in and out of the engine and the preamp core.
struct PreampSample {
  double left = 0.0;
  double right = 0.0;
};

// The clipper t - t^n/n of the model, with the reciprocals the process multiplies by.
struct ClipDesign {
  double ceiling = 100.0;
  double inverseCeiling = 0.01;
  double inverseOrder = 1.0 / 111.0;
  double limit = 110.0 / 111.0; // (n - 1)/n, the value beyond the ceiling
  int order = 111;

  static ClipDesign Of(double ceiling, int order);
};

// What the set-up derives from the model, the rate and the drive; the process only reads it.
struct AnalogEngineDesign {
  int modelNumber = 25;        // the number last passed to SetModel
  double sampleRate = 44100.0; // Hz
  double drive = 1.0;          // linear drive gain
  bool compensate = true;      // make-up requested
  double makeUpGain = 1.0;
  double highShaperDrive = 0.0; // drive^driveExponent
  double lowShaperDrive = 0.0;  // highShaperDrive x lowDriveRatio
  double tiltAWeight = 0.0;     // 0, or 1 - drive^(1 - exponent) above drive 1
  double tiltBWeight = 0.0;
  double biasWeight = 0.0;      // biasAmount x (drive - 1 limited to [0, 1])
  double biasDriveTerm = 0.0;   // h(drive) of the bias ratio
  double hissDrive = 1.0;       // drive from 1 up, drive^2 below
  double lowBandGain = 1.0;     // 1.29^lowDrive
  double highBandGain = 1.0;
  double lowNegativeShare = 1.0;  // lowNegativeAmount limited to [0, 1]
  double highNegativeShare = 1.0;
  double lowCrossGain = 0.0;    // DbToGain(lowCrosstalkDb)
  double highCrossGain = 0.0;
  double sideGain = 0.0;        // DbToGain(sideLevelDb)
  ClipDesign clip;
  double feedback = 0.0;        // k = feedbackBase x (rate / 44100)^0.85, the rate limited to 3.072 MHz
  // Feedback weights of y1, y2, y3 per channel, with and without stereo variance.
  double feedbackVariance[2][3] = {{1.0, 0.1, 0.01}, {1.0, 0.1, 0.01}};
  double feedbackPlain[2][3] = {{1.0012, 0.1, 0.01003}, {0.9988, 0.1, 0.01003}};
  double hissRelease = 0.0;     // FastExp(-200 / rate)
  double biasRise = 0.0;        // FastExp(-21.766696787395535 / rate)
  double biasFall = 0.0;        // FastExp(-1.7413357429916427 / rate)
  double dcCoefficient = 0.9988888888888889; // 1 - 49 / rate
  bool toneActive = false;      // a tone gain differs from 0 dB
  bool hissActive = false;      // the model has a hiss level below 0 dB
};

// One channel's filter designs and hiss source. With stereo variance the two channels'
// designs differ, so each channel has banks of its own; the running state is the engine's.
struct AnalogEngineChannel {
  TonePair tone;
  FilterBank split;    // first-order low-pass: the low band
  FilterBank tiltA;    // first-order low-pass, added
  FilterBank tiltB;    // first-order low-pass, its residual added
  FilterBank side;     // first-order low-pass, its residual is the side band
  FilterBank bell1;    // output peaking filters and high-pass
  FilterBank bell2;
  FilterBank highPass;
  NoiseSource hiss;
};

// The running state of both channels.
struct AnalogEngineState {
  FilterMemory toneBell, toneShelf, split, tiltA, tiltB, side, bell1, bell2, highPass;
  ChannelPair lastLevel[2]; // per shaper band, low then high: last rectified input
  ChannelPair envelope[2];  // and drive envelope
  ChannelPair y1, y2, y3;   // feedback history, newest first
  ChannelPair bias;         // bias envelope
  ChannelPair dcInput, dcOutput; // DC blocker memories
  double hissEnvelope = 0.0;
};

// A stereo analog preamp model run one sample at a time: tone pair, two-band split, four
// drive-modulated shapers, polynomial clipper, drive-dependent tilt and side band, output
// equaliser, signal-following hiss, a short feedback loop, a bias gain and a DC blocker.
// Set-up runs under the owner's lock, never during ProcessSample; only the constructor
// allocates. Nothing here locks except the filter banks' own design lock.
class AnalogPreampEngine {
public:
  static constexpr double kJitterDeviation = 0.0022;
  static constexpr int kJitterLength = 712;

  // Builds every filter at its final order, the jitter table (mean 1; a deviation of 0 holds
  // the jitter at exactly 1, for tests), loads model 25 at 44100 Hz and sets drive 1 with make-up.
  // wideVectors picks the process built for processors with AVX2 where there is one: the same
  // operations in the same order, so the same bits, in fewer instructions.
  explicit AnalogPreampEngine(double jitterDeviation = kJitterDeviation, bool wideVectors = WideVectorsAvailable());
  AnalogPreampEngine(const AnalogPreampEngine&) = delete;
  AnalogPreampEngine& operator=(const AnalogPreampEngine&) = delete;

  // One stereo sample. A non-finite input is taken as 0 and a finite one limited to +-65536,
  // so no state can be poisoned by a stray value.
  PreampSample ProcessSample(double inL, double inR) {
    const Lanes y = ProcessLanes(StereoLanes::Pair(inL, inR));
    return {StereoLanes::Left(y), StereoLanes::Right(y)};
  }
  // The same on a sample held as lanes (left low, right high), for owners that keep their
  // samples there. The call follows settings, so it is predicted.
  Lanes ProcessLanes(Lanes x) { return kProcesses[wide_][stereoVariance][tonePasses_](*this, x); }
  // n samples in place, as n ProcessSample calls give them bit for bit; each section of the
  // process runs over up to kMaxSpan samples before the next, so their recursions overlap.
  void ProcessRun(double* l, double* r, int n);
  // The same on samples held as lanes, n at most kMaxSpan.
  void ProcessSpan(Lanes* x, int n) { kSpanProcesses[wide_][stereoVariance][tonePasses_](*this, x, n); }
  static constexpr int kMaxSpan = 64;

  // Whether this processor has AVX2 (always false off x86-64).
  static bool WideVectorsAvailable();

  // Loads the model (a number the table does not hold loads nothing and keeps the constants),
  // re-derives the band gains, shares, cross-feed, curves and hiss switch, then SetSampleRate.
  void SetModel(int model, double rate);
  // Stores the rate and redoes every rate-dependent set-up, then ApplyFilters, SetDrive with the
  // stored drive and UpdateNoise. Clears the output-EQ and tone filters, shaper envelopes,
  // feedback history and hiss envelope; keeps split, tilt, side, bias and DC blocker states.
  void SetSampleRate(double rate);
  // Drive as a linear gain: make-up (1/(D + 2.22045e-15), numerator growing 2/95 per unit
  // above 1), shaper drives, tilt and bias weights, and the band split (drive limited to 1..10).
  void SetDrive(double drive, bool compensate);
  // Redesigns the output equaliser, the band split (for the stored drive), tilt and side
  // filters and the side gain.
  void ApplyFilters();
  // Output slot 1 is the high-pass (gain unused), slot 2 bell 2; other slots do nothing.
  void SetFilter(int slot, double freqHz, double q, double gainDb);
  // Hiss level and colour from the model, scaled; a level of 0 dB or more turns the hiss off.
  void UpdateNoise(double levelScale, double colourScale);

  // The clipper: t = p / ceiling; beyond +-1 it gives +-(order - 1)/order, inside t - t^order/order
  // limited to [-1, 1] (an even order bends both halves alike); times the ceiling.
  static double PolynomialClip(double p, double ceiling, int order);

  // Reseeds the jitter table and both hiss sources so the output repeats (test hook).
  void Seed(uint32_t seed);

  // The owner's switches: channel mode (follow a change with SetSampleRate and ApplyFilters so
  // the filters follow; the process takes it at once) and the noise switch.
  bool stereoVariance = true;
  bool hissEnabled = false;

  const AnalogModel& Model() const { return model_; }
  const AnalogEngineDesign& Design() const { return design_; }
  // A channel's designs and hiss source; while stereo variance runs the hiss, the sources'
  // running state is the engine's and shows here only after a set-up call.
  const AnalogEngineChannel& Channel(int c) const { return channels_[c]; }
  // Shapers in the order low left, low right, high left, high right (their curves and
  // envelope coefficients; the envelopes run in State()).
  const Waveshaper& Shaper(int i) const { return shapers_[i]; }
  // The running state of both channels: filter memories, envelopes, feedback, bias, DC blocker.
  const AnalogEngineState& State() const { return state_; }

private:
  // The filters and per-channel constants as the process reads them, left and right side by
  // side; packed from the banks and the design at the end of every set-up call.
  struct PackedDesign {
    StereoLanes::Stage toneBell, toneShelf, split, tiltA, tiltB, side, bell1, bell2, highPass;
    Lanes drive;
    // Per band, low then high: shaper drive, the variance's channel factor, envelope
    // coefficients and floor, negative share and its complement, band gain, cross-feed.
    Lanes shaperDrive[2], driveOffset[2], rise[2], fall[2], floor[2], share[2], dryShare[2], bandGain[2],
        crossGain[2];
    Lanes shaperAmount;
    Lanes clipInverseCeiling, clipInverseOrder, clipLimit, clipCeiling;
    Lanes tiltAWeight, tiltBWeight, sideGain, hissDrive;
    Lanes feedback, feedbackRest, feedbackVariance[3], feedbackPlain[3]; // rest: 1 - feedback
    Lanes biasRise, biasFall, biasDriveTerm, biasWeight, biasRest;   // rest: 1 - weight
    Lanes makeUpGain, dcCoefficient;
  };

  // kTonePasses: 0 with the tone pair idle, else its ticks per sample. Inlined into the two
  // builds of the process below.
  template <bool kVariance, int kTonePasses>
  Lanes Run(Lanes in);
  template <bool kVariance, int kTonePasses>
  void RunSpan(Lanes* x, int n);
  // The sections, in order: input, tone pair and band split (low returned); the jitter draws of
  // a sample; shapers and clipper; tilt, side band and output equaliser; hiss (HoldHiss first,
  // once per span); feedback loop, bias gain and DC blocker.
  template <int kTonePasses>
  Lanes Front(Lanes in, Lanes& high);
  template <bool kVariance>
  void Draw(bool hiss, double* j);
  template <bool kVariance>
  Lanes Shape(Lanes low, Lanes high, const double* j);
  Lanes Colour(Lanes v);
  template <bool kVariance>
  void HoldHiss();
  template <bool kVariance>
  Lanes Hiss(Lanes z, const double* j);
  template <bool kVariance>
  Lanes Back(Lanes z);
  using SpanProcess = void (*)(AnalogPreampEngine& engine, Lanes* x, int n);
  template <bool kVariance, int kTonePasses>
  static void PlainSpan(AnalogPreampEngine& engine, Lanes* x, int n);
  template <bool kVariance, int kTonePasses>
  static void WideSpan(AnalogPreampEngine& engine, Lanes* x, int n);
  static const SpanProcess kSpanProcesses[2][2][3];
  using Process = Lanes (*)(AnalogPreampEngine& engine, Lanes in);
  template <bool kVariance, int kTonePasses>
  static Lanes PlainProcess(AnalogPreampEngine& engine, Lanes in);
  template <bool kVariance, int kTonePasses>
  static Lanes WideProcess(AnalogPreampEngine& engine, Lanes in);
  // By encoding (plain, wide), stereo variance and tone passes.
  static const Process kProcesses[2][2][3];
  // The tone pair's ticks per sample for its state and rate.
  void ChooseProcess();
  // Both channels' shapers of one band (0 low, 1 high) on the band's samples u.
  Lanes ShapeBand(int band, CurveKind kind, Lanes u, Lanes drive);
  Lanes ClipSum(Lanes a, Lanes b) const;
  void DesignSplit();
  // With stereo variance both hiss sources draw in one register; they take the pair's state
  // back before the sources run alone or change.
  void UnpairHiss();
  void Pack();
  double Clamp(double f) const;

  AnalogModel model_;
  AnalogEngineDesign design_;
  AnalogEngineChannel channels_[2];
  Waveshaper shapers_[4];
  GaussianNoiseTable jitter_;
  NoiseSourcePair hissPair_;
  bool hissPaired_ = false;
  AnalogEngineState state_;
  PackedDesign packed_;
  // 0, 1 or 2; with or without stereo variance, the process follows the switch at once.
  int tonePasses_ = 0;
  bool wide_ = false;
};
