#pragma once
// What both strips share around their processing: the fourteen meter followers (roles,
// ballistics, the update over a run of samples, the hand-over to the meters), the host name a reset
// broadcasts, and the 20-byte head of their state chunks.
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

// The fourteen followers over a block, the two channels of a role side by side: loaded once,
// fed run by run, put back by Store. Four samples at a time go in closed form where the laws
// allow it (finite inputs; a level that cannot fall under the floor; for a follower whose attack
// takes time, no input above what its level can have released to); the rest step sample by sample.
class StripFollowerBank {
public:
  static constexpr int kMaxRun = 32;

  explicit StripFollowerBank(VU_Envelope* f)
      : peaks_{VU_EnvelopePair(f[kOutPeakL], f[kOutPeakR]), VU_EnvelopePair(f[kOutBarL], f[kOutBarR]),
               VU_EnvelopePair(f[kOutHoldL], f[kOutHoldR]), VU_EnvelopePair(f[kInPeakL], f[kInPeakR]),
               VU_EnvelopePair(f[kInHoldL], f[kInHoldR])},
        rms_{VU_EnvelopePair(f[kOutRmsL], f[kOutRmsR]), VU_EnvelopePair(f[kInRmsL], f[kInRmsR])} {}

  // A run of up to kMaxRun samples of the four taps.
  void Feed(const double* inL, const double* inR, const double* outL, const double* outR, int n) {
    __m128d x[2][kMaxRun], a[2][kMaxRun];  // [output, input] signed and rectified pairs
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d sum = _mm_setzero_pd(), peak[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
    for (int k = 0; k < n; ++k) {
      x[0][k] = _mm_set_pd(outR[k], outL[k]);
      x[1][k] = _mm_set_pd(inR[k], inL[k]);
      for (int t = 0; t < 2; ++t) {
        a[t][k] = _mm_andnot_pd(sign, x[t][k]);
        sum = _mm_add_pd(sum, a[t][k]);
        peak[t] = _mm_max_pd(peak[t], a[t][k]);
      }
    }
    // Not a number or infinity anywhere: every step as the laws take it.
    const bool finite = _mm_movemask_pd(_mm_cmple_pd(sum, _mm_set1_pd(1.7976931348623157e308))) == 3;
    const int grouped = finite ? n & ~3 : 0;
    // An instant follower whose level cannot reach the floor in the run takes every group in
    // closed form; one at 0 with every input under the floor stays there.
    bool closed[kPeakPairs], silent[kPeakPairs];
    for (int p = 0; p < kPeakPairs; ++p) {
      closed[p] = peaks_[p].Instant() && peaks_[p].StaysAboveFloorLong();
      silent[p] = finite && peaks_[p].StaysSilent(peak[kTapOf[p]]);
    }
    for (int k = 0; k < grouped; k += 4) {
      for (int p : {kOutPeak, kOutHold, kInPeak, kInHold})
        if (closed[p]) peaks_[p].InstantFour(a[kTapOf[p]] + k);
      if (!silent[kOutBar]) StepFour(peaks_[kOutBar], x[0] + k, a[0] + k);
    }
    for (int p = 0; p < kPeakPairs; ++p) {
      VU_EnvelopePair& pair = peaks_[p];
      if (!silent[p]) {
        const int from = closed[p] || p == kOutBar ? grouped : 0;
        for (int k = from; k < n; ++k) pair.Process(x[kTapOf[p]][k]);
      }
      if (n > 0) pair.SetLastInput(x[kTapOf[p]][n - 1]);
    }
    for (int t = 0; t < 2; ++t) {
      // Squares of up to 1e150 and their sums stay finite.
      const bool small = finite && _mm_movemask_pd(_mm_cmple_pd(peak[t], _mm_set1_pd(1e150))) == 3;
      const int four = small ? n & ~3 : 0;
      for (int k = 0; k < four; k += 4) rms_[t].MeanSquareFour(x[t] + k);
      for (int k = four; k < n; ++k) rms_[t].ProcessMeanSquare(x[t][k]);
    }
  }
  void Store() {
    for (VU_EnvelopePair& p : peaks_) p.Store();
    for (VU_EnvelopePair& p : rms_) p.Store();
  }

private:
  enum PeakPair : int { kOutPeak, kOutBar, kOutHold, kInPeak, kInHold, kPeakPairs };
  static constexpr int kTapOf[kPeakPairs] = {0, 0, 0, 1, 1};

  // Four samples of a follower whose attack takes time: in closed form while no input can lie
  // above its level.
  static void StepFour(VU_EnvelopePair& pair, const __m128d* x, const __m128d* a) {
    const __m128d most = _mm_max_pd(_mm_max_pd(a[0], a[1]), _mm_max_pd(a[2], a[3]));
    if (pair.StaysAboveFloor(4) && _mm_movemask_pd(_mm_cmple_pd(most, pair.ReleaseBound(4))) == 3)
      return pair.ReleaseFour(a);
    for (int k = 0; k < 4; ++k) pair.Process(x[k]);
  }

  VU_EnvelopePair peaks_[kPeakPairs];
  VU_EnvelopePair rms_[2];
};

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

// What the analyzer takes this block, read once before the samples: nothing while the editor is
// closed or the analyzer hidden.
struct StripAnalyzerFeed {
  explicit StripAnalyzerFeed(const FFTWaveSwitcher& a)
      : on(!a.hidden && a.editorOpen), spectrum(a.displayOn && a.spectrumMode), inputWave(a.inputWaveOn),
        outputWave(a.outputWaveOn) {}
  // A run of n samples: the spectrum takes the output's mid, the wave views the louder channel.
  void Feed(FFTWaveSwitcher& a, const double* inL, const double* inR, const double* outL, const double* outR,
            int n) const {
    if (!on) return;
    for (int k = 0; k < n; ++k) {
      if (spectrum) a.engine->Feed((outL[k] + outR[k]) * 0.5);
      if (inputWave) a.inputView->ApplyPlugValue(std::max(std::abs(inL[k]), std::abs(inR[k])));
      if (outputWave) a.outputView->ApplyPlugValue(std::max(std::abs(outL[k]), std::abs(outR[k])));
    }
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
