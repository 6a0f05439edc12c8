// Set-up of the analog preamp engine: model loading, rate, drive, filter designs and hiss.
#include <algorithm>
#include <cmath>

#include "dsp/FastMath.h"
#include "modules/preamps/AnalogPreampEngine.h"

namespace {

// Added to the drive where SetDrive divides by it, so a drive of exactly 0 still gives a finite
// make-up gain.
constexpr double kTiny = 2.22045e-15;
// Tone gains in dB whose magnitude stays at or below this leave toneActive false.
constexpr double kToneThreshold = 2.22045e-12;
// The feedback amount follows the rate up to here (x16 at 192 kHz, x8 at 384 kHz) and holds above.
constexpr double kFeedbackRateLimit = 3072000.0;

void LowPass1(FilterBank& bank, double freq, double rate) {
  bank.Set({.order = 1, .type = FilterType::LowPass, .freq = freq, .rate = rate, .q = 0.7});
}
void HighPass2(FilterBank& bank, double freq, double rate, double q, double gainDb) {
  bank.Set({.order = 2, .type = FilterType::HighPass, .freq = freq, .rate = rate, .q = q, .gainDb = gainDb});
}
void Peaking(FilterBank& bank, double freq, double rate, double q, double gainDb) {
  bank.Set({.order = 2, .type = FilterType::Bell, .freq = freq, .rate = rate, .q = q, .gainDb = gainDb});
}

}  // namespace

// Keeps a derived frequency between 0.1 Hz and just under half of design_.sampleRate, so the rate
// must be stored before any filter that calls this is designed.
double AnalogPreampEngine::Clamp(double f) const {
  return f < 0.1 ? 0.1 : std::min(f, 0.4999 * design_.sampleRate);
}

// An unknown model number leaves model_ as it was but still stores the number and recomputes every
// derived value and, through SetSampleRate, every filter.
void AnalogPreampEngine::SetModel(int model, double rate) {
  design_.modelNumber = model;
  if (const std::optional<AnalogModel> found = FindAnalogModel(model)) {
    const AnalogModel held = model_;
    model_ = *found;
    // Such models take over the tone bell, the shelf and the clip order of the model loaded before
    // them.
    if (model_.keepsToneAndClipOrder) {
      model_.toneBellHz = held.toneBellHz;
      model_.toneBellQ = held.toneBellQ;
      model_.toneBellGainDb = held.toneBellGainDb;
      model_.shelfHz = held.shelfHz;
      model_.shelfQ = held.shelfQ;
      model_.shelfGainDb = held.shelfGainDb;
      model_.clipOrder = held.clipOrder;
    }
  }
  design_.lowNegativeShare = std::clamp(model_.lowNegativeAmount, 0.0, 1.0);
  design_.highNegativeShare = std::clamp(model_.highNegativeAmount, 0.0, 1.0);
  // Each unit of drive multiplies the band gain by 1.29: a lowDrive of 2 gives about 1.66, and 0
  // gives 1.
  design_.lowBandGain = std::pow(1.29, model_.lowDrive);
  design_.highBandGain = std::pow(1.29, model_.highDrive);
  design_.clip = ClipDesign::Of(model_.clipCeiling, model_.clipOrder);
  design_.lowCrossGain = DbToGain(model_.lowCrosstalkDb);
  design_.highCrossGain = DbToGain(model_.highCrosstalkDb);
  // Shapers 0 and 1 take the low shape, 2 and 3 the high one.
  shapers_[0].SetShape(model_.lowShape);
  shapers_[1].SetShape(model_.lowShape);
  shapers_[2].SetShape(model_.highShape);
  shapers_[3].SetShape(model_.highShape);
  // Hiss runs only for a level below 0 dB.
  design_.hissActive = model_.hissLevelDb < 0.0;
  if (design_.hissActive) UpdateNoise(1.0, 1.0);
  // Redesigns every filter for the loaded model and clears the engine's running state.
  SetSampleRate(rate);
}

// Every filter memory, the feedback history and both band envelopes restart from zero here, so any
// call starts the engine from silence.
void AnalogPreampEngine::SetSampleRate(double rate) {
  design_.sampleRate = rate;
  AnalogEngineState& st = state_;
  for (FilterMemory* m : {&st.bell1, &st.bell2, &st.highPass, &st.toneBell, &st.toneShelf}) *m = {};
  st.y1 = st.y2 = st.y3 = {};
  for (int band = 0; band < 2; ++band) st.lastLevel[band] = st.envelope[band] = {};
  st.hissEnvelope = 0.0;

  // Channel 0's weights move one way with the offset and channel 1's the other way; an offset of 0
  // gives both 1, 0.1 and 0.01.
  const double v = model_.channelOffset;
  design_.feedbackVariance[0][0] = 1.0 + 0.0012 * v;
  design_.feedbackVariance[0][1] = 0.1 + 0.0002 * v;
  design_.feedbackVariance[0][2] = 0.01;
  design_.feedbackVariance[1][0] = 1.0 - 0.0011 * v;
  design_.feedbackVariance[1][1] = 0.1;
  design_.feedbackVariance[1][2] = 0.01 + 0.00003 * v;
  // The rate ratio goes to the 0.85 power in single precision. The loop f = z + k (w1 y1 +
  // w2 y2 + w3 y3), scaled by 1 - k at the output, passes frequencies far below the rate at
  // (1 - k)/(1 - k S), S the weights' sum: as k S nears 1 that gain climbs steeply (about 3 dB at
  // 3.072 MHz, 20 dB at k S = 0.99 for the strongest models), and past 1 the loop grows without
  // end. Held at its value at kFeedbackRateLimit, k S stays below 0.82 for every model and the
  // level stays where it is there.
  const double loopRate = std::min(rate, kFeedbackRateLimit);
  // The constant is 1/44100, so at 44.1 kHz the factor is 1 and feedback equals feedbackBase; at
  // 88.2 kHz it is 2^0.85, about 1.80.
  design_.feedback =
      model_.feedbackBase * static_cast<double>(FastPow085(static_cast<float>(loopRate * 2.2675736961451248e-05)));

  for (Waveshaper& s : shapers_) {
    s.rate = rate * 0.001;
    // The rate is taken in samples per millisecond: at 48 kHz with a rise time of 10 the
    // coefficient is exp(-2000/480), about 0.0155.
    s.riseCoefficient = std::exp(-2000.0 / (rate * 0.001 * model_.shaperRiseTime));
    s.fallCoefficient = std::exp(-2000.0 / (rate * 0.001 * model_.shaperFallTime));
  }
  // At 48 kHz this is exp(-0.00417), about 0.9958.
  design_.hissRelease = FastExp(-200.0 / rate);

  for (AnalogEngineChannel& ch : channels_) ch.tone.SetBell(rate, model_.toneBellHz, model_.toneBellQ, model_.toneBellGainDb);
  for (AnalogEngineChannel& ch : channels_) ch.tone.SetHighShelf(rate, model_.shelfHz, model_.shelfQ, model_.shelfGainDb);
  // toneActive is settled before ChooseProcess runs.
  design_.toneActive =
      std::fabs(model_.toneBellGainDb) > kToneThreshold || std::fabs(model_.shelfGainDb) > kToneThreshold;
  ChooseProcess();

  // At 44.1 kHz this is about 0.99889.
  design_.dcCoefficient = 1.0 - 49.0 / rate;
  ApplyFilters();
  // Reapplied with the stored drive and compensation, so the drive-dependent split low-pass is
  // redesigned at the new rate.
  SetDrive(design_.drive, design_.compensate);
  UpdateNoise(1.0, 1.0);
  // Both are one-pole coefficients; the fall's time constant is 12.5 times the rise's.
  design_.biasRise = FastExp(-21.766696787395535 / rate);
  design_.biasFall = FastExp(-1.7413357429916427 / rate);
  Pack();
}

// The drive is stored so that rate changes can reapply it.
void AnalogPreampEngine::SetDrive(double drive, bool compensate) {
  AnalogEngineDesign& d = design_;
  d.drive = drive;
  d.compensate = compensate;
  // Above unity the make-up is (0.02105 drive + 0.97895) / drive, which is 1 at drive 1 and falls
  // more slowly than 1/drive: drive 2 gives about 0.51, drive 20 gives 0.07.
  if (!compensate)
    d.makeUpGain = 1.0;
  else if (drive > 1.0)
    d.makeUpGain = (0.021052631578947368 * drive + 0.9789473684210526) / (drive + kTiny);
  else
    d.makeUpGain = 1.0 / (drive + kTiny);

  // The low shaper always gets lowDriveRatio times the high one.
  d.highShaperDrive = std::pow(drive, model_.driveExponent);
  d.lowShaperDrive = d.highShaperDrive * model_.lowDriveRatio;

  d.tiltAWeight = 0.0;
  d.tiltBWeight = 0.0;
  // Only drives measurably above 1 tilt; with an exponent of 2 and drive 2 the weight is 1 - 2^-1
  // = 0.5.
  if (drive > 1.0000000000000022) {
    d.tiltAWeight = 1.0 - std::pow(drive, 1.0 - model_.tiltAExponent);
    d.tiltBWeight = 1.0 - std::pow(drive, 1.0 - model_.tiltBExponent);
  }
  // Ramps from 0 at drive 1 to biasAmount at drive 2 and holds there.
  d.biasWeight = drive > 1.0 ? model_.biasAmount * std::min(drive - 1.0, 1.0) : 0.0;
  // Simplifies to drive + 1.1 / (drive + 0.1): 11 at drive 0 and 2 at drive 1.
  d.biasDriveTerm = drive - 1.1 / ((1.0 - 1.1) - drive);
  // Below unity the hiss follows the drive squared, so 0.5 gives 0.25.
  d.hissDrive = drive >= 1.0 ? drive : drive * drive;
  DesignSplit();
  Pack();
}

// Only the split depends on the drive, and ApplyFilters reruns this with the stored drive.
void AnalogPreampEngine::DesignSplit() {
  const double c = std::clamp(design_.drive, 1.0, 10.0);
  const double f = model_.splitHz;
  // With c held to 1..10, c² - 1 spans 0..99 and is scaled by 1/99, so the split moves from
  // splitHz at drive 1 to splitHz × splitDriveFactor at drive 10; drive 5 is 24/99 of the way.
  const double e = f + (f * model_.splitDriveFactor - f) * (c * c - 1.0) * 0.010101010101010102;
  const double rate = design_.sampleRate;
  const double v = model_.channelOffset;
  // Under stereo variance channel 0's split rises 1.1% per unit of offset and channel 1's falls
  // 1%.
  LowPass1(channels_[0].split, stereoVariance ? Clamp((1.0 + 0.011 * v) * e) : e, rate);
  LowPass1(channels_[1].split, stereoVariance ? Clamp((1.0 - 0.01 * v) * e) : e, rate);
}

void AnalogPreampEngine::ApplyFilters() {
  const AnalogModel& m = model_;
  const double rate = design_.sampleRate;
  // Without stereo variance v is 0, so both channels get matching designs.
  const double v = stereoVariance ? m.channelOffset : 0.0;
  SetFilter(1, m.highPassHz, m.highPassQ, 1.0);
  SetFilter(2, m.bell2Hz, m.bell2Q, m.bell2GainDb);

  // Channel 1 keeps the model's bell and channel 0 is offset, its Q growing only for a positive
  // offset; an offset of 1 moves a 1000 Hz bell to 1007.2 Hz and raises its gain by 1%.
  Peaking(channels_[1].bell1, m.bell1Hz, rate, m.bell1Q, m.bell1GainDb);
  if (stereoVariance)
    Peaking(channels_[0].bell1, Clamp((1.0 + 0.0072 * v) * m.bell1Hz), rate, m.bell1Q + std::max(0.05 * v * m.bell1Q, 0.0),
            (1.0 + 0.01 * v) * m.bell1GainDb);
  else
    Peaking(channels_[0].bell1, m.bell1Hz, rate, m.bell1Q, m.bell1GainDb);

  // The split follows the stored drive, so a state load that sets the drive first keeps it.
  DesignSplit();

  // Channel 0 keeps the model's tilt frequencies; only channel 1 is offset.
  LowPass1(channels_[0].tiltA, m.tiltAHz, rate);
  LowPass1(channels_[1].tiltA, stereoVariance ? Clamp((1.0 - 0.005 * v) * m.tiltAHz) : m.tiltAHz, rate);
  LowPass1(channels_[0].tiltB, m.tiltBHz, rate);
  LowPass1(channels_[1].tiltB, stereoVariance ? Clamp((1.0 + 0.001 * v) * m.tiltBHz) : m.tiltBHz, rate);
  LowPass1(channels_[0].side, stereoVariance ? Clamp((1.0 + 0.0005 * v) * m.sideCutoffHz) : m.sideCutoffHz, rate);
  LowPass1(channels_[1].side, stereoVariance ? Clamp((1.0 - 0.0005 * v) * m.sideCutoffHz) : m.sideCutoffHz, rate);
  design_.sideGain = DbToGain(m.sideLevelDb);
  Pack();
}

// Slot 1 is the high-pass and slot 2 the second bell; any other slot only repacks.
void AnalogPreampEngine::SetFilter(int slot, double f, double q, double g) {
  const double rate = design_.sampleRate;
  const double v = model_.channelOffset;
  if (slot == 1) {
    HighPass2(channels_[0].highPass, stereoVariance ? Clamp((1.0 + 0.011 * v) * f) : f, rate, q, g);
    HighPass2(channels_[1].highPass, stereoVariance ? Clamp((1.0 - 0.011 * v) * f) : f, rate, q, g);
  } else if (slot == 2) {
    Peaking(channels_[0].bell2, f, rate, q, g);
    // Here channel 0 keeps the model's bell and channel 1 carries the offset, the reverse of
    // bell1.
    if (stereoVariance)
      Peaking(channels_[1].bell2, Clamp((1.0 + 0.0075 * v) * f), rate, q + std::max(0.0651 * v * q, 0.0), (1.0 + 0.01 * v) * g);
    else
      Peaking(channels_[1].bell2, f, rate, q, g);
  }
  Pack();
}

// levelScale multiplies the dB level and colourScale the colour; both channel sources get the same
// settings.
void AnalogPreampEngine::UpdateNoise(double levelScale, double colourScale) {
  UnpairHiss();
  // A level of 0 dB or more switches hiss off and leaves the sources as they were.
  if (model_.hissLevelDb >= 0.0) {
    design_.hissActive = false;
    return;
  }
  for (AnalogEngineChannel& ch : channels_) ch.hiss.SetLevel(model_.hissLevelDb * levelScale, design_.sampleRate);
  for (AnalogEngineChannel& ch : channels_) ch.hiss.SetColour(colourScale * model_.hissColour, design_.sampleRate);
  design_.hissActive = true;
}

// Stores both hiss sources into hissPair_ and drops the pairing; does nothing when already
// unpaired.
void AnalogPreampEngine::UnpairHiss() {
  if (!hissPaired_) return;
  hissPair_.Store(channels_[0].hiss, channels_[1].hiss);
  hissPaired_ = false;
}

// The pairing is undone first, so the new seeds go to the channel sources.
void AnalogPreampEngine::Seed(uint32_t seed) {
  UnpairHiss();
  jitter_.Reseed(seed);
  // Distinct, never-zero seeds for the two hiss sources.
  channels_[0].hiss.Seed((seed * 2654435761u) | 1u);
  // Setting the low bit makes each seed odd.
  channels_[1].hiss.Seed((seed * 2246822519u + 0x9E3779B9u) | 1u);
}
