// The seven preamps inserted by name in the test plug's chain at 48 kHz: level, distortion,
// silence, no allocation in blocks, and the editor racing the audio thread.
#include "modules/ChainFixture.h"
#include "modules/preamps/PreampModules.h"
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

namespace modulestest {
namespace {

constexpr const char* kNames[] = {"Heron Pre", "Ember Pre", "KilnPre",  "Plover Pre",
                                  "Tern Pre",  "Finch Pre", "Lark Pre"};
constexpr double kRate = 48000.0;
constexpr double kLevel = 0.251188643150958;  // -12 dBFS

class PreampChainTest : public ChainTest {
protected:
  // The rate is stored before Reset so that the modules are set up at 48 kHz.
  PreampChainTest() {
    plug.StoreSampleRate(kRate);
    plug.Reset();
  }
  // Samples of the left output for a left and right input made by `in` (sample index -> value).
  template <class Input>
  std::vector<double> Play(int count, Input in, std::vector<double>* right = nullptr) {
    std::vector<double> out(count);
    if (right) right->resize(count);
    // The plug lock is held for the whole run, as the audio thread does, while each sample goes
    // through the chain.
    ScopedLock lock(plug.PlugLock());
    for (int i = 0; i < count; ++i) {
      double l = in(i), r = in(i), outL = 0.0, outR = 0.0;
      chain->ProcessChain(&l, &r, &outL, &outR);
      out[i] = outL;
      if (right) (*right)[i] = outR;
    }
    return out;
  }
  std::vector<double> Sine(int count, int start = 0) {
    // `start` continues the sine's phase, so a measured run follows its warm-up without a jump.
    return Play(count, [&](int i) { return kLevel * std::sin(2.0 * M_PI * 1000.0 * (start + i) / kRate); });
  }
  std::vector<double> Zeros(int count, std::vector<double>* right = nullptr) {
    return Play(count, [](int) { return 0.0; }, right);
  }
};

// Amplitude of the component at hz over whole periods of x.
double Amplitude(const std::vector<double>& x, double hz) {
  std::complex<double> sum;
  // This is a single DFT bin at hz. 4800 samples at 48 kHz are exactly 100 periods of 1 kHz, so
  // there is no leakage, and 2/N turns the sum into a peak amplitude.
  for (size_t n = 0; n < x.size(); ++n) sum += x[n] * std::polar(1.0, -2.0 * M_PI * hz * n / kRate);
  return 2.0 * std::abs(sum) / x.size();
}

double Peak(const std::vector<double>& x) {
  double p = 0.0;
  for (double v : x) p = std::max(p, std::fabs(v));
  return p;
}

double Db(double x) { return 20.0 * std::log10(x); }

TEST_F(PreampChainTest, ASineComesOutAtLevelAndDriveBringsHarmonics) {
  for (const char* name : kNames) {
    chain->DeleteAllModules();
    const int key = Append(name);
    ASSERT_GE(key, 0) << name;
    // The first half second settles the module and is discarded. The measurement then continues at
    // sample 24000.
    Sine(24000);
    const std::vector<double> out = Sine(4800, 24000);
    const double fundamental = Amplitude(out, 1000.0);
    EXPECT_NEAR(Db(fundamental / kLevel), 0.0, 1.5) << name;
    for (int k = 2; k <= 10; ++k)
      EXPECT_LT(Db(Amplitude(out, 1000.0 * k) / fundamental), -85.0) << name << " harmonic " << k;

    // Offset 10 is set to its maximum, after which the stronger of the 2nd and 3rd harmonics must
    // rise above -50 dB relative to the fundamental.
    const PlugParam* input = Module(key).Param(10);
    plug.SetValue(Index(key, 10), input->Max());
    Sine(24000);
    const std::vector<double> driven = Sine(4800, 24000);
    const double f = Amplitude(driven, 1000.0);
    const double strongest = std::max(Amplitude(driven, 2000.0), Amplitude(driven, 3000.0));
    EXPECT_GT(Db(strongest / f), -50.0) << name;
  }
}

TEST_F(PreampChainTest, SilenceStaysSilentInEveryChannelMode) {
  for (const char* name : kNames) {
    // Finch and Lark, the names starting with F or L, may leave up to 1e-6 of residue in silence.
    // The others must output exact zeros.
    const bool analogPresence = name[0] == 'F' || name[0] == 'L';
    for (int mode = 0; mode < 4; ++mode) {
      chain->DeleteAllModules();
      const int key = Append(name);
      // KilnPre keeps its channel mode at offset 16, the others at offset 15, and each mode from 0
      // to 3 is tried.
      plug.SetValue(Index(key, name[0] == 'K' ? 16 : 15), mode);
      std::vector<double> right;
      const std::vector<double> left = Zeros(48000, &right);
      if (analogPresence) {
        EXPECT_LT(Peak(left), 1e-6) << name << " mode " << mode;
        EXPECT_LT(Peak(right), 1e-6) << name << " mode " << mode;
      } else {
        EXPECT_EQ(Peak(left), 0.0) << name << " mode " << mode;
        EXPECT_EQ(Peak(right), 0.0) << name << " mode " << mode;
      }
    }
  }
}

TEST_F(PreampChainTest, ASecondAfterTheProgrammeStopsAllIsQuiet) {
  for (const char* name : kNames) {
    chain->DeleteAllModules();
    const int key = Append(name);
    plug.SetValue(Index(key, 10), 6.0);
    Sine(24000);
    // After half a second of driven sine, one second of silence must leave the next 100 ms under
    // 1e-6.
    Zeros(48000);
    EXPECT_LT(Peak(Zeros(4800)), 1e-6) << name;
  }
}

TEST_F(PreampChainTest, BlocksAndHandlersInsideThemAllocateNothing) {
  std::vector<int> keys;
  // All seven members are run in one chain, so every handler and block path is counted together.
  for (const char* name : kNames) keys.push_back(chain->InsertModule(name, -1, -1));
  double inL[64], inR[64], outL[64], outR[64];
  for (int i = 0; i < 64; ++i) inL[i] = inR[i] = 0.3 * std::sin(0.05 * i);
  double* in[] = {inL, inR};
  double* out[] = {outL, outR};
  AllocationCount count;
  for (int block = 0; block < 16; ++block) {
    ScopedLock lock(plug.PlugLock());
    for (int key : keys) {
      Quill_PlugModule& m = Module(key);
      for (int offset = kFirstOwnParam; offset < m.ParamCount(); ++offset) {
        const PlugParam* p = m.Param(offset);
        // Odd blocks set each own parameter to its maximum and even blocks set it to a quarter of
        // its range, so every block changes every parameter before processing.
        plug.SetValue(Index(key, offset), block % 2 ? p->Max() : p->Min() + (p->Max() - p->Min()) * 0.25);
      }
    }
    plug.ProcessBlock(in, out, 64);
  }
  EXPECT_EQ(count.Value(), 0);
}

TEST_F(PreampChainTest, RaceMetersAndTheEmberSwapWhileTheEditorPaints) {
  const int kiln = Append("KilnPre");
  const int ember = Append("Ember Pre");
  auto& emberModule = static_cast<Quill_PlugModule_EMBER&>(Module(ember));
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  // The audio thread runs at least 100 rounds and keeps going until the editor loop sets `stop`.
  std::thread audio([&] {
    double inL[32], inR[32], outL[32], outR[32];
    for (int i = 0; i < 32; ++i) inL[i] = inR[i] = 0.5 * std::sin(0.2 * i);
    double* in[] = {inL, inR};
    double* out[] = {outL, outR};
    for (int round = 0; !stop.load() || round < 100; ++round) {
      ScopedLock lock(plug.PlugLock());
      // Every third round, Ember's offset 14 alternates between 0 and 1 under the plug lock, just
      // before a block is processed.
      if (round % 3 == 0) plug.SetValue(Index(ember, 14), round / 3 % 2);  // automation inside the block
      plug.ProcessBlock(in, out, 32);
      blocks.fetch_add(1);
    }
  });
  for (int round = 0; round < 300; ++round) {
    ScopedLock paint(editor->Lock());
    chain->RunModuleActions();
    chain->RefreshPanelTexts();
    editor->MarkAllDirty();
    editor->PaintRect({0, 0, 800, 600});
    // At rounds 0, 100 and 200 Ember is selected; at rounds 50, 150 and 250 KilnPre is.
    if (round % 50 == 0) chain->SelectModule(chain->FindEntry(round % 100 ? kiln : ember));
  }
  stop.store(true);
  audio.join();
  EXPECT_GE(blocks.load(), 100);
  // Settled: the shown panel carries the background of the model the switch left loaded.
  chain->SelectModule(chain->FindEntry(ember));
  chain->RunModuleActions();
  chain->RefreshPanelTexts();
  // The last value of offset 14 decides the expected state: nonzero means model 30 with background
  // 0 hidden, and zero means model 31 with background 1 hidden.
  const bool modern = emberModule.Param(14)->Value() != 0.0;
  EXPECT_EQ(emberModule.core.engine.Design().modelNumber, modern ? 30 : 31);
  EXPECT_EQ(emberModule.core.backgrounds[1]->hidden, !modern);
  EXPECT_EQ(emberModule.core.backgrounds[0]->hidden, modern);
}

} // namespace
} // namespace modulestest
