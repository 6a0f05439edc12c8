#pragma once
#include "modules/core/Quill_PlugModule.h"

// The up- and down-sampler before their resamplers arrive: one value in, one value out, and the
// host rate on both sides. The chain runs them through ProcessUp and ProcessDown only.
class Quill_PlugModule_UpSample final : public ModuleClassBase<Quill_PlugModule_UpSample> {
public:
  static constexpr ModuleClass kClass = ModuleClass::UpSample;
  Quill_PlugModule_UpSample() { sampleRate = 44100.0; }
  void Init(const ModuleSetup& setup) override { InitBlockOnly(setup); }
  void ProcessSample(double*, double*, double*, double*, double*, double*) override {}
  void ProcessUp(double* inL, double* inR, double* outL, double* outR, int* count, int*, int*) override {
    outL[0] = inL[0];
    outR[0] = inR[0];
    *count = 1;
  }
};

class Quill_PlugModule_DownSample final : public ModuleClassBase<Quill_PlugModule_DownSample> {
public:
  static constexpr ModuleClass kClass = ModuleClass::DownSample;
  Quill_PlugModule_DownSample() { sampleRate = 0.0; }
  void Init(const ModuleSetup& setup) override { InitBlockOnly(setup); }
  void ProcessSample(double*, double*, double*, double*, double*, double*) override {}
  void ProcessDown(double* inL, double* inR, int* count, int*, int*, double* outL, double* outR) override {
    outL[0] = inL[0];
    outR[0] = inR[0];
    *count = 1;
  }
};
