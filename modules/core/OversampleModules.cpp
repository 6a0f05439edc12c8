/*
 * Implements the two modules that open and close an oversampled section. The up-sampler reads
 * mode, factor and quality from its three parameters, then redesigns its FIR interpolators or IIR
 * cascade with processing paused. It also sets its latency and rate texts and flags a plug reset.
 * The down-sampler designs only when FollowOversampling hands it the up-sampler's settings.
 * ProcessUp reports count, mode and quality along with its samples, and ProcessDown filters only
 * when these match its own settings. Texts are formatted into fixed buffers and pushed to the
 * controls only when a changed flag is set.
 */
#include "modules/core/OversampleModules.h"

#include "controls/Quill_Switch.h"
#include "dsp/ResampleQuality.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ITextControl.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/ModulePanels.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Offsets 10..12, after the common block. Mode defaults to its maximum, 2 (Off), the rate to
// position 0 and quality to 1.
constexpr ModuleParamRow kUpSampleParams[] = {
    {kParamOversampleMode, {.name = "Oversample Mode", .type = kTypeInt, .defaultValue = 2.0, .min = 0.0, .max = 2.0}},
    {kParamOversampleRate, {.name = "Oversample Rate", .type = kTypeInt, .defaultValue = 0.0, .min = 0.0, .max = 3.0}},
    {kParamOversampleQuality, {.name = "Oversample Quality", .type = kTypeInt, .defaultValue = 1.0, .min = 0.0, .max = 1.0}},
};

// The IIR pair's measured delay in host samples, by quality and factor 2, 4, 8, 16; the
// up-sampler reports it for both.
constexpr int32_t kIirPairDelay[2][4] = {{7, 10, 11, 11}, {3, 4, 4, 4}};

// The panels' selectors and rate texts, relative to the panel origin.
struct SelectorPlace {
  // Parameter offset from firstParam that the switch is bound to.
  int32_t offset;
  int32_t resourceId;
  const char* path;
  // Frames in the image strip, one per switch position: 3 modes, 4 rate positions, 2 qualities.
  int32_t frames;
  // Horizontal offset from panelX; every selector shares the vertical offset kSelectorY.
  int32_t dx;
};
// Built in the order mode, rate, quality, which gives selectors_ indexes 0..2; LayoutPanel
// reorders them to match the panel rows, which run quality, mode, rate from left to right.
constexpr SelectorPlace kSelectors[] = {
    {kParamOversampleMode, 473, "resources/img/Oversample/Oversample_02-Switch2.png", 3, 301},
    {kParamOversampleRate, 474, "resources/img/Oversample/Oversample_03-Switch3.png", 4, 415},
    {kParamOversampleQuality, 472, "resources/img/Oversample/Oversample_01-Switch1.png", 2, 189},
};
constexpr int kSelectorY = 109;
// Same rectangles as rows 4..6 of panels::kUpSample, so creation and later layout put the texts in
// the same place.
constexpr PixelRect kUpTexts[] = {{154, 49, 254, 79}, {266, 49, 366, 79}, {379, 49, 479, 79}};
// The host rate text (texts_[0]) sits to the right of the oversampled one, so LayoutPanel lists
// them reversed to match kDownSample's rows.
constexpr PixelRect kDownTexts[] = {{380, 90, 480, 120}, {266, 90, 366, 120}};
constexpr int kRateTextSize = 17;

// The image is bound to firstParam, which is offset 0. It is appended to the module's control
// list, and the last element of that list is returned.
IControl* AddBackground(Quill_PlugModule& m, int resourceId, const char* path) {
  const int index = m.graphics->AddImageControl(m.firstParam, resourceId, path, m.panelX, m.panelY);
  m.controls.push_back(m.graphics->GetControl(index));
  return m.controls.back();
}

// The rate texts in a copy of the module's text style at size 17, each starting as given.
template <size_t N>
void AddTexts(Quill_PlugModule& m, const PixelRect (&places)[N], const char* const (&initial)[N],
              std::array<ITextControl*, N>& out) {
  // Without a module style the default style is used. Only the size is changed, and it is changed
  // on a local copy.
  TextStyle style = m.textStyle ? *m.textStyle : TextStyle{};
  style.size = kRateTextSize;
  for (size_t i = 0; i < N; ++i) {
    const PixelRect r = places[i];
    // Places are relative to the panel origin and are turned into absolute bounds here.
    out[i] = new ITextControl(m.plug, {m.panelX + r.left, m.panelY + r.top, m.panelX + r.right, m.panelY + r.bottom},
                              style, initial[i]);
    m.AddControl(out[i]);
  }
}

// Factors 2, 4, 8 and 16 have 1 to 4 trailing zero bits, giving indexes 0..3; for example 8 gives
// 3 - 1 = 2.
int FactorIndex(int factor) { return std::countr_zero(static_cast<unsigned>(factor)) - 1; }

// A quality value that ResampleQualityFromParam rejects falls back to Light.
ResampleQuality QualityOf(int value) { return ResampleQualityFromParam(value).value_or(ResampleQuality::Light); }

// Whether the settings make a real section: FIR or IIR with a factor of 2 or more.
bool Resamples(int mode, int factor) {
  // Mode Off, or a factor below 2, means no resampling; callers then force the factor to 1.
  return factor >= 2 && (mode == static_cast<int>(OversampleMode::Fir) || mode == static_cast<int>(OversampleMode::Iir));
}

void SetText(RateText& out, const char* text) {
  // strncpy leaves the buffer unterminated when it truncates, so the last byte is always set to
  // zero; texts longer than 24 characters are cut.
  std::strncpy(out.data(), text, out.size() - 1);
  out.back() = '\0';
}

// "<hz / 1000> kHz", with no allocation.
void SetKHz(RateText& out, double hz) {
  // The rate is truncated and then divided as an integer: 44100 Hz gives 44, 88200 Hz gives 88.
  const long long khz = static_cast<long long>(std::trunc(hz)) / 1000;
  // Digits may use every byte except the last 5, which keeps room for " kHz" and its terminator.
  // On failure the number is dropped and only " kHz" is written.
  auto [end, ec] = std::to_chars(out.data(), out.data() + out.size() - 5, khz);
  if (ec != std::errc()) end = out.data();
  std::memcpy(end, " kHz", 5);
}

// The thresholds sit just above the common rates. 44100 and 48000 give ">= 4x", 88200 gives ">=
// 2x", below 44000 gives "8x" and above 88200 gives "OFF".
const char* Recommendation(double rate) {
  if (rate < 44000.0) return "8x";
  if (rate < 48001.0) return ">= 4x";
  if (rate < 88201.0) return ">= 2x";
  return "OFF";
}

} // namespace

// Members start as Off, factor 1 and quality 1, so nothing is designed until HandleOwnParam reads
// the parameters.
void Quill_PlugModule_UpSample::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kUpSampleParams);
  mode_ = static_cast<int32_t>(OversampleMode::Off);
  factor_ = 1;
  quality_ = 1;
  // Without graphics no controls are made; texts_[0] then stays null and RefreshPanelTexts returns
  // early.
  if (graphics) {
    background_ = AddBackground(*this, 470, "resources/img/Oversample/Oversample_00a-Upsampler-BG.png");
    for (size_t i = 0; i < std::size(kSelectors); ++i) {
      const SelectorPlace& s = kSelectors[i];
      BitmapStrip* strip = graphics->LoadImageStrip(s.resourceId, s.path, s.frames, false);
      selectors_[i] = new Quill_Switch(plug, panelX + s.dx, panelY + kSelectorY, firstParam + s.offset, strip, true, false, 0);
      AddControl(selectors_[i]);
    }
    AddTexts(*this, kUpTexts, {"-", "-", ""}, texts_);
  }
  InitCommonBlock();
  // Mode and quality set as the user sets them with the switches at their maximum, so the host
  // hears of both, also where a switch shows that value already (a restore tells the host
  // nothing: its edits are muted); the module takes them itself, as it is in no chain yet.
  if (graphics)
    for (int offset : {kParamOversampleMode, kParamOversampleQuality}) {
      plug->SetParameterFromGUI(firstParam + offset, 1.0);
      graphics->ApplyPlugValueToParam(firstParam + offset, 1.0, true);
    }
  // Whatever offset is passed, one call reads all three parameters and redesigns with a reset
  // request.
  HandleOwnParam(kParamOversampleMode);
  // Clears the reset flag that the redesign above has just set.
  TakeResetRequest();  // the insertion propagates the rate itself
  EndInit();
  // UpdateFilters set textsChanged_, so the first texts reach the controls here.
  RefreshPanelTexts();
}

void Quill_PlugModule_UpSample::LayoutPanel() {
  // Rows: background, quality, mode, rate, then the three texts.
  IControl* const slots[] = {background_, selectors_[2], selectors_[0], selectors_[1], texts_[0], texts_[1], texts_[2]};
  LayoutPanelRows(*this, slots, panels::kUpSample);
}

void Quill_PlugModule_UpSample::RefreshPanelTexts() {
  // The exchange clears the flag even when there are no text controls, so a change is consumed in
  // either case.
  if (!textsChanged_.exchange(false, std::memory_order_relaxed) || !texts_[0]) return;
  texts_[0]->UpdateText(HostRateText());
  texts_[1]->UpdateText(OversampledRateText());
  texts_[2]->UpdateText(RecommendationText());
}

bool Quill_PlugModule_UpSample::HandleOwnParam(int offset) {
  // Any other offset is not one of the up-sampler's own parameters; false reports that.
  if (offset < kParamOversampleMode || offset > kParamOversampleQuality) return false;
  const PlugParam* m = Param(kParamOversampleMode);
  const PlugParam* r = Param(kParamOversampleRate);
  const PlugParam* q = Param(kParamOversampleQuality);
  // A missing parameter still counts as handled, but the current settings are left as they are.
  if (!m || !r || !q) return true;
  mode_ = static_cast<int32_t>(m->Value());
  // A rate position with no matching factor gives X1, which Resamples treats as no oversampling.
  factor_ = static_cast<int32_t>(OversampleFactorFromParam(static_cast<int>(r->Value())).value_or(OversampleFactor::X1));
  quality_ = static_cast<int32_t>(q->Value());
  UpdateFilters(true);
  return true;
}

void Quill_PlugModule_UpSample::UpdateFilters(bool requestReset) {
  // Processing is switched off around the redesign and restored to its previous state afterwards,
  // so ProcessUp returns without writing while the filters change.
  const bool wasEnabled = ProcessingEnabled();
  SetProcessingEnabled(false);
  {
    ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
    if (!Resamples(mode_, factor_)) {
      // Factor 1 makes OutputSampleRate equal the host rate and makes ProcessUp copy sample 0
      // through.
      factor_ = 1;
      latency = 0;
    } else if (mode_ == static_cast<int>(OversampleMode::Fir)) {
      const FirDesign design = FirUpDesign(QualityOf(quality_), static_cast<OversampleFactor>(factor_));
      firL_.Design(design);
      firR_.Design(design);
      // Latency is half the FIR length counted in host samples. For example, 64 taps at factor 4
      // give (64 / 4) / 2 = 8.
      latency = (firL_.Taps() / factor_) / 2;
    } else {
      const OversamplerDesign design =
          HalfbandCascadeDesign(QualityOf(quality_), static_cast<OversampleFactor>(factor_), true);
      iir_.Setup(design);
      // Taken from the measured table: row 0 for High quality, row 1 otherwise, with the column
      // from FactorIndex. For example, factor 4 at High gives 10.
      latency = kIirPairDelay[QualityOf(quality_) == ResampleQuality::High ? 0 : 1][FactorIndex(factor_)];
    }
  }
  // The texts are rebuilt on every design. The oversampled text is factor times the host rate, for
  // example 4 × 48000 shows "192 kHz".
  SetKHz(hostRateText_, sampleRate);
  if (mode_ == static_cast<int>(OversampleMode::Off)) SetText(oversampledRateText_, "Off");
  else SetKHz(oversampledRateText_, std::trunc(factor_ * sampleRate));
  SetText(recommendationText_, Recommendation(sampleRate));
  // Only the flag is set here; the controls receive the texts in RefreshPanelTexts.
  textsChanged_.store(true, std::memory_order_relaxed);
  if (requestReset) {
    // TakeResetRequest reads this flag, and DeferWork asks the plug for the reset.
    resetRequested_.store(true, std::memory_order_relaxed);
    if (plug) plug->DeferWork(DeferredKind::Reset);
  }
  SetProcessingEnabled(wasEnabled);
}

// Only inL[0] and inR[0] are read; outL and outR must have room for factor samples.
void Quill_PlugModule_UpSample::ProcessUp(double* inL, double* inR, double* outL, double* outR, int* count,
                                          int* mode, int* quality) {
  if (!ProcessingEnabled()) return;
  const int F = factor_;
  if (F == 1) {
    outL[0] = inL[0];
    outR[0] = inR[0];
  } else if (mode_ == static_cast<int>(OversampleMode::Iir)) {
    iir_.Upsample(inL[0], inR[0], outL, outR);
  } else {
    // Reaching this branch means FIR mode: each filter takes one host sample and then yields F
    // outputs through NextOutput.
    firL_.Process(inL[0]);
    firR_.Process(inR[0]);
    for (int i = 0; i < F; ++i) {
      outL[i] = firL_.NextOutput();
      outR[i] = firR_.NextOutput();
    }
  }
  *count = F;
  *mode = mode_;
  *quality = quality_;
}

// Every history is cleared, whichever mode is active, so switching modes later starts from
// silence.
void Quill_PlugModule_UpSample::Reset() {
  firL_.Reset();
  firR_.Reset();
  iir_.Reset();
}

void Quill_PlugModule_UpSample::SetSampleRate(double rate) {
  // An unchanged rate skips the redesign. A changed one redesigns without asking for a reset.
  if (rate == sampleRate) return;
  sampleRate = rate;
  UpdateFilters(false);
}

// Only the background and the two texts are created; no parameters are declared beyond what
// BeginInit sets up.
void Quill_PlugModule_DownSample::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  if (graphics) {
    background_ = AddBackground(*this, 471, "resources/img/Oversample/Oversample_00b-Downsampler-BG.png");
    AddTexts(*this, kDownTexts, {"-", "-"}, texts_);
  }
  settings_ = {};
  EndInit();
}

void Quill_PlugModule_DownSample::LayoutPanel() {
  // Rows: background, the oversampled rate's text, the host rate's.
  IControl* const slots[] = {background_, texts_[1], texts_[0]};
  LayoutPanelRows(*this, slots, panels::kDownSample);
}

void Quill_PlugModule_DownSample::RefreshPanelTexts() {
  if (!textsChanged_.exchange(false, std::memory_order_relaxed) || !texts_[0]) return;
  texts_[0]->UpdateText(HostRateText());
  texts_[1]->UpdateText(OversampledRateText());
}

// The host rate arrives with the settings, so sampleRate here is the host rate, not the
// oversampled one.
void Quill_PlugModule_DownSample::FollowOversampling(const OversampleSettings& settings) {
  settings_ = settings;
  sampleRate = settings.hostRate;
  latency = 0;
  if (!Resamples(settings_.mode, settings_.factor)) {
    // Factor 1 turns ProcessDown into a plain copy of sample 0.
    settings_.factor = 1;
  } else if (settings_.mode == static_cast<int>(OversampleMode::Fir)) {
    const FirDesign design = FirDownDesign(QualityOf(settings_.quality), static_cast<OversampleFactor>(settings_.factor));
    firL_.Design(design);
    firR_.Design(design);
    // One less than the interpolator's formula: 64 taps at factor 4 give 8 - 1 = 7.
    latency = (firL_.Taps() / settings_.factor) / 2 - 1;
  } else {
    // The IIR pair's delay is reported whole by the up-sampler.
    const OversamplerDesign design =
        HalfbandCascadeDesign(QualityOf(settings_.quality), static_cast<OversampleFactor>(settings_.factor), false);
    iir_.Setup(design);
  }
  // Histories are cleared after every change of settings, so no samples from the earlier design
  // remain.
  Reset();
  SetKHz(hostRateText_, sampleRate);
  // There is no "Off" case here: with factor 1 both texts show the host rate.
  SetKHz(oversampledRateText_, std::trunc(settings_.factor * sampleRate));
  textsChanged_.store(true, std::memory_order_relaxed);
}

void Quill_PlugModule_DownSample::ProcessDown(double* inL, double* inR, int* count, int* mode, int* quality,
                                              double* outL, double* outR) {
  if (!ProcessingEnabled()) return;
  const int F = settings_.factor;
  // Any mismatch with what the up-sampler reported passes sample 0 through with count 1. For
  // example, the up-sampler moving from 4x to 8x mid-block sends count 8 against factor 4.
  if (F == 1 || *count != F || *mode != settings_.mode || *quality != settings_.quality) {
    *outL = inL[0];
    *outR = inR[0];
    *count = 1;
    return;
  }
  if (settings_.mode == static_cast<int>(OversampleMode::Iir)) {
    iir_.Downsample(inL, inR, *outL, *outR);
  } else {
    // The F oversampled samples are pushed, and Output then gives one host-rate sample.
    firL_.Push(inL, F);
    firR_.Push(inR, F);
    *outL = firL_.Output();
    *outR = firR_.Output();
  }
  *count = 1;
}

void Quill_PlugModule_DownSample::Reset() {
  firL_.Reset();
  firR_.Reset();
  iir_.Reset();
}
