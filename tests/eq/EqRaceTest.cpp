// Audio blocks against the editor: blocks automate bands and feed the plots while the editor
// draws them (run under ThreadSanitizer too), and the sample path never waits on the plug lock.
#include "EqEditorFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace eqtest {
namespace {

// Blocks of 64 samples under the plug lock, as the binding runs them, each starting with an
// automated band change, while the editor thread draws.
template <class T>
void BlocksWhileTheEditorDraws(const std::vector<std::pair<int, double>>& setup, int bandOffset, double lo, double hi) {
  EditorHost<T> host;
  for (auto [offset, value] : setup) host.Set(offset, value);
  {
    ScopedLock lock(host.plug.PlugLock());
    host.module->SetMeterView(true);
  }
  std::atomic<bool> done{false};
  std::thread audio([&] {
    const std::vector<double> in = Noise(64, 0.9);
    for (int block = 0; block < 300; ++block) {
      ScopedLock lock(host.plug.PlugLock());
      host.module->Param(bandOffset)->Set(block % 2 ? lo : hi);
      host.module->HandleParamChange(host.module->firstParam + bandOffset);
      for (double x : in) Step(*host.module, x, x);
    }
    done = true;
  });
  int draws = 0;
  while (!done || draws < 3) {
    host.editor->DrawAll();
    ++draws;
  }
  audio.join();
  // The last block's change reaches the plot at the next draw.
  host.editor->DrawAll();
  EXPECT_FALSE(host.module->CurvesStale());
}

TEST(EqRace, CobaltBlocksRunWhileTheEditorDrawsThePlot) {
  using CO = Quill_PlugModule_Co_EQ;
  BlocksWhileTheEditorDraws<CO>({{CO::kLowMidGain, 6.0}}, CO::kHighGain, -12.0, 12.0);
}

TEST(EqRace, SurgeBlocksRunWhileTheEditorDrawsThePlots) {
  using HLP = Quill_PlugModule_SurgeHLP;
  BlocksWhileTheEditorDraws<HLP>({{HLP::kLowAmount, -60.0}, {HLP::kHighFreq, 6000.0}, {HLP::kThreshold, -30.0}},
                                 HLP::kLowFreq, 80.0, 400.0);
}

// Another thread holds the plug lock while each module processes: a sample that waited for it
// would never finish. The holder lets go once processing is done, or after a generous guard
// so that a failing run still ends.
TEST(EqRace, ProcessingTakesNoPlugLock) {
  for (const char* name : {"Lucid EQ", "Cobalt EQ", "Lucid HLP", "Surge HLP"}) {
    LonePlug plug;
    std::unique_ptr<Quill_PlugModule> m(CreateModule(name));
    m->Init({.plug = &plug, .firstParam = kFirst});
    SetParam(*m, kFirstOwnParam, m->Param(kFirstOwnParam)->Value() + 1.0);
    std::promise<void> held, release;
    std::thread holder([&] {
      ScopedLock lock(plug.PlugLock());
      held.set_value();
      release.get_future().wait_for(std::chrono::seconds(60));
    });
    held.get_future().wait();
    auto work = std::async(std::launch::async, [&] {
      for (double x : Noise(4000, 0.8)) Step(*m, x, x);
    });
    const bool finished = work.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    release.set_value();
    holder.join();
    work.wait();
    EXPECT_TRUE(finished) << name;
  }
}

} // namespace
} // namespace eqtest
