// The block process, the meter followers and the reset before processing.
#include "products/braid/Braid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeter.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/plug/BlockFloatMode.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "products/shared/StripMeters.h"

namespace {

// The followers are the strip's fourteen, in the shared order.
static_assert(int{Braid::kOutPeakL} == int{kOutPeakL} && int{Braid::kInHoldR} == int{kInHoldR} &&
              int{Braid::kFollowers} == int{kStripFollowers});

} // namespace

void Braid::SetupMeterBallistics(bool clear) {
  SetupStripBallistics(this, followers_.data(), kFollowers, GetSampleRate(), clear);
}

void Braid::ReportLatency() {
  if (chain_->TotalLatency() != reportedLatency_) latencyChanged_ = true;
  if (!latencyChanged_) return;
  reportedLatency_ = chain_->TotalLatency();
  ChangeLatency(reportedLatency_);
  if (GetLatency() == reportedLatency_) latencyChanged_ = false;
}

void Braid::ProcessBlock(double** inputs, double** outputs, int frames) {
  BlockFloatMode mode;
  // A new latency resizes the delay line and asks the host to restart: never inside a host's
  // audio call, where the editor's tick or the next reset reports it instead.
  if (!InAudioBlock()) ReportLatency();
  const double* inL = inputs[0];
  const double* inR = inputs[1];
  double* outL = outputs[0];
  double* outR = outputs[1];
  const double rate = GetSampleRate();
  double fadeLength = rate * fadeSeconds_;
  const StripAnalyzerFeed analyzerFeed(*analyzer_);
  StripFollowerBank followers(followers_.data());

  // The chain runs a run of samples at a time; the inputs of a run are read before any of its
  // outputs is written, since a host may hand one buffer as both. The settings are read once:
  // the outputs written in the loops could otherwise be them.
  constexpr int kRun = Quill_PlugModSelector::kChunk;
  static_assert(kRun <= StripFollowerBank::kMaxRun);
  const bool bypass = bypass_;
  const double inGain = inGain_, outGain = outGain_;
  double chainInL[kRun], chainInR[kRun], chainOutL[kRun], chainOutR[kRun];
  MeterTaps taps[kRun];
  for (int start = 0; start < frames; start += kRun) {
    const int n = std::min(kRun, frames - start);
    double* const yL = outL + start;
    double* const yR = outR + start;
    // Bypassed, the chain still runs, on the unscaled input.
    if (bypass) {
      std::copy_n(inL + start, n, chainInL);
      std::copy_n(inR + start, n, chainInR);
    } else {
      for (int k = 0; k < n; ++k) {
        chainInL[k] = inL[start + k] * inGain;
        chainInR[k] = inR[start + k] * inGain;
      }
    }
    chain_->ProcessBlock(chainInL, chainInR, chainOutL, chainOutR, n, tapsFromModule_ ? taps : nullptr);

    if (bypass) {
      std::copy_n(chainInL, n, yL);
      std::copy_n(chainInR, n, yR);
    } else {
      for (int k = 0; k < n; ++k) {
        yL[k] = chainOutL[k] * outGain;
        yR[k] = chainOutR[k] * outGain;
      }
    }
    for (int k = 0; k < n && fadeActive_; ++k) {
      const double g = StripFadeStep(fadeActive_, fadeCounter_, fadeLength, rate);
      yL[k] *= g;
      yR[k] *= g;
    }

    const double *tapInL = chainInL, *tapInR = chainInR, *tapOutL = outL + start, *tapOutR = outR + start;
    if (tapsFromModule_) {
      for (int k = 0; k < n; ++k) {
        chainInL[k] = taps[k].inL;
        chainInR[k] = taps[k].inR;
        chainOutL[k] = taps[k].outL;
        chainOutR[k] = taps[k].outR;
      }
      tapOutL = chainOutL;
      tapOutR = chainOutR;
    }
    analyzerFeed.Feed(*analyzer_, tapInL, tapInR, tapOutL, tapOutR, n);
    followers.Feed(tapInL, tapInR, tapOutL, tapOutR, n);
  }
  followers.Store();
  FeedMeters();
}

void Braid::FeedMeters() {
  if (GetGraphics()) HandOverStripMeters(followers_.data(), meters_.data(), rangeValues_.data());
}

void Braid::Reset() {
  EditorThenPlugLock lock(*this);
  fadeActive_ = false;
  SetupMeterBallistics(true);
  chain_->SetSampleRate(GetSampleRate());
  analyzer_->ClearDisplays();
  analyzer_->SetSampleRate(GetSampleRate(), 15.0, 21000.0);
  HandleParamChange(kMeterView);
  ab_.StoreSide(ABCompare::kCurrentSide, -1);
  editor_->ApplyUserValueToParam(kLayout, ParameterAt(kLayout)->NormalizedValue());
  ReportLatency();

  BroadcastHostName(hub, *this);
}
