#include "framework/plug/PlugParam.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>

namespace {

std::string Text(const PlugParam& p, double v, bool normalized, bool lists) {
  char out[PlugParam::kValueTextSize];
  p.FormatValueText(v, normalized, out, lists);
  return out;
}

// One row per parameter kind: set it up, put a plain value in, and check the position, the way
// back from a position, and the text with and without the display-text list.
TEST(PlugParamTest, EveryTypeRoundTripsAndFormats) {
  struct Case {
    const char* what;
    std::function<void(PlugParam&)> setup;
    ParamType type;
    double value;        // plain value stored
    double normalized;   // NormalizeValue(value)
    double position;     // handed to SetFromNormalized
    double fromPosition; // value it gives
    const char* text;    // with display texts
    const char* number;  // without
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"bool on", [](PlugParam& p) { p.SetupBool("On", false); }, kTypeBool, 1, 1, 0.4, 0, "on", "1"},
      {"bool off", [](PlugParam& p) { p.SetupBool("On", true); }, kTypeBool, 0, 0, 0.6, 1, "off", "0"},
      {"int rounds to step", [](PlugParam& p) { p.SetupInt("Mode", 0, 0, 4); }, kTypeInt, 2, 0.5, 0.49, 2, "2", "2"},
      {"int position above 1", [](PlugParam& p) { p.SetupInt("Mode", 0, 0, 4); }, kTypeInt, 4, 1, 1.5, 4, "4", "4"},
      {"int position NaN", [](PlugParam& p) { p.SetupInt("Mode", 0, 0, 4); }, kTypeInt, 0, 0, nan, 0, "0", "0"},
      {"int position below 0", [](PlugParam& p) { p.SetupInt("Mode", 0, 0, 4); }, kTypeInt, 1, 0.25, -1, 0, "1", "1"},
      {"double keeps off-step values", [](PlugParam& p) { p.SetupDouble("Drive", 0, 0, 4, 1); }, kTypeDouble, 2, 0.5,
       0.49, 1.96, "2", "2"},
      {"double one decimal", [](PlugParam& p) { p.SetupDouble("Gain", 0, -24, 24, 0.1, "dB"); }, kTypeDouble, -6,
       0.375, 0.5, 0, "-6.0", "-6.0"},
      {"double three decimals", [](PlugParam& p) { p.SetupDouble("Mix", 0, 0, 1, 0.001); }, kTypeDouble, 0.25, 0.25,
       0.75, 0.75, "0.250", "0.250"},
      {"above the maximum with negative minimum counts negated",
       [](PlugParam& p) { p.SetupDouble("Gain", 0, -24, 24, 0.1); }, kTypeDouble, 30, 0, 1, 24, "30.0", "30.0"},
      {"below the minimum clamps", [](PlugParam& p) { p.SetupDouble("Freq", 20, 20, 200, 1); }, kTypeDouble, 5, 0, 0,
       20, "5", "5"},
      {"curve 2", [](PlugParam& p) { p.SetupDouble("Time", 0, 0, 10, 0.1, "ms", "", 2.0); }, kTypeDouble, 5,
       std::sqrt(0.5), 0.5, 2.5, "5.0", "5.0"},
      {"curve from midpoint",
       [](PlugParam& p) {
         p.SetupDouble("Release", 1, 0.1, 15, 0.01);
         p.SetCurveFromMidpoint(3, 0.5);
       },
       kTypeDouble, 3, 0.5, 0.5, 3, "3.00", "3.00"},
      {"negated display", [](PlugParam& p) {
         p.SetupDouble("Attack", 0, -24, 24, 0.1);
         p.SetNegateDisplay(true);
       },
       kTypeDouble, 6, 0.625, 0.25, -12, "-6.0", "-6.0"},
      {"negated zero shows no sign", [](PlugParam& p) {
         p.SetupDouble("Attack", 0, -24, 24, 0.1);
         p.SetNegateDisplay(true);
       },
       kTypeDouble, 0, 0.5, 0.5, 0, "0.0", "0.0"},
      {"list with an empty entry falls back to the number",
       [](PlugParam& p) {
         p.SetType(kTypeEnum);
         p.SetupInt("Shape", 0, 0, 2);
         p.AddDisplayText(0, "Sine");
         p.AddDisplayText(1, "");
         p.AddDisplayText(2, "Square");
       },
       kTypeEnum, 1, 0.5, 0.3, 1, "1", "1"},
      {"list entry", [](PlugParam& p) {
         p.SetType(kTypeEnum);
         p.SetupInt("Shape", 0, 0, 2);
         p.AddDisplayText(2, "Square");
       },
       kTypeEnum, 2, 1, 0.8, 2, "Square", "2"},
      {"maximum raised to minimum + step", [](PlugParam& p) { p.SetupDouble("Tiny", 0, 0, 0.05, 0.1); }, kTypeDouble,
       0.05, 0.5, 1, 0.1, "0.1", "0.1"},
      {"int maximum raised to minimum + 1", [](PlugParam& p) { p.SetupInt("One", 3, 3, 3); }, kTypeInt, 3, 0, 1, 4,
       "3", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlugParam p;
    c.setup(p);
    EXPECT_EQ(p.Type(), c.type);
    p.Set(c.value);
    EXPECT_NEAR(p.NormalizeValue(c.value), c.normalized, 1e-12);
    EXPECT_NEAR(p.NormalizedValue(), c.normalized, 1e-12);
    EXPECT_EQ(Text(p, c.value, false, true), c.text);
    EXPECT_EQ(Text(p, c.value, false, false), c.number);
    p.SetFromNormalized(c.position);
    EXPECT_NEAR(p.Value(), c.fromPosition, 1e-12);
    // Back and forth: the position of the new value leads to the same value again.
    const double again = p.Value();
    p.SetFromNormalized(p.NormalizedValue());
    EXPECT_NEAR(p.Value(), again, 1e-9);
  }
}

TEST(PlugParamTest, SetupFieldsAndPrecision) {
  struct Case {
    double step;
    int precision;
  };
  for (const Case& c : {Case{1, 0}, Case{0.5, 1}, Case{0.1, 1}, Case{0.01, 2}, Case{0.001, 3}, Case{0.25, 2},
                        Case{1e-9, 6}, Case{10, 0}}) {
    PlugParam p;
    p.SetupDouble("x", 0, 0, 100, c.step);
    EXPECT_EQ(p.Precision(), c.precision) << c.step;
    p.SetStep(1);
    EXPECT_EQ(p.Precision(), 0);
  }

  PlugParam b;
  b.SetupBool("Bypass", true, "lbl", "Main");
  EXPECT_STREQ(b.Name(), "Bypass");
  EXPECT_STREQ(b.Group(), "Main");
  EXPECT_EQ(b.Default(), 1.0);
  EXPECT_EQ(b.DisplayTextCount(), 2);
  int value = -1;
  EXPECT_STREQ(b.DisplayTextAt(1, &value), "on");
  EXPECT_EQ(value, 1);
  EXPECT_STREQ(b.DisplayTextAt(2, &value), "");
  EXPECT_STREQ(b.DisplayTextAt(-1, &value), "");
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(b.ValueForDisplayText("off", &value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(b.ValueForDisplayText("of", &value));
  EXPECT_STREQ(b.DisplayTextForValue(7), "");
  // A value with a display text shows no unit to the host.
  EXPECT_STREQ(b.UnitLabelForHost(), "");
  b.SetLabel("sw");
  b.Set(5);
  EXPECT_STREQ(b.UnitLabelForHost(), "sw");

  // Texts are cut to their 32-byte fields.
  PlugParam longName;
  longName.SetupInt("A name of more than thirty-one characters", 0, 0, 1, "a label that is much, much too long");
  EXPECT_EQ(std::string(longName.Name()).size(), 31u);
  EXPECT_EQ(std::string(longName.Label()).size(), 31u);
  longName.AddDisplayText(0, "a display text longer than thirty-one");
  EXPECT_EQ(std::string(longName.DisplayTextAt(0)).size(), 31u);

  // Clear keeps the name, label and group but resets the numbers and the named values.
  b.SetNegateDisplay(true);
  b.SetCanAutomate(false);
  b.Clear();
  EXPECT_EQ(b.Type(), kTypeNone);
  EXPECT_EQ(b.Max(), 1.0);
  EXPECT_FALSE(b.NegateDisplay());
  EXPECT_TRUE(b.CanAutomate());
  EXPECT_STREQ(b.Name(), "Bypass");
  EXPECT_EQ(b.DisplayTextCount(), 0);
}

// A deleted module's parameters are cleared and handed to the next module, which sets them up
// afresh: nothing of the old module's named values may show through.
TEST(PlugParamTest, AClearedParameterSetUpAgainHasOnlyItsOwnDisplayTexts) {
  PlugParam p;
  p.SetupBool("EQ-1:Low Steep", true);
  p.Clear();
  p.SetupDouble("Comp-2:Threshold", 0.0, -60.0, 0.0, 0.1, "dB");
  EXPECT_EQ(p.DisplayTextCount(), 0);
  EXPECT_EQ(Text(p, 0.0, false, true), "0.0");
  EXPECT_EQ(Text(p, 1.0, true, true), "0.0");
  EXPECT_STREQ(p.UnitLabelForHost(), "dB");

  // An on/off parameter set up in the same slot again lists "off" and "on" once.
  p.Clear();
  p.SetupBool("Gate-3:Gate", false);
  ASSERT_EQ(p.DisplayTextCount(), 2);
  EXPECT_STREQ(p.DisplayTextAt(0), "off");
  EXPECT_STREQ(p.DisplayTextAt(1), "on");
}

TEST(PlugParamTest, CurvesThatWouldBreakTheRangeAreRefused) {
  struct Case {
    const char* what;
    double value;
    double position;
  };
  const Case cases[] = {
      {"position 1 divides by zero", 3, 1.0},
      {"position 0", 3, 0.0},
      {"negative position", 3, -0.5},
      {"value at the minimum", 0.1, 0.5},
      {"value above the maximum gives a negative curve", 30, 0.5},
      {"value at the maximum gives curve 0", 15, 0.5},
  };
  for (const Case& c : cases) {
    PlugParam p;
    p.SetupDouble("Release", 1, 0.1, 15, 0.01, "", "", 1.5);
    p.SetCurveFromMidpoint(c.value, c.position);
    EXPECT_EQ(p.Curve(), 1.5) << c.what;
  }
  PlugParam p;
  p.SetCurve(2.0);
  p.SetCurve(0.0);
  EXPECT_EQ(p.Curve(), 2.0);
  p.SetupDouble("x", 0, 0, 1, 0.1, "", "", 0.0);
  EXPECT_EQ(p.Curve(), 2.0);
}

TEST(PlugParamTest, TextOfNormalisedAndExtremeValues) {
  PlugParam p;
  p.SetupDouble("Time", 0, 0, 10, 0.1, "ms", "", 2.0);
  // A normalised value goes through the curve without a step: 0.5^2 * 10.
  EXPECT_EQ(Text(p, 0.5, true, false), "2.5");
  EXPECT_EQ(Text(p, 3.0, true, false), "10.0"); // clamped to 1 first

  PlugParam big;
  big.SetupDouble("Big", 0, 0, 1, 0.01);
  std::string text = Text(big, 1e300, false, false);
  EXPECT_EQ(text.size(), static_cast<size_t>(PlugParam::kValueTextSize - 1));
  char small[6];
  big.FormatValueText(123.456, false, small, false, sizeof small);
  EXPECT_STREQ(small, "123.4");

  PlugParam whole;
  whole.SetupInt("n", 0, 0, 1);
  EXPECT_EQ(Text(whole, 1e300, false, false), "2147483647");
  EXPECT_EQ(Text(whole, std::numeric_limits<double>::quiet_NaN(), false, true), "0");
}

// Hosts show the text of a normalised position: it must name the value that position sets.
TEST(PlugParamTest, TextOfAPositionNamesTheValueItSets) {
  // Every step of int ranges up to 100 wide, from exact k / n positions (some of which land a
  // hair below k after scaling) and from positions a little off the steps.
  for (int n = 1; n <= 100; ++n) {
    PlugParam p;
    p.SetupInt("Steps", 0, -3, n - 3);
    for (int k = 0; k <= n; ++k) {
      for (double x : {double(k) / n, (k + 0.3) / n, (k - 0.3) / n}) {
        if (x < 0.0 || x > 1.0) continue;
        p.SetFromNormalized(x);
        ASSERT_EQ(Text(p, x, true, true), Text(p, p.Value(), false, true)) << n << " " << k << " " << x;
      }
    }
  }
  struct Case {
    const char* what;
    std::function<void(PlugParam&)> setup;
    double position;
    const char* text;
  };
  const Case cases[] = {
      {"bool past the middle is on", [](PlugParam& p) { p.SetupBool("On", false); }, 0.6, "on"},
      {"bool below the middle is off", [](PlugParam& p) { p.SetupBool("On", false); }, 0.4, "off"},
      {"list entry of the rounded value",
       [](PlugParam& p) {
         p.SetType(kTypeEnum);
         p.SetupInt("Shape", 0, 0, 2);
         p.AddDisplayText(0, "Sine");
         p.AddDisplayText(1, "Saw");
         p.AddDisplayText(2, "Square");
       },
       0.76, "Square"},
      {"doubles keep the unstepped value", [](PlugParam& p) { p.SetupDouble("Drive", 0, 0, 4, 1, "", "", 1.0); },
       0.49, "1"},
  };
  for (const Case& c : cases) {
    PlugParam p;
    c.setup(p);
    EXPECT_EQ(Text(p, c.position, true, true), c.text) << c.what;
  }
}

TEST(PlugParamTest, ValueAsGainIsExactDecibels) {
  PlugParam p;
  p.SetupDouble("Gain", 0, -400, 24, 0.1);
  for (double db : {-400.0, -6.0, 0.0, 6.0, 20.0}) {
    p.Set(db);
    EXPECT_NEAR(p.ValueAsGain(), std::pow(10.0, db / 20.0), 1e-12 * std::pow(10.0, db / 20.0)) << db;
  }
}

} // namespace

namespace {

// A host's interface thread reads values for its display while the audio thread applies
// automation; the reads must be clean under the thread sanitizer.
TEST(PlugParamRace, ValueReadWhileAutomationSetsIt) {
  PlugParam p;
  p.SetupDouble("Gain", 0.0, -24.0, 24.0, 0.1);
  std::atomic<bool> running{true};
  std::thread reader([&] {
    double sum = 0.0;
    while (running.load()) sum += p.NormalizedValue() + p.Value();
    EXPECT_TRUE(std::isfinite(sum));
  });
  for (int i = 0; i < 20000; ++i) p.SetFromNormalized((i % 100) / 100.0);
  running = false;
  reader.join();
  EXPECT_NEAR(p.NormalizedValue(), 0.99, 1e-12);
}

} // namespace
