// The block process, the oversampling set-up, the meter followers and the reset.
#include "products/ostra/Ostra.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/FFTWaveSwitcher.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/plug/BlockFloatMode.h"
#include "products/ostra/Quill_OstraSelector.h"

void Ostra::SetupMeterBallistics(bool clear) {
  SetupStripBallistics(this, followers_.data(), kFollowers, GetSampleRate(), clear);
}

void Ostra::SetupOversampling() {
  ScopedLock lock(PlugLock());
  path_.Setup(static_cast<int>(ParameterAt(kOversampleMode)->Value()),
              static_cast<int>(ParameterAt(kOversampleRate)->Value()));
  latencyPending_ = true;
}

void Ostra::ReportLatency() {
  const int moduleLatency = Module()->Latency();
  if (moduleLatency != lastModuleLatency_) latencyPending_ = true;
  if (!latencyPending_) return;
  lastModuleLatency_ = moduleLatency;
  const int total = path_.FilterDelay() + moduleLatency;
  ChangeLatency(total);
  if (GetLatency() == total) latencyPending_ = false;
}

void Ostra::ProcessBlock(double** inputs, double** outputs, int frames) {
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
  Quill_PlugModule& module = *Module();
  const bool passThrough = bypass_ || !module.ProcessingEnabled();
  const StripAnalyzerFeed analyzerFeed(*analyzer_);
  StripFollowerBank followers(followers_.data());

  // The module runs a run of samples at a time, as a chain runs its modules.
  constexpr int kRun = OstraOversampling::kMaxRun;
  static_assert(kRun <= StripFollowerBank::kMaxRun);
  double tapL[kRun], tapR[kRun];
  for (int start = 0; start < frames; start += kRun) {
    const int n = std::min(kRun, frames - start);
    if (passThrough) {
      // The module runs on a copy of the input; the output is the input.
      double ignoredL[kRun], ignoredR[kRun], pathBL[kRun], pathBR[kRun];
      std::copy_n(inL + start, n, tapL);
      std::copy_n(inR + start, n, tapR);
      module.ProcessValues(tapL, tapR, ignoredL, ignoredR, pathBL, pathBR, n);
      std::copy_n(inL + start, n, tapL);
      std::copy_n(inR + start, n, tapR);
      if (outL != inL) std::copy_n(inL + start, n, outL + start);
      if (outR != inR) std::copy_n(inR + start, n, outR + start);
    } else {
      path_.ProcessRun(module, inL + start, inR + start, tapL, tapR, outL + start, outR + start, n);
    }

    if (fadeActive_) {
      for (int k = 0; k < n && fadeActive_; ++k) {
        const double g = StripFadeStep(fadeActive_, fadeCounter_, fadeLength, rate);
        outL[start + k] *= g;
        outR[start + k] *= g;
      }
    }
    analyzerFeed.Feed(*analyzer_, tapL, tapR, outL + start, outR + start, n);
    followers.Feed(tapL, tapR, outL + start, outR + start, n);
  }
  followers.Store();
  FeedMeters();
}

void Ostra::FeedMeters() {
  if (GetGraphics()) HandOverStripMeters(followers_.data(), meters_.data(), rangeValues_.data());
}

void Ostra::Reset() {
  EditorThenPlugLock lock(*this);
  fadeActive_ = false;
  SetupMeterBallistics(true);
  path_.Reset();
  Module()->SetSampleRate(path_.ModuleRate(GetSampleRate()));
  analyzer_->ClearDisplays();
  analyzer_->SetSampleRate(GetSampleRate(), 15.0, 21000.0);
  HandleParamChange(kMeterView);
  ab_.StoreSide(ABCompare::kCurrentSide, -1);
  editor_->ApplyUserValueToParam(kLayout, ParameterAt(kLayout)->NormalizedValue());
  ReportLatency();

  BroadcastHostName(hub, *this);
}
