// Known answers of the whole per-sample path: every member under settings that reach each of its
// sample functions (channel modes, high-pass, presence, both engine models, tone passes at 96 kHz),
// panel shown or hidden, seeded, on a signal with bursts and stray samples. The sums were taken from
// the straightforward scalar path; a faster path must give the same samples and meter levels.
#include "PreampFixture.h"

#include "controls/Quill_BitmapMeter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace preampstest {
namespace {

struct Setting {
  int offset;
  double value;
};

struct Digest {
  double weighted, energy, dry, meter;
};

struct DigestCase {
  const char* name;
  double rate;
  bool shown;
  std::initializer_list<Setting> settings;
  Digest expected;
};

// Two sines with a little noise, a burst at 4x, and a not-a-number / infinite pair in the middle.
std::pair<double, double> Input(int i, uint32_t& noise) {
  noise = noise * 1664525u + 1013904223u;
  const double n = static_cast<double>(noise >> 8) / 16777216.0 - 0.5;
  const double burst = i >= 2000 && i < 2600 ? 4.0 : 1.0;
  if (i == 1500) return {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
  return {burst * (0.45 * std::sin(0.031 * i) + 0.2 * n), burst * (0.4 * std::cos(0.017 * i) - 0.15 * n)};
}

const DigestCase kCases[] = {
    {"Heron Pre", 48000.0, true, {},
     {61.834219290429729, 3252.7900278694274, 25.980332451484045, 5531.993544749238}},
    {"Heron Pre", 48000.0, false, {{15, 0.0}, {13, 1.0}, {14, 60.0}, {10, 12.0}, {12, 1.0}, {17, 0.0}},
     {11.265585859492605, 3978.0433630626803, 25.980332451484045, 23067.002448408446}},
    {"Ember Pre", 48000.0, true, {},
     {-1.8465384149185045, 3790.0153600740168, 25.980332451484045, 6030.1914795741313}},
    {"Ember Pre", 48000.0, true, {{15, 3.0}, {13, 1.0}, {14, 0.0}, {10, -6.0}, {11, 3.0}},
     {78.070209120864007, 670.99223114699987, 25.980332451484045, 3396.7274801944945}},
    {"KilnPre", 48000.0, true, {},
     {40.537851051207248, 3765.3496789060691, 25.980332451484045, 64141.476101313609}},
    {"KilnPre", 48000.0, false, {{16, 1.0}, {13, 1.0}, {14, 150.0}, {15, 0.0}, {10, 9.0}},
     {74.417052519833348, 2504.2417306533807, 25.980332451484045, 93423.510009798876}},
    {"Plover Pre", 48000.0, true, {},
     {42.432673890358572, 3288.3392493398687, 25.980332451484045, 6305.0680077756606}},
    {"Plover Pre", 48000.0, true, {{13, 1.0}, {14, 4.0}, {15, 0.0}, {17, 1.0}},
     {99.402750091515159, 1262.5765351718585, 25.980332451484045, 5617.6448687509364}},
    {"Tern Pre", 48000.0, true, {},
     {49.184130305692236, 3486.1780701787957, 25.980332451484045, 6305.0680077756606}},
    {"Tern Pre", 48000.0, true, {{13, 3.0}, {14, 1.0}, {15, 0.0}, {17, 0.0}, {16, 0.0}},
     {31.762233211025055, 453.98865385126777, 25.980332451484045, 2905.2068598143537}},
    {"Finch Pre", 48000.0, true, {},
     {23.319274726942627, 3856.5309211707995, 25.980332451484045, 6305.0680077756606}},
    {"Finch Pre", 48000.0, false, {{13, 1.0}, {14, -3.0}, {15, 3.0}, {12, 1.0}},
     {-39.603372429142674, 1106.3033547216596, 25.980332451484045, 6305.0680077756606}},
    {"Lark Pre", 48000.0, true, {},
     {9.8826245446188068, 3919.6457862391167, 25.980332451484045, 64209.054972833714}},
    {"Lark Pre", 96000.0, true, {{13, 2.0}, {14, 6.0}, {15, 1.0}, {10, 15.0}},
     {-22.080188273840282, 5006.7476254422863, 25.980332451484045, 147821.96899513376}},
};

TEST_F(PreampTest, SamplesAndMeterLevelsMatchTheirKnownDigests) {
  for (const DigestCase& c : kCases) {
    Quill_PlugModule& m = Make(c.name);
    PreampCore& core = Core(m);
    m.SetSampleRate(c.rate);
    for (const Setting& s : c.settings) Set(m, s.offset, s.value);
    Set(m, kParamInGain, 1.5);
    Set(m, kParamMix, 80.0);
    core.engine.Seed(1234);
    core.presenceAnalog.Seed(99);
    core.UpdatePresence();  // refills the analog stages' noise lines from the seeded sources
    if (c.shown) m.ShowGui();
    else m.HideGui();

    Digest d{};
    uint32_t noise = 7;
    for (int i = 0; i < 4096; ++i) {
      auto [l, r] = Input(i, noise);
      double outL = 0.0, outR = 0.0;
      m.ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
      d.weighted += outL * (1 + i % 7) - outR * (1 + i % 5);
      d.energy += outL * outL + outR * outR;
      d.dry += l - 0.5 * r;
      for (size_t k = 0; k < core.meters.size(); ++k) {
        const double level = c.shown && core.meters[k] ? core.meters[k]->Level() : core.envelopes[k].Level();
        d.meter += level * (k + 1);
      }
    }
    const auto near = [](double got, double want) { return std::fabs(got - want) <= 1e-12 * std::fabs(want); };
    EXPECT_TRUE(near(d.weighted, c.expected.weighted) && near(d.energy, c.expected.energy) &&
                near(d.dry, c.expected.dry) && near(d.meter, c.expected.meter))
        << c.name << " at " << c.rate << (c.shown ? " shown" : " hidden") << ": got "
        << [&] {
             char text[160];
             std::snprintf(text, sizeof text, "{%.17g, %.17g, %.17g, %.17g}", d.weighted, d.energy, d.dry, d.meter);
             return std::string(text);
           }();
    m.HideGui();
  }
}

} // namespace
} // namespace preampstest
