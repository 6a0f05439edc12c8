// Every engine model the members load, in stereo and in stereo with variance, at the rates an
// oversampling section hands a module: host 44.1 to 384 kHz times 1, 2, 4, 8 or 16. Up to
// 3.072 MHz the samples are the ones known before the feedback amount was held there; above it a
// -12 dBFS sine keeps its level there.
#include "PreampFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace preampstest {
namespace {

struct Member {
  const char* name;
  int model;
  int modelOffset;  // the model switch, -1 for a member of one model
  double modelValue;
  int modeOffset;
  double stereo, variance;  // the two channel modes' values
};

// Plover numbers its channel modes the other way round.
constexpr Member kMembers[] = {
    {"Heron Pre", 29, -1, 0.0, 15, 1.0, 2.0}, {"Ember Pre", 30, 14, 1.0, 15, 1.0, 2.0},
    {"Ember Pre", 31, 14, 0.0, 15, 1.0, 2.0}, {"KilnPre", 32, 15, 1.0, 16, 1.0, 2.0},
    {"KilnPre", 33, 15, 0.0, 16, 1.0, 2.0},   {"Plover Pre", 34, -1, 0.0, 15, 2.0, 1.0},
    {"Tern Pre", 35, 14, 0.0, 15, 1.0, 2.0},  {"Tern Pre", 36, 14, 1.0, 15, 1.0, 2.0},
    {"Finch Pre", 37, -1, 0.0, 15, 1.0, 2.0}, {"Lark Pre", 38, -1, 0.0, 15, 1.0, 2.0},
};
constexpr double kHostRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0};
constexpr int kFactors[] = {1, 2, 4, 8, 16};
constexpr double kHeldRate = 3072000.0;  // x16 at 192 kHz, x8 at 384 kHz
constexpr double kLevel = 0.251188643150958;  // -12 dBFS

// Sums of the first 4096 samples at every rate up to kHeldRate, host rates in the outer loop, by
// member row, stereo then stereo with variance; taken before the amount was held.
constexpr double kDigests[][2] = {
    {875.35871218497164, 933.67718126015416},  {886.64343215979557, 859.55522488396207},
    {670.91286356323349, 827.90229253156906},  {1012.1285445938529, 1004.1917627258697},
    {881.09836418530915, 881.14375546139729},  {994.02778260086779, 908.53847636244245},
    {793.44976404292322, 752.74558596568818},  {791.53322569856323, 845.27482217701254},
    {813.43147518583214, 910.59460036909843},  {824.0878119389871, 787.69074807880349},
};

struct Played {
  double levelDb;  // RMS of both channels after the settling time
  double digest;   // weighted sum of the first 4096 samples
};

class OversampledPreampTest : public PreampTest {
protected:
  // A member on its model and in one of the two stereo modes (Play seeds it at each rate).
  Quill_PlugModule& Load(const Member& member, bool variance) {
    Quill_PlugModule& m = Make(member.name, false);
    if (member.modelOffset >= 0) Set(m, member.modelOffset, member.modelValue);
    Set(m, member.modeOffset, variance ? member.variance : member.stereo);
    return m;
  }

  // A 1 kHz sine at -12 dBFS on both inputs at the module rate, in the chain's runs of values.
  static Played Play(Quill_PlugModule& m, double rate, double settleSeconds, double windowSeconds) {
    PreampCore& core = Core(m);
    m.SetSampleRate(rate);
    core.engine.Seed(1234);
    core.presenceAnalog.Seed(99);
    core.UpdatePresence();  // refills the analog stages' noise lines from the seeded sources
    const long settle = std::lround(settleSeconds * rate);
    const long total = settle + std::lround(windowSeconds * rate);
    constexpr int kRun = 64;
    double l[kRun], r[kRun], outL[kRun], outR[kRun];
    Played p{};
    double power = 0.0;
    for (long at = 0; at < total; at += kRun) {
      const int n = static_cast<int>(std::min<long>(kRun, total - at));
      for (int i = 0; i < n; ++i) l[i] = r[i] = kLevel * std::sin(2.0 * M_PI * 1000.0 * ((at + i) / rate));
      m.ProcessValues(l, r, outL, outR, nullptr, nullptr, n);
      for (int i = 0; i < n; ++i) {
        const long k = at + i;
        if (k < 4096) p.digest += outL[i] * (1 + k % 7) - outR[i] * (1 + k % 5);
        if (k >= settle) power += outL[i] * outL[i] + outR[i] * outR[i];
      }
    }
    p.levelDb = 10.0 * std::log10(power / (2.0 * static_cast<double>(total - settle)));
    return p;
  }
};

TEST_F(OversampledPreampTest, UpTo3072kHzEveryModelGivesItsKnownSamples) {
  for (size_t row = 0; row < std::size(kMembers); ++row)
    for (bool variance : {false, true}) {
      const Member& member = kMembers[row];
      Quill_PlugModule& m = Load(member, variance);
      double digest = 0.0;
      for (double host : kHostRates)
        for (int factor : kFactors)
          if (host * factor <= kHeldRate) digest += Play(m, host * factor, 0.0, 4096.0 / (host * factor)).digest;
      char got[40];
      std::snprintf(got, sizeof got, "%.17g", digest);
      EXPECT_NEAR(digest, kDigests[row][variance], 1e-12 * std::fabs(kDigests[row][variance]))
          << member.name << " model " << member.model << (variance ? " with variance" : " stereo") << ": got " << got;
    }
}

TEST_F(OversampledPreampTest, Above3072kHzEveryModelKeepsItsLevelThere) {
  for (const Member& member : kMembers)
    for (bool variance : {false, true}) {
      SCOPED_TRACE(testing::Message() << member.name << " model " << member.model
                                      << (variance ? " with variance" : " stereo"));
      Quill_PlugModule& m = Load(member, variance);
      const double held = Play(m, kHeldRate, 0.05, 0.01).levelDb;
      for (double host : kHostRates)
        for (int factor : kFactors)
          if (host * factor > kHeldRate)
            EXPECT_NEAR(Play(m, host * factor, 0.05, 0.01).levelDb, held, 1.0) << "at " << host << " Hz x" << factor;
    }
}

} // namespace
} // namespace preampstest
