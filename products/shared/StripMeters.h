#pragma once
// What both strips share around their processing: the fourteen meter followers (roles,
// ballistics, the per-sample update, the hand-over to the meters), the host name a reset
// broadcasts, the 20-byte head of their state chunks and how a compared state arrives.
#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeter.h"
#include "controls/IMeterBar.h"
#include "controls/IMeterRange.h"
#include "controls/Relaxed.h"
#include "dsp/VU_Envelope.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/ZeroObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The followers, in the order of their roles.
enum StripFollower : int {
  kOutPeakL, kOutPeakR, kOutBarL, kOutBarR, kOutRmsL, kOutRmsR, kOutHoldL, kOutHoldR,
  kInPeakL, kInPeakR, kInRmsL, kInRmsR, kInHoldL, kInHoldR, kStripFollowers,
};

struct StripPeakBallistics {
  int follower;
  double attackMs, releaseMs, scale;
};
inline constexpr StripPeakBallistics kStripPeakBallistics[] = {
    {kOutPeakL, 1e-7, 300.0, VU_Envelope::kMeterScale}, {kOutPeakR, 1e-7, 300.0, VU_Envelope::kMeterScale},
    {kOutBarL, 5.0, 5000.0, VU_Envelope::kMeterScale},  {kOutBarR, 5.0, 5000.0, VU_Envelope::kMeterScale},
    {kOutHoldL, 1e-6, 5000.0, -2.0},                    {kOutHoldR, 1e-6, 5000.0, -2.0},
    {kInPeakL, 1e-7, 300.0, VU_Envelope::kMeterScale},  {kInPeakR, 1e-7, 300.0, VU_Envelope::kMeterScale},
    {kInHoldL, 1e-6, 5000.0, -2.0},                     {kInHoldR, 1e-6, 5000.0, -2.0},
};
inline constexpr int kStripRmsFollowers[] = {kOutRmsL, kOutRmsR, kInRmsL, kInRmsR};
inline constexpr double kStripRmsWindowMs = 500.0;

// Every follower's coefficients for the rate (500 ms mean-square windows, the peak times of the
// table); clear zeroes the levels of all `count` followers.
inline void SetupStripBallistics(IPlugBase* plug, VU_Envelope* f, int count, double rate, bool clear) {
  for (int i : kStripRmsFollowers) f[i].SetWindow(plug, kStripRmsWindowMs, rate);
  for (const StripPeakBallistics& p : kStripPeakBallistics)
    f[p.follower].SetTimes(
        plug, {.attackMs = p.attackMs, .releaseMs = p.releaseMs, .holdMs = 1.0, .rate = rate, .scale = p.scale});
  if (clear)
    for (int i = 0; i < count; ++i) f[i].Reset();
}

// One sample of the four taps into the fourteen followers.
inline void FeedStripFollowers(VU_Envelope* f, double inL, double inR, double outL, double outR) {
  f[kOutPeakL].Process(outL);
  f[kOutPeakR].Process(outR);
  f[kOutBarL].Process(outL);
  f[kOutBarR].Process(outR);
  f[kOutRmsL].ProcessMeanSquare(outL);
  f[kOutRmsR].ProcessMeanSquare(outR);
  f[kOutHoldL].Process(outL);
  f[kOutHoldR].Process(outR);
  f[kInPeakL].Process(inL);
  f[kInPeakR].Process(inR);
  f[kInRmsL].ProcessMeanSquare(inL);
  f[kInRmsR].ProcessMeanSquare(inR);
  f[kInHoldL].Process(inL);
  f[kInHoldR].Process(inR);
}

// One step of the fade-in after a restore: the gain for this sample, counting up to the fade's
// length (limited to 1 sample .. 1 second, in the block's rounding); the last step ends it.
inline double StripFadeStep(bool& active, int32_t& counter, double& length, double rate) {
  length = std::clamp(length, 1.0, rate);
  const double last = std::trunc(length);
  counter = static_cast<int32_t>(std::clamp(static_cast<double>(counter), 0.0, last + 100.0));
  const double g = std::clamp((counter + 1) / (length + 2.22045e-15), 0.0, 1.0);
  if (++counter > last) {
    active = false;
    counter = 0;
  }
  return g;
}

// What the analyzer takes this block, read once before the samples.
struct StripAnalyzerFeed {
  explicit StripAnalyzerFeed(const FFTWaveSwitcher& a)
      : on(!a.hidden), spectrum(a.displayOn && a.spectrumMode), inputWave(a.inputWaveOn), outputWave(a.outputWaveOn) {}
  // One sample: the spectrum takes the output's mid, the wave views the louder channel.
  void Feed(FFTWaveSwitcher& a, double inL, double inR, double outL, double outR) const {
    if (!on) return;
    if (spectrum) a.engine->Feed((outL + outR) * 0.5);
    if (inputWave) a.inputView->ApplyPlugValue(std::max(std::abs(inL), std::abs(inR)));
    if (outputWave) a.outputView->ApplyPlugValue(std::max(std::abs(outL), std::abs(outR)));
  }
  bool on, spectrum, inputWave, outputWave;
};

// The end of a block: the six peak meters (in L, in R, out L, out R, the two output bars) through
// their controls; hold and RMS of output L, output R, input L, input R into the eight values the
// range meters read.
inline void HandOverStripMeters(VU_Envelope* f, IControl* const* peakMeters, Relaxed<double>* rangeValues) {
  constexpr int kPeakMeters[] = {kInPeakL, kInPeakR, kOutPeakL, kOutPeakR, kOutBarL, kOutBarR};
  for (int i = 0; i < 6; ++i) peakMeters[i]->ApplyPlugValue(*f[kPeakMeters[i]].ClampedLevel());
  constexpr int kHolds[] = {kOutHoldL, kOutHoldR, kInHoldL, kInHoldR};
  constexpr int kRms[] = {kOutRmsL, kOutRmsR, kInRmsL, kInRmsR};
  for (int i = 0; i < 4; ++i) {
    rangeValues[2 * i] = *f[kHolds[i]].ClampedLevel();
    rangeValues[2 * i + 1] = *f[kRms[i]].ClampedRms();
  }
}

// Where a strip's ten main meters go and how they look.
struct StripMeterLook {
  PixelRect inL, inR, outL, outR;
  ArgbColour peak, range, bar;
  int barThickness = 3;
  double dbScale = -24.0;
};

// Adds the ten main meters to the editor in the hand-over order: four peak meters (in L, in R,
// out L, out R), the two output bars, four range meters over the eight range values.
inline void AddStripMeters(IPlugBase* plug, IGraphics& g, const StripMeterLook& look, ZeroHub* hub,
                           IControl** meters, Relaxed<double>* rangeValues) {
  const PixelRect peakRects[] = {look.inL, look.inR, look.outL, look.outR};
  for (int i = 0; i < 4; ++i) {
    meters[i] = new IMeter(plug, peakRects[i], look.peak, 0.0, 1.0, false, true, look.dbScale, hub);
    g.AddControl(meters[i]);
  }
  const PixelRect rangeRects[] = {look.outL, look.outR, look.inL, look.inR};
  for (int i = 0; i < 4; ++i) {
    meters[6 + i] = new IMeterRange(plug, rangeRects[i], look.range, &rangeValues[2 * i], &rangeValues[2 * i + 1], 0.0,
                                    1.0, 4, true, look.dbScale, hub);
    g.AddControl(meters[6 + i]);
  }
  for (int i = 0; i < 2; ++i) {
    meters[4 + i] = new IMeterBar(plug, i == 0 ? look.outL : look.outR, look.barThickness, look.bar, 0.0, 1.0, false,
                                  true, look.dbScale, hub);
    g.AddControl(meters[4 + i]);
  }
}

// A reset's last step: while the hub knows no host name (or only "Unknown"), the plug's host's
// display name is broadcast.
inline void BroadcastHostName(ZeroHub& hub, IPlugBase& plug) {
  char name[kHostNameBufferSize] = {};
  hub.SendToAny(ZeroMsg::HostName, nullptr, name);
  if (name[0] == 0 || std::strstr("Unknown", name)) hub.Broadcast(ZeroMsg::HostName, HostDisplayName(plug.GetHostId()), nullptr);
}

inline constexpr int32_t kStateMarker = -8675309;
inline constexpr int kStateHeaderSize = 20;

// float64 decimal version, int32 1, no named-range pairs, the marker twice.
inline void AppendStateHeader(ByteBuffer& chunk, int decimalVersion) {
  chunk.PutValue(static_cast<double>(decimalVersion));
  chunk.PutValue(int32_t{1});
  chunk.PutValue(kStateMarker);
  chunk.PutValue(kStateMarker);
}

// The position after the header at `position` (named-range pairs, written by another build, read
// past up to the pair holding the marker); -1 when it is short or its version is 0.
inline int SkipStateHeader(const ByteBuffer& chunk, int position) {
  double version = 0.0;
  int pos = chunk.GetValue(version, position);
  if (pos < 0 || !(std::fabs(version) > 2.22045e-13)) return -1;
  pos += 4;  // reserved
  for (;;) {
    int32_t index = 0, range = 0;
    pos = chunk.GetValue(index, pos);
    pos = chunk.GetValue(range, pos);
    if (pos < 0) return -1;
    if (index == kStateMarker || range == kStateMarker) return pos;
  }
}

// A state compared through MatchesState arrives as whole float64 values: the state's bytes, the
// last value zero-padded when the length is not a multiple of 8 (the AAX chunk compare hands it
// so). True, with exactly `size` bytes in `data`, when values[first..count) hold a state of that
// many bytes that way: the count rounded up from the size, the padding zero.
inline bool StateFromValues(const double* values, int count, int first, int size, ByteBuffer& data) {
  if (!values || first < 0 || count <= first || size < 0) return false;
  const int64_t bytes = (int64_t{count} - first) * 8;
  if (bytes != (int64_t{size} + 7) / 8 * 8) return false;
  const auto* from = reinterpret_cast<const uint8_t*>(values + first);
  if (std::any_of(from + size, from + bytes, [](uint8_t b) { return b != 0; })) return false;
  return data.PutBytes(from, size);
}
