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

constexpr double kTiny = 2.22045e-15;

// The followers are the strip's fourteen, in the shared order.
static_assert(Braid::kOutPeakL == kOutPeakL && Braid::kInHoldR == kInHoldR && Braid::kFollowers == kStripFollowers);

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
  const bool feedAnalyzer = !analyzer_->hidden;
  const bool spectrum = analyzer_->displayOn && analyzer_->spectrumMode;
  const bool inputWave = analyzer_->inputWaveOn, outputWave = analyzer_->outputWaveOn;
  VU_Envelope* f = followers_.data();

  for (int i = 0; i < frames; ++i) {
    // Both inputs are read before an output is written: a host may hand one buffer as both.
    const double xL = inL[i], xR = inR[i];
    double tapInL, tapInR, yL = 0.0, yR = 0.0;
    if (bypass_) {
      tapInL = xL;
      tapInR = xR;
      chain_->ProcessChain(&tapInL, &tapInR, &yL, &yR);
      yL = xL;
      yR = xR;
    } else {
      tapInL = xL * inGain_;
      tapInR = xR * inGain_;
      chain_->ProcessChain(&tapInL, &tapInR, &yL, &yR);
      yL *= outGain_;
      yR *= outGain_;
    }

    if (fadeActive_) {
      fadeLength = std::clamp(fadeLength, 1.0, rate);
      const double last = std::trunc(fadeLength);
      fadeCounter_ = static_cast<int32_t>(std::clamp(static_cast<double>(fadeCounter_), 0.0, last + 100.0));
      const double g = std::clamp((fadeCounter_ + 1) / (fadeLength + kTiny), 0.0, 1.0);
      yL *= g;
      yR *= g;
      if (++fadeCounter_ > last) {
        fadeActive_ = false;
        fadeCounter_ = 0;
      }
    }
    outL[i] = yL;
    outR[i] = yR;

    double tapOutL = yL, tapOutR = yR;
    if (tapsFromModule_) chain_->GetMeterTaps(&tapInL, &tapInR, &tapOutL, &tapOutR);

    if (feedAnalyzer) {
      if (spectrum) analyzer_->engine->Feed((tapOutL + tapOutR) * 0.5);
      if (inputWave) analyzer_->inputView->ApplyPlugValue(std::max(std::abs(tapInL), std::abs(tapInR)));
      if (outputWave) analyzer_->outputView->ApplyPlugValue(std::max(std::abs(tapOutL), std::abs(tapOutR)));
    }

    FeedStripFollowers(f, tapInL, tapInR, tapOutL, tapOutR);
  }
  FeedMeters();
}

void Braid::FeedMeters() {
  if (GetGraphics()) HandOverStripMeters(followers_.data(), meters_.data(), rangeValues_.data());
}

void Braid::Reset() {
  ScopedLock paint(GraphicsLock());
  ScopedLock lock(PlugLock());
  fadeActive_ = false;
  SetupMeterBallistics(true);
  chain_->SetSampleRate(GetSampleRate());
  analyzer_->SetSampleRate(GetSampleRate(), 15.0, 21000.0);
  HandleParamChange(kMeterView);
  ab_.StoreSide(ABCompare::kCurrentSide, -1);
  editor_->ApplyUserValueToParam(kLayout, ParameterAt(kLayout)->NormalizedValue());
  ReportLatency();

  BroadcastHostName(hub, *this);
}
