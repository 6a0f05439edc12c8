/*
 * Sets up analyzer tests with a stub host plug holding two parameters: History, 0 to 1000 s, and a
 * boolean Meter View. The plug logs each host edit call as a string and each handled change as an
 * index. SteppedClock puts in a test clock that reads its static now and takes it out when
 * destroyed, so only one should exist at a time. Sine gives sample values for test signals.
 */
#pragma once
// A plug with the analyzer panel's two parameters (history length, view), its headless editor,
// and a stepped clock for the double-click guard.
#include "DisplayFixture.h"
#include "framework/plug/ZeroObject.h"
#include "platform/os/Clock.h"
#include "tests/graphics/StubHostPlug.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace analyzertest {

// kParamCount sizes the plug, so a new parameter goes before it.
enum AnalyzerParam : int { kHistory, kView, kParamCount };

class AnalyzerPlug : public StubHostPlug {
public:
  AnalyzerPlug()
      : StubHostPlug({.params = kParamCount,
                      .channelIO = "2-2",
                      .presets = 1,
                      .effectName = "AnalyzerTest",
                      .makerName = "Quill-Audio",
                      .versionWord = 0x10000,
                      .uniqueId = MakeFourCC("QaTs"),
                      .makerId = MakeFourCC("Qnlb"),
                      .stateInChunks = true,
                      .format = kFormatVST3}) {
    static constexpr ParamRow kRows[] = {
        {.name = "History", .defaultValue = 3.0, .min = 0.0, .max = 1000.0, .step = 0.1, .label = "s"},
        {.name = "Meter View", .type = kTypeBool},
    };
    SetupParams(kRows);
  }
  // Log entries are exact strings, and std::to_string prints six decimals, for example "report 0
  // 3.000000".
  void BeginParamEdit(int i) override { host.push_back("begin " + std::to_string(i)); }
  void EndParamEdit(int i) override { host.push_back("end " + std::to_string(i)); }
  void ReportParamValue(int i, double v) override { host.push_back("report " + std::to_string(i) + " " + std::to_string(v)); }
  void HandleParamChange(int i) override { changes.push_back(i); }

  std::vector<std::string> host;
  std::vector<int> changes;
};

using AnalyzerEditor = displaytest::EditorWith<AnalyzerPlug>;

// A hand-stepped millisecond clock for the test's length.
struct SteppedClock {
  // Static, so the capture-free lambda can read it. Tests step time by assigning now.
  static inline uint64_t now = 0;
  SteppedClock(uint64_t start) {
    now = start;
    os::SetClockForTesting([] { return now; });
  }
  ~SteppedClock() { os::SetClockForTesting(nullptr); }
};

// amplitude sin(2 pi cycles j / n).
inline double Sine(double amplitude, double cycles, int j, int n) {
  // With cycles 1, j = n/4 gives the full amplitude.
  return amplitude * std::sin(2.0 * std::numbers::pi * cycles * j / n);
}

} // namespace analyzertest
