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

  constexpr int kRun = StripFollowerBank::kMaxRun;
  double tapInL[kRun], tapInR[kRun];
  for (int start = 0; start < frames; start += kRun) {
    const int n = std::min(kRun, frames - start);
    for (int k = 0; k < n; ++k) {
      const int i = start + k;
      // Both inputs are read before an output is written: a host may hand one buffer as both.
      StereoSample in{inL[i], inR[i]}, out;
      if (passThrough) {
        StereoSample x = in, ignored;
        module.ProcessSample(&x.l, &x.r, &ignored.l, &ignored.r, nullptr, nullptr);
        out = in;
      } else {
        out = path_.Process(module, in);  // `in` becomes the gained input
      }

      if (fadeActive_) {
        const double g = StripFadeStep(fadeActive_, fadeCounter_, fadeLength, rate);
        out.l *= g;
        out.r *= g;
      }
      outL[i] = out.l;
      outR[i] = out.r;
      tapInL[k] = in.l;
      tapInR[k] = in.r;
    }
    analyzerFeed.Feed(*analyzer_, tapInL, tapInR, outL + start, outR + start, n);
    followers.Feed(tapInL, tapInR, outL + start, outR + start, n);
  }
  followers.Store();
  FeedMeters();
}

void Ostra::FeedMeters() {
  if (GetGraphics()) HandOverStripMeters(followers_.data(), meters_.data(), rangeValues_.data());
}

void Ostra::Reset() {
  ScopedLock paint(GraphicsLock());
  ScopedLock lock(PlugLock());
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
