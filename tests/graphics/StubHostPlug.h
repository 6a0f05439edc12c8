#pragma once
// A plug whose host calls do nothing; the editor tests' plugs override what they record.
#include "framework/plug/IPlugBase.h"

class StubHostPlug : public IPlugBase {
public:
  using IPlugBase::IPlugBase;
  void BeginParamEdit(int) override {}
  void EndParamEdit(int) override {}
  void ReportParamValue(int, double) override {}
  void ReportPresetChange() override {}
  int HostSamplePosition() override { return 0; }
  double HostTempo() override { return 120.0; }
  void HostTimeSignature(int* n, int* d) override { *n = 4; *d = 4; }
  void HostTransport(TransportInfo*) override {}
  void ResizeEditor(int, int) override {}
  bool SendMidiMessage(const MidiMessage&) override { return false; }
};
