#pragma once
// What both strips share around their processing: the fourteen meter followers (roles,
// ballistics, the update over a run of samples, the hand-over to the meters), the host name a
// reset broadcasts, the 20-byte head of their state chunks and how a compared state arrives.
#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeter.h"
#include "controls/IMeterBar.h"
#include "controls/IMeterRange.h"
#include "controls/Relaxed.h"
#include "dsp/CpuFeatures.h"
#include "dsp/VU_Envelope.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/ZeroObject.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
#if defined(__x86_64__)
namespace stripquads {

#define STRIP_QUADS __attribute__((target("avx2")))

inline bool Available() { return CpuHasAvx2(); }

// An output pair in the low lanes, the input pair of the same role in the high ones.
STRIP_QUADS inline __m256d Quad(__m128d out, __m128d in) {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(out), in, 1);
}
STRIP_QUADS inline void Split(__m256d q, __m128d& out, __m128d& in) {
  out = _mm256_castpd256_pd128(q);
  in = _mm256_extractf128_pd(q, 1);
}

// A role's output and input pairs in four lanes, powers and weights of their coefficient.
struct Chain {
  __m256d state, c[5], w[4];
};
STRIP_QUADS inline void Load(Chain& chain, __m128d out, __m128d in, const __m128d* outPowers, const __m128d* inPowers,
                             const __m128d* outWeights, const __m128d* inWeights) {
  chain.state = Quad(out, in);
  for (int d = 0; d <= 4; ++d) chain.c[d] = Quad(outPowers[d], inPowers[d]);
  for (int d = 0; d < 4; ++d) chain.w[d] = Quad(outWeights[d], inWeights[d]);
}

// VU_EnvelopePair::InstantFour lane for lane.
STRIP_QUADS inline void InstantFour(Chain& f, const __m256d* a) {
  const __m256d s3 = _mm256_mul_pd(f.w[0], a[3]);
  const __m256d s2 = _mm256_add_pd(s3, _mm256_mul_pd(f.w[1], a[2]));
  const __m256d s1 = _mm256_add_pd(s2, _mm256_mul_pd(f.w[2], a[1]));
  const __m256d tail = _mm256_add_pd(s1, _mm256_mul_pd(f.w[3], a[0]));
  const __m256d fromJump = _mm256_max_pd(_mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(f.c[3], a[0]), s1),
                                                       _mm256_add_pd(_mm256_mul_pd(f.c[2], a[1]), s2)),
                                         _mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(f.c[1], a[2]), s3), a[3]));
  f.state = _mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(f.state, f.c[4]), tail), fromJump);
}

// VU_EnvelopePair::MeanSquareFour lane for lane.
STRIP_QUADS inline void MeanSquareFour(Chain& f, const __m256d* x) {
  __m256d tail = _mm256_mul_pd(f.w[0], _mm256_mul_pd(x[3], x[3]));
  for (int k = 0; k < 3; ++k) tail = _mm256_add_pd(tail, _mm256_mul_pd(f.w[3 - k], _mm256_mul_pd(x[k], x[k])));
  f.state = _mm256_add_pd(_mm256_mul_pd(f.state, f.c[4]), tail);
}

// The peak, hold and mean-square roles, output and input side by side, over `count` samples
// (a multiple of four) of rectified outputs and inputs in closed form.
STRIP_QUADS inline void InstantAndMeanSquareRuns(VU_EnvelopePair& outPeak, VU_EnvelopePair& inPeak,
                                                 VU_EnvelopePair& outHold, VU_EnvelopePair& inHold,
                                                 VU_EnvelopePair& outRms, VU_EnvelopePair& inRms,
                                                 const __m128d* outA, const __m128d* inA, int count) {
  Chain peak, hold, rms;
  Load(peak, outPeak.LevelLanes(), inPeak.LevelLanes(), outPeak.ReleasePowers(), inPeak.ReleasePowers(),
       outPeak.ReleaseWeights(), inPeak.ReleaseWeights());
  Load(hold, outHold.LevelLanes(), inHold.LevelLanes(), outHold.ReleasePowers(), inHold.ReleasePowers(),
       outHold.ReleaseWeights(), inHold.ReleaseWeights());
  Load(rms, outRms.MeanSquareLanes(), inRms.MeanSquareLanes(), outRms.AveragingPowers(), inRms.AveragingPowers(),
       outRms.AveragingWeights(), inRms.AveragingWeights());
  for (int k = 0; k < count; k += 4) {
    const __m256d a[4] = {Quad(outA[k], inA[k]), Quad(outA[k + 1], inA[k + 1]), Quad(outA[k + 2], inA[k + 2]),
                          Quad(outA[k + 3], inA[k + 3])};
    InstantFour(peak, a);
    InstantFour(hold, a);
    MeanSquareFour(rms, a);
  }
  Split(peak.state, outPeak.LevelLanes(), inPeak.LevelLanes());
  Split(hold.state, outHold.LevelLanes(), inHold.LevelLanes());
  Split(rms.state, outRms.MeanSquareLanes(), inRms.MeanSquareLanes());
}

#undef STRIP_QUADS

}  // namespace stripquads
#endif

class StripFollowerBank {
public:
  static constexpr int kMaxRun = 32;

  // Four-lane steps where the processor has them, unless `fourLanes` says otherwise.
  explicit StripFollowerBank(VU_Envelope* f, bool fourLanes = FourLanesAvailable())
      : peaks_{VU_EnvelopePair(f[kOutPeakL], f[kOutPeakR]), VU_EnvelopePair(f[kOutBarL], f[kOutBarR]),
               VU_EnvelopePair(f[kOutHoldL], f[kOutHoldR]), VU_EnvelopePair(f[kInPeakL], f[kInPeakR]),
               VU_EnvelopePair(f[kInHoldL], f[kInHoldR])},
        rms_{VU_EnvelopePair(f[kOutRmsL], f[kOutRmsR]), VU_EnvelopePair(f[kInRmsL], f[kInRmsR])},
        quads_(fourLanes && FourLanesAvailable()) {}

  static bool FourLanesAvailable() {
#if defined(__x86_64__)
    return stripquads::Available();
#else
    return false;
#endif
  }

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
    bool closed[kPeakPairs], silent[kPeakPairs], small[2];
    for (int p = 0; p < kPeakPairs; ++p) {
      closed[p] = peaks_[p].Instant() && peaks_[p].StaysAboveFloorLong();
      silent[p] = finite && peaks_[p].StaysSilent(peak[kTapOf[p]]);
    }
    // Squares of up to 1e150 and their sums stay finite.
    for (int t = 0; t < 2; ++t) small[t] = finite && _mm_movemask_pd(_mm_cmple_pd(peak[t], _mm_set1_pd(1e150))) == 3;
    bool quads = false;
#if defined(__x86_64__)
    // With four lanes, output and input go side by side (the same arithmetic, lane for lane).
    quads = quads_ && closed[kOutPeak] && closed[kInPeak] && closed[kOutHold] && closed[kInHold] && small[0] &&
            small[1];
    if (quads)
      stripquads::InstantAndMeanSquareRuns(peaks_[kOutPeak], peaks_[kInPeak], peaks_[kOutHold], peaks_[kInHold],
                                           rms_[0], rms_[1], a[0], a[1], grouped);
#endif
    for (int k = 0; k < grouped; k += 4) {
      if (!quads)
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
      const int four = small[t] ? n & ~3 : 0;
      if (!quads)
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
  bool quads_;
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
