#pragma once
// A small LV2 host for the anchor plug-ins the products are measured beside: one lilv world for
// the process, instances with every port connected, control inputs set by symbol, stereo
// 32-bit blocks run as a host runs them.
#include <memory>
#include <string>

class Lv2Plugin {
public:
  // The plug-in at uri, instantiated at rate for blocks of up to maxBlock frames; null, with the
  // reason in error, when it is not installed or will not start.
  static std::unique_ptr<Lv2Plugin> Load(const std::string& uri, double rate, int maxBlock, std::string& error);
  ~Lv2Plugin();

  // A control input by its symbol, before or between runs; false when there is none.
  bool Set(const char* symbol, float value);
  void Activate();
  // One block through the first two audio inputs and outputs.
  void Run(const float* inL, const float* inR, float* outL, float* outR, int frames);

  struct Impl;

private:
  explicit Lv2Plugin(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
