#pragma once
#include "dsp/VU_Envelope.h"
#include "modules/core/Quill_PlugModule.h"

#include <array>
#include <atomic>

class HLineControl;
class IMeterWIDE;
class IVUFireDisplay;
class rHx2;

// The share of the way from "Initial Clip" to "End Clip" the threshold has travelled:
// |(initial - threshold) / (initial - end)| limited to 0..1; 0 when that is not a number
// (equal clips at the threshold), 1 for equal clips elsewhere.
double ThresholdTravel(double initialClip, double endClip, double threshold);

// The peak clipper with a moving threshold: it starts at "Initial Clip", slides toward "End
// Clip" with the attack while the signal is clipped and back with the release while it is not,
// and takes a new value only between peaks. "Shape" is the share of the excess removed,
// "Harmonic" an offset before the clipper (with a DC blocker after it), "Lock" holds the
// threshold and its envelope at "Initial Clip". Its dry part carries its input gain and offset.
// It keeps its fire display's settings as its own state bytes.
class Quill_PlugModule_Peakform final : public ModuleClassBase<Quill_PlugModule_Peakform> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Peakform;
  enum Offset : int32_t {
    kInitialClip = 10,
    kEndClip = 11,
    kAttack = 12,
    kRelease = 13,
    kShape = 14,
    kHarmonic = 15,
    kInputGain = 16,
    kOutputGain = 17,
    kLock = 18,
  };
  static constexpr double kOutputLimit = 3.0;
  // The fire display is fed once per this many seconds of samples.
  static constexpr double kFirePeriod = 0.0075;


  // Parameters, panel, common block, rate 44100, the lock state; the threshold and the clip
  // envelope start at "Initial Clip".
  void Init(const ModuleSetup& setup) override;
  // Offsets 10..18. "Attack" and "Release" re-time the clip envelope only while unlocked; the
  // lock turning off applies them. "Lock" turning on puts the threshold at "Initial Clip". The
  // panel's lock greying waits for the editor (RefreshPanelTexts).
  bool HandleOwnParam(int offset);
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double* bL, double* bR) override;
  // Clears the excess history and asks for the lock state again.
  void Reset() override;
  void SetSampleRate(double rate) override;
  void SetDbScale(double dB) override;
  void SetHistory(double seconds, int paramIndex) override;
  // Lines and histories hide with the flag (or no display area); the fire display follows the
  // lock alone.
  void SetMeterView(bool flag) override;
  void LayoutPanel() override;
  // Editor thread: a lock change recorded by a handler reaches the panel.
  void RefreshPanelTexts() override;
  // The marker -90125.0, then the fire display's 28-byte settings block (the panel's settings,
  // or the module's defaults without a panel).
  void WriteOwnState(ByteBuffer& chunk) override;
  // The settings block at position into the fire display: the position after it, or -1 when
  // it does not fit, changing nothing.
  int ReadOwnState(const ByteBuffer& chunk, int position) override;
  // Greys "End Clip", "Attack" and "Release", shows the lock overlay's second frame, hides the
  // fire display and locks the "End Clip" line while locked; the reverse while not.
  void UpdateLockState();

  double Threshold() const { return threshold_; }
  double ClipLevel() const { return clipEnvelope_.Level(); }
  double InitialClip() const { return initialClip_; }
  double EndClip() const { return endClip_; }
  double DcCoefficient() const { return dcCoefficient_; }
  bool Locked() const { return locked_.load(std::memory_order_relaxed); }
  const VU_Envelope& ClipEnvelope() const { return clipEnvelope_; }
  IVUFireDisplay* FireDisplay() const { return fire_; }
  HLineControl* ThresholdLines() const { return lines_; }
  IControl* LockOverlay() const { return overlay_; }

private:
  // Attack and release from their parameters into the clip envelope.
  void TimeClipEnvelope();
  // Sets up a fire display as this module shows it.
  static void StyleFireDisplay(IVUFireDisplay& fire);
  void FeedDisplays(double p);
  void FeedSilence();

  double initialClip_ = 1.0;
  double endClip_ = 1.0;
  double threshold_ = 1.0;
  std::atomic<bool> locked_{false};
  std::atomic<bool> lockChanged_{false};
  double attackMs_ = 100.0;
  double releaseMs_ = 250.0;
  double shape_ = 1.0;
  double offset_ = 0.0;
  double inputGain_ = 1.0;
  double outputGain_ = 1.0;
  VU_Envelope clipEnvelope_;    // its level is the threshold's target
  VU_Envelope excessEnvelope_;  // the clipped amount
  VU_Envelope inputEnvelope_;   // the input peak
  double dcCoefficient_ = 1.0 - 49.0 / 44100.0;
  struct DcBlocker {
    double x1 = 0.0, y1 = 0.0;
  };
  std::array<DcBlocker, 2> blockers_{};
  int32_t fireCounter_ = 0;
  int32_t firePeriod_ = 330;

  IControl* background_ = nullptr;
  IControl* overlay_ = nullptr;
  std::array<IMeterWIDE*, 2> meters_{};
  std::array<IControl*, 9> knobs_{};  // offsets 10..17, then the Lock switch
  std::array<rHx2*, 2> histories_{};  // threshold, excess
  HLineControl* lines_ = nullptr;
  IVUFireDisplay* fire_ = nullptr;
};
