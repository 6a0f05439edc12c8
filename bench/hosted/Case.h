#pragma once
// One side of a hosted pair: what is timed is a 512-sample stereo block of 32-bit floats at
// 48 kHz, read in turn from a program-like signal about a second long.
#include "PerSample.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr double kHostedRate = 48000.0;
constexpr int kSignalBlocks = 96;

// The signal as 32-bit channels.
struct Signal {
  Signal();
  std::vector<float> left, right;
};

class Case {
public:
  virtual ~Case() = default;
  // Once, before the first block.
  virtual void Prepare() {}
  virtual void Block(float* inL, float* inR, float* outL, float* outR) = 0;

  // The next block of the signal, continuing where the last left off.
  void Next(Signal& s) {
    const size_t at = static_cast<size_t>(position_) * kBenchBlock;
    Block(s.left.data() + at, s.right.data() + at, outL_.data(), outR_.data());
    position_ = (position_ + 1) % kSignalBlocks;
  }

private:
  int position_ = 0;
  std::vector<float> outL_ = std::vector<float>(kBenchBlock), outR_ = outL_;
};

// A side made on demand; null with the reason in error when it cannot run here.
using Maker = std::function<std::unique_ptr<Case>(std::string& error)>;

// A product through its binding, as a host runs it.
template <class Rig>
class Hosted : public Case {
public:
  template <class... Args>
  explicit Hosted(Args&&... args) : rig(std::forward<Args>(args)...) {}
  void Prepare() override { rig.Start(); }
  void Block(float* inL, float* inR, float* outL, float* outR) override {
    rig.Process(inL, inR, outL, outR, kBenchBlock);
  }
  Rig rig;
};

// A module parameter by its offset, in the parameter's own units.
struct Setting {
  int offset;
  double value;
};

// The two products live in their own sources: their headers do not mix.
// Braid holding one module (or none) at the strip's end, settings on it.
Maker BraidWith(const char* module, std::vector<Setting> settings = {});
// Braid with Up Sample at x4 in the FIR mode around modules; settings go to the first of them.
Maker BraidFirX4(std::vector<const char*> modules, std::vector<Setting> settings = {});
// Ostra holding module with settings, at the host rate or in its light FIR mode at x4.
Maker OstraWith(const char* module, bool firX4, std::vector<Setting> settings);
