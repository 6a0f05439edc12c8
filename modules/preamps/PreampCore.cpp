// The preamp family's set-up, parameter handling and per-sample path.
#include "controls/Quill_BitmapMeter.h"
#include "dsp/FastMath.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "modules/preamps/PreampModule.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace {

// "Input" above 0 dB on the pre-gain members: part of it before the engine, part as drive.
constexpr double kPreGainSlope = 0.12245890267965977;
// The drive's share of the same gain above unity: at +24 dB (gain about 15.85) the pre-gain
// becomes about 2.82 and the drive about 5.62.
constexpr double kDriveSlope = 0.3113631312757174;
// A model counts as loaded at a rate this close.
constexpr double kRateTolerance = 2.22045e-12;

} // namespace

// ChooseRun and PackMeters give run_, runSpan_ and the meter lanes valid values before Build runs.
PreampCore::PreampCore(const PreampDescriptor& d, Quill_PlugModule& module) : descriptor(d), module_(module) {
  ChooseRun();
  PackMeters();
}

// Offsets below kFirstOwnParam or past the end of the params list report None.
PreampRole PreampCore::RoleAt(int offset) const {
  const int i = offset - kFirstOwnParam;
  return i >= 0 && i < static_cast<int>(descriptor.params.size()) ? descriptor.params[i].role : PreampRole::None;
}

// Returns the first parameter with the role, or -1 when the member has none.
int PreampCore::OffsetOf(PreampRole role) const {
  for (size_t i = 0; i < descriptor.params.size(); ++i)
    if (descriptor.params[i].role == role) return kFirstOwnParam + static_cast<int>(i);
  return -1;
}

// A negative offset or a missing parameter reads as 0.
double PreampCore::Value(int offset) const {
  const PlugParam* p = offset >= 0 ? module_.Param(offset) : nullptr;
  return p ? p->Value() : 0.0;
}

// Values outside 0..3 are clamped; reversed members map 0 to 3 and 1 to 2, so Plover's start value
// 1 becomes mode 2.
ChannelMode PreampCore::ModeOf(int value) const {
  value = std::clamp(value, 0, 3);
  return static_cast<ChannelMode>(descriptor.reversedChannelModes ? 3 - value : value);
}

// Rows with role None are never declared.
void PreampCore::Build() {
  for (size_t i = 0; i < descriptor.params.size(); ++i) {
    const PreampParam& p = descriptor.params[i];
    if (p.role == PreampRole::None) continue;
    const int offset = kFirstOwnParam + static_cast<int>(i);
    module_.DeclareParam(offset, p.row);
    // Shapes the control so the midpoint value sits at its half-way position.
    if (p.midpoint > 0.0)
      if (PlugParam* param = module_.Param(offset)) param->SetCurveFromMidpoint(p.midpoint, 0.5);
  }
  // The fields as the parameters start; the engine follows the drive mapping from here on.
  outputGain = 1.0;
  phaseReverse = false;
  highPassOn = false;
  presence = 0.0;
  // With no frequency parameter this reads 0; UpdateHighPass later replaces it with the designed
  // step.
  highPassFrequency = Value(OffsetOf(PreampRole::HighPassFrequency));
  channelMode = ModeOf(descriptor.startChannelMode);
  if (const PlugParam* source = module_.Param(OffsetOf(PreampRole::MeterSource)))
    meterFromOutput = static_cast<int>(source->Default()) != descriptor.meterInputValue;
  // Sets preGain and inputScale_ before any sample runs.
  UpdateDrive();
  ChooseRun();

  if (module_.graphics) BuildPanel();
  // Each follower is cleared and joined to the module hub.
  for (int i = 0; i < EnvelopeCount(); ++i) {
    ClearMeter(i);
    envelopes[i].JoinHub(module_.Hub());
  }

  // As a user would set them: channel mode, hiss on, then the member's own.
  ApplyAsUser(OffsetOf(PreampRole::ChannelMode), descriptor.startChannelMode);
  ApplyAsUser(OffsetOf(PreampRole::Noise), 1.0);
  for (const PreampStartValue& v : descriptor.startValues) ApplyAsUser(v.offset, v.value);
  // The model switches do nothing before processing is enabled: the switch's model loads here.
  const double rate = module_.plug ? module_.plug->GetSampleRate() : 44100.0;
  const ModelDesign& model = descriptor.model;
  if (model.offModel >= 0)
    engine.SetModel(Value(OffsetOf(PreampRole::Model)) != 0.0 ? model.onModel : model.offModel, rate);
  // For two-model members the load above already matches, so the UpdateModel inside returns
  // without reloading.
  SetSampleRate(rate);
  if (module_.graphics) ShowParamValues();
}

// The editor first, then the parameter, then HandleParam, as a user change arrives; a negative
// offset or a missing parameter does nothing.
void PreampCore::ApplyAsUser(int offset, double plain) {
  PlugParam* p = offset >= 0 ? module_.Param(offset) : nullptr;
  if (!p) return;
  if (module_.graphics) module_.graphics->ApplyUserValueToParam(module_.firstParam + offset, p->NormalizeValue(plain));
  p->Set(plain);
  HandleParam(offset);
}

// Returns false only for offsets with no role.
bool PreampCore::HandleParam(int offset) {
  const double v = Value(offset);
  switch (RoleAt(offset)) {
    case PreampRole::None: return false;
    case PreampRole::Input: UpdateDrive(); break;
    case PreampRole::Output:
      if (const PlugParam* p = module_.Param(offset)) outputGain = p->ValueAsGain();
      break;
    case PreampRole::Phase:
      // The sign of inputScale_ carries the phase and is applied in Enter together with the
      // pre-gain.
      phaseReverse = v != 0.0;
      inputScale_ = phaseReverse ? -preGain : preGain;
      break;
    case PreampRole::HighPassOn:
      // The high-pass enable is part of the Run index, so ChooseRun must follow; for Positions
      // members the chosen step sets it instead.
      highPassOn = v != 0.0;
      highPass.SetEnabled(highPassOn);
      ChooseRun();
      break;
    case PreampRole::HighPassPosition: UpdateHighPass(); break;  // reads the switch
    case PreampRole::HighPassFrequency:
      highPassFrequency = v;
      UpdateHighPass();
      break;
    case PreampRole::Presence:
      presence = v;
      UpdatePresence();
      break;
    case PreampRole::Model:
      UpdateModel();
      // After a load, members with pre-gain drive recompute drive and input scale from the Input
      // parameter.
      if (descriptor.preGainDrive) UpdateDrive();
      break;
    case PreampRole::ChannelMode:
      channelMode = ModeOf(static_cast<int>(v));
      // Both stereo variance and mid-side turn on the engine's per-channel offsets.
      engine.stereoVariance = channelMode == ChannelMode::StereoVariance || channelMode == ChannelMode::MidSide;
      // Redoes the rate set-up and with it every engine filter, clearing the engine's state.
      engine.SetSampleRate(engine.Design().sampleRate);
      // The channel mode is part of the Run index.
      ChooseRun();
      break;
    // The toggle is 0 or 1; anything above 0.1 enables hiss.
    case PreampRole::Noise: engine.hissEnabled = v > 0.1; break;
    case PreampRole::MeterSource:
      // Only follower 0 is cleared, the one the needle reads.
      meterFromOutput = static_cast<int>(v) != descriptor.meterInputValue;
      ClearMeter(0);
      break;
  }
  return true;
}

void PreampCore::UpdateDrive() {
  const PlugParam* p = module_.Param(OffsetOf(PreampRole::Input));
  // A member without an Input parameter drives at unity.
  const double g = p ? p->ValueAsGain() : 1.0;
  driveGain = g;
  if (descriptor.preGainDrive) {
    preGain = 1.0;
    double drive = g;
    // Only gain above unity is split; at or below it preGain stays 1 and the engine gets the gain
    // as drive, without make-up.
    if (g > 1.0) {
      preGain = 1.0 + (g - 1.0) * kPreGainSlope;
      drive = 1.0 + (g - 1.0) * kDriveSlope;
    }
    engine.SetDrive(drive, false);
  } else {
    // The engine takes the whole gain and compensates its level.
    engine.SetDrive(g, true);
  }
  inputScale_ = phaseReverse ? -preGain : preGain;
}

void PreampCore::UpdateHighPass() {
  const HighPassDesign& hp = descriptor.highPass;
  HighPassStep step{};
  switch (hp.kind) {
    case HighPassKind::Positions: {
      const int position = static_cast<int>(Value(OffsetOf(PreampRole::HighPassPosition)));
      // A position outside the step table uses the fallback step.
      step = position >= 0 && position < static_cast<int>(hp.steps.size()) ? hp.steps[position] : hp.fallback;
      break;
    }
    case HighPassKind::Frequency: {
      const double f = highPassFrequency;
      // Q falls with frequency squared from 20 Hz: for Heron, 20 Hz gives 1.3 and 120 Hz gives 1.3
      // - 14000 × 0.0000679, about 0.35.
      step = {f, hp.q - (f * f - 400.0) * hp.qSlope, highPassOn};
      break;
    }
    case HighPassKind::Fixed: step = {hp.fixedHz, hp.q, highPassOn}; break;
  }
  // The field ends up holding the designed frequency, including a fixed or stepped one.
  highPassFrequency = step.hz;
  // Designed at module_.sampleRate, which SetSampleRate stores before calling here.
  highPass.Set({.order = hp.order, .type = FilterType::HighPass, .freq = step.hz, .rate = module_.sampleRate,
                .q = step.q});
  // Whether the pair runs also moves the Run index.
  highPass.SetEnabled(step.runs);
  ChooseRun();
}

void PreampCore::UpdatePresence() {
  const PresenceDesign& pd = descriptor.presence;
  const double rate = module_.sampleRate;
  switch (pd.kind) {
    case PresenceKind::None: break;
    case PresenceKind::Bell:
      // A fixed 4500 Hz bell with the presence value as its gain in dB.
      presenceBell.Set(
          {.order = 2, .type = FilterType::Bell, .freq = 4500.0, .rate = rate, .q = 0.45, .gainDb = presence});
      // Refreshes, from the redesigned bank, the stage that Enter ticks inline.
      bellStage_.Take(presenceBell, presenceBell);
      break;
    case PresenceKind::AnalogBell: {
      const PresenceBand band = pd.band(presence);
      // Ticked twice per sample, so the frequency is held through BelowHalfDesignRate at twice the
      // module rate.
      presenceAnalog.Set({.order = 2, .type = FilterType::StateVariableBell, .freq = BelowHalfDesignRate(band.hz, 2 * rate),
                          .rate = rate, .q = band.q, .gainDb = band.gainDb, .factor = 2});
      presenceAnalog.SetNoise(-85.0, pd.noiseColour);
      presenceAnalog.SetSaturation(pd.saturation);
      break;
    }
  }
}

void PreampCore::UpdateModel() {
  const ModelDesign& model = descriptor.model;
  if (model.offModel < 0) return;  // one model, loaded with the rate
  // Members that need processing wait until it is enabled; Build loads their model directly.
  if (model.needsProcessing && !module_.ProcessingEnabled()) return;
  const bool on = Value(OffsetOf(PreampRole::Model)) != 0.0;
  const int target = on ? model.onModel : model.offModel;
  if (TwoBackgrounds()) {
    // The editor thread swaps the backgrounds (a change may arrive inside an audio block).
    vintageShown_ = !on;
    swapPending_ = true;
  }
  const AnalogEngineDesign& loaded = engine.Design();
  // A load clears the engine's filter state, so an unchanged model at the same rate is kept.
  if (loaded.modelNumber == target && std::fabs(loaded.sampleRate - module_.sampleRate) <= kRateTolerance) return;
  engine.SetModel(target, module_.sampleRate);
}

void PreampCore::SetSampleRate(double rate) {
  // Stored first because UpdateModel, UpdateHighPass and UpdatePresence all read
  // module_.sampleRate.
  module_.sampleRate = rate;
  const ModelDesign& model = descriptor.model;
  const bool oneModel = model.offModel < 0;
  const bool wasProcessing = module_.ProcessingEnabled();
  if (oneModel) {
    // Processing stays off while a single-model member reloads and is restored to its earlier
    // state at the end.
    module_.SetProcessingEnabled(false);
    engine.SetModel(model.onModel, rate);
  } else {
    UpdateModel();
  }
  const MeterDesign& meter = descriptor.meter;
  for (int i = 0; i < EnvelopeCount(); ++i) {
    // Every follower gets the same times, so PackMeters can take its coefficients from follower 0.
    envelopes[i].SetTimes(module_.plug, {.attackMs = meter.attackMs, .releaseMs = meter.releaseMs, .holdMs = 1.0,
                                         .rate = rate, .scale = VU_Envelope::kMeterScale});
    ClearMeter(i);
  }
  PackMeters();
  UpdateHighPass();
  UpdatePresence();
  if (oneModel) module_.SetProcessingEnabled(wasProcessing);
}

void PreampCore::Reset() {
  // Per-member flags: Tern alone reloads its model on reset, and Kiln and Lark neither redesign
  // nor reload.
  if (descriptor.resetRedesigns) {
    UpdateHighPass();
    UpdatePresence();
  }
  if (descriptor.resetReloads) UpdateModel();
}

// ---- per sample

using namespace StereoLanes;

namespace {

// VU_Envelope's peak law on two followers at once, without a branch on the signal: the attack
// coefficient where the magnitude exceeds the level, (level - |x|) * c + |x|, 0 below the floor
// and for NaN.
Lanes PeakStep(Lanes level, Lanes x, Lanes attack, Lanes release, Lanes floor) {
  // With level 0.5, |x| 0.8 and an attack coefficient of 0.9: (0.5 - 0.8) × 0.9 + 0.8 = 0.53; the
  // AND with the comparison mask zeroes lanes below the floor.
  const Lanes a = Abs(x);
  const Lanes next = (level - a) * Select(_mm_cmpgt_pd(a, level), attack, release) + a;
  return _mm_and_pd(_mm_cmpge_pd(next, floor), next);
}

// A one-biquad bank ticked inline on both channels at once, on the bank's own state.
Lanes TickBiquad(const Stage& stage, FilterBank& bank, Lanes x) {
  // Stage 0's left and right states are gathered into one two-lane memory and written back after
  // the tick, so the bank's own Process and Reset see the same state.
  FilterStageState& sl = bank.StageState(0, 0);
  FilterStageState& sr = bank.StageState(0, 1);
  FilterMemory m{{sl.s1, sr.s1}, {sl.s2, sr.s2}};
  const Lanes y = stage.Biquad(m, x);
  sl.s1 = m.s1.left;
  sr.s1 = m.s1.right;
  sl.s2 = m.s2.left;
  sr.s2 = m.s2.right;
  return y;
}

} // namespace

void PreampCore::ClearMeter(int i) {
  // The follower and the core's copy are reset together, because Leave takes the copy as the
  // previous level.
  envelopes[i].Reset();
  meterLevels_[i] = 0.0;
}

void PreampCore::PackMeters() {
  // Broadcast to both lanes for PeakStep.
  const VU_Envelope& e = envelopes[0];
  meterAttack_ = Both(e.AttackCoefficient());
  meterRelease_ = Both(e.ReleaseCoefficient());
  meterFloor_ = Both(e.Floor());
}

// Before the engine: the input tamed (written back for the dry path), encoded, scaled and
// through the member's filters.
template <ChannelMode kMode, PresenceKind kPresence, bool kHighPass>
[[gnu::always_inline]] inline Lanes PreampCore::Enter(double& inL, double& inR, Lanes& in) {
  in = Tame(Pair(inL, inR));
  inL = Left(in);
  inR = Right(in);
  // inputScale_ carries both the pre-gain and the phase sign.
  Lanes x = Encode<kMode>(in) * Both(inputScale_);
  // A disabled pair passes its input through: not called at all.
  if constexpr (kHighPass || kPresence == PresenceKind::AnalogBell) {
    // These banks process scalar pairs, so the lanes are split and then rejoined.
    double l = Left(x), r = Right(x);
    if constexpr (kHighPass) highPass.ProcessStereo(l, r);
    if constexpr (kPresence == PresenceKind::AnalogBell) presenceAnalog.ProcessStereo(l, r);
    x = Pair(l, r);
  }
  // The cookbook pair is one second-order section at the module rate.
  if constexpr (kPresence == PresenceKind::Bell) x = TickBiquad(bellStage_, presenceBell, x);
  return x;
}

// After the engine: decoded, the output gain, the meters.
template <ChannelMode kMode, MeterKind kMeter>
[[gnu::always_inline]] inline void PreampCore::Leave(Lanes in, Lanes e, double& outL, double& outR) {
  const Lanes out = Decode<kMode>(e) * Both(outputGain);
  outL = Left(out);
  outR = Right(out);
  // The levels run in the core's own aligned copy (a load never waits on a narrower store) and
  // are written through to the followers, which the meters and the rest of the system read.
  std::array<VU_Envelope, 4>& env = envelopes;
  double* levels = meterLevels_.data();
  const Lanes attack = meterAttack_, release = meterRelease_, floor = meterFloor_;
  if constexpr (kMeter == MeterKind::Needle) {
    const Lanes magnitudes = Abs(out), inputs = Abs(in);
    const double o = std::max(Left(magnitudes), Right(magnitudes));
    // The input is scaled by the drive gain, so the needle reads the level after the Input
    // control.
    const double i = std::max(Left(inputs), Right(inputs)) * driveGain;
    // Both lanes follow the same level; only the left is kept.
    const Lanes level = PeakStep(Both(levels[0]), Both(meterFromOutput ? o : i), attack, release, floor);
    levels[0] = Left(level);
    env[0].SetLevel(levels[0]);
  } else {
    // Bars keep four levels, input left and right at 0 and 1 and output left and right at 2 and 3,
    // in the order the Bars panels list their meter images.
    const Lanes input = PeakStep(_mm_load_pd(levels), in * Both(driveGain), attack, release, floor);
    const Lanes output = PeakStep(_mm_load_pd(levels + 2), out, attack, release, floor);
    _mm_store_pd(levels, input);
    _mm_store_pd(levels + 2, output);
    for (int k = 0; k < 4; ++k) env[k].SetLevel(levels[k]);
  }
}

template <ChannelMode kMode, MeterKind kMeter, PresenceKind kPresence, bool kHighPass>
void PreampCore::Run(PreampCore& core, double& inL, double& inR, double& outL, double& outR) {
  Lanes in;
  // in keeps the tamed input for the meters.
  const Lanes x = core.Enter<kMode, kPresence, kHighPass>(inL, inR, in);
  const Lanes e = core.engine.ProcessLanes(x);
  core.Leave<kMode, kMeter>(in, e, outL, outR);
}

// The same three parts, each over the whole run, the engine's sections included.
template <ChannelMode kMode, MeterKind kMeter, PresenceKind kPresence, bool kHighPass>
void PreampCore::RunSpan(PreampCore& core, double* inL, double* inR, double* outL, double* outR, int n) {
  // n must not exceed kMaxSpan; ProcessRun chunks its input to keep it there.
  Lanes in[AnalogPreampEngine::kMaxSpan], x[AnalogPreampEngine::kMaxSpan];
  for (int i = 0; i < n; ++i) x[i] = core.Enter<kMode, kPresence, kHighPass>(inL[i], inR[i], in[i]);
  // The engine writes its output back into x, which Leave then reads.
  core.engine.ProcessSpan(x, n);
  for (int i = 0; i < n; ++i) core.Leave<kMode, kMeter>(in[i], x[i], outL[i], outR[i]);
}

void PreampCore::ProcessRun(double* inL, double* inR, double* outL, double* outR, int n) {
  // Each call takes at most kMaxSpan samples and the last takes the remainder; an n of 0 makes no
  // call.
  for (int at = 0; at < n; at += AnalogPreampEngine::kMaxSpan)
    runSpan_(*this, inL + at, inR + at, outL + at, outR + at, std::min(AnalogPreampEngine::kMaxSpan, n - at));
}

// Every Run by meter kind, presence kind, high-pass and channel mode, in that index order.
template <size_t... I>
constexpr std::array<PreampCore::RunFunction, sizeof...(I)> PreampCore::MakeRuns(std::index_sequence<I...>) {
  // I % 4 is the channel mode, (I / 4) % 2 the high-pass, (I / 8) % 3 the presence kind and I / 24
  // the meter kind: index 37 is meter 1, presence 1, high-pass on, mode 1.
  return {&PreampCore::Run<static_cast<ChannelMode>(I % 4), static_cast<MeterKind>(I / 24),
                           static_cast<PresenceKind>((I / 8) % 3), (I / 4) % 2 != 0>...};
}
template <size_t... I>
constexpr std::array<PreampCore::SpanFunction, sizeof...(I)> PreampCore::MakeSpans(std::index_sequence<I...>) {
  return {&PreampCore::RunSpan<static_cast<ChannelMode>(I % 4), static_cast<MeterKind>(I / 24),
                               static_cast<PresenceKind>((I / 8) % 3), (I / 4) % 2 != 0>...};
}

void PreampCore::ChooseRun() {
  // 2 meter kinds × 3 presence kinds × 2 high-pass states × 4 modes gives 48.
  static constexpr auto kRuns = MakeRuns(std::make_index_sequence<48>{});
  static constexpr auto kSpans = MakeSpans(std::make_index_sequence<48>{});
  // Must build the index exactly as MakeRuns decodes it.
  const int index = (descriptor.meter.kind == MeterKind::Bars) * 24 + static_cast<int>(descriptor.presence.kind) * 8 +
                    highPass.Enabled() * 4 + static_cast<int>(channelMode);
  run_ = kRuns[index];
  runSpan_ = kSpans[index];
}

PreampSample PreampCore::Encode(ChannelMode mode, double l, double r) {
  const Lanes in = Pair(l, r);
  // Only Mono and MidSide have their own encoding; every other mode uses Stereo's.
  const Lanes x = mode == ChannelMode::Mono      ? Encode<ChannelMode::Mono>(in)
                  : mode == ChannelMode::MidSide ? Encode<ChannelMode::MidSide>(in)
                                                 : Encode<ChannelMode::Stereo>(in);
  return {Left(x), Right(x)};
}

PreampSample PreampCore::Decode(ChannelMode mode, PreampSample e) {
  const Lanes in = Pair(e.left, e.right);
  const Lanes y = mode == ChannelMode::Mono      ? Decode<ChannelMode::Mono>(in)
                  : mode == ChannelMode::MidSide ? Decode<ChannelMode::MidSide>(in)
                                                 : Decode<ChannelMode::Stereo>(in);
  return {Left(y), Right(y)};
}

double PreampCore::NeedlePosition(double level, double k) {
  // A level times k below 0.1 pins at 0 and above 1 at 1; between them, 0.55 maps to 0.5.
  const double v = std::clamp(level * k, 0.1, 1.0);
  return (v - 0.1) * 1.1111111111111112;
}

double PreampCore::BarPosition(double level, double k) {
  // -24..0 dB maps linearly to 0..1, so -12 dB gives 0.5.
  const double d = std::clamp(GainToDb(level * k), -24.0, 0.0);
  return (d + 24.0) / 24.0;
}
