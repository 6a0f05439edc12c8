/*
 * Tests PlugParam, a parameter whose plain value lies within min..max while hosts see a position
 * from 0 to 1. The way between the two runs through clamping, a curve exponent and, for
 * whole-number kinds, rounding. Set-up by kind or from one ParamRow fixes the range, step,
 * precision and display texts, and FormatValueText turns a plain value or a position into text,
 * using a display text when the value has one. Clear resets a slot's numbers and texts so that
 * another module can set it up again, and the last test reads values while another thread writes
 * them.
 */
#include "framework/plug/PlugParam.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Formats v into a buffer of the full text size. normalized says whether v is a position, and
// lists whether display texts may be used.
std::string Text(const PlugParam& p, double v, bool normalized, bool lists) {
  char out[PlugParam::kValueTextSize];
  p.FormatValueText(v, normalized, out, lists);
  return out;
}

// One row per parameter kind: set it up, put a plain value in, and check the position, the way
// back from a position, and the text with and without the display-text list.
TEST(PlugParamTest, EveryTypeRoundTripsAndFormats) {
  // value is stored and must map to normalized; then position is handed in and must give
  // fromPosition. Both texts are of the plain value.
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
  // Each helper captures its row by value and returns the set-up call for one table case.
  auto asBool = [](ParamRow row) { return [row](PlugParam& p) { p.SetupBool(row); }; };
  auto asInt = [](ParamRow row) { return [row](PlugParam& p) { p.SetupInt(row); }; };
  auto asDouble = [](ParamRow row) { return [row](PlugParam& p) { p.SetupDouble(row); }; };
  // Worked rows: an int 0..4 at position 0.49 gives 1.96 and rounds to 2, while a double of step 1
  // keeps 1.96. On -24..24 the value -6 sits at 18 / 48 = 0.375. With curve 2 on 0..10 the value 5
  // sits at sqrt(0.5), and position 0.5 gives 0.25 * 10 = 2.5. A range of 0..0.05 with step 0.1
  // grows to 0..0.1, so 0.05 sits at 0.5, and an int range of 3..3 becomes 3..4. A bool turns on
  // only past the middle: 0.4 gives 0 and 0.6 gives 1.
  const Case cases[] = {
      {"bool on", asBool({.name = "On", .defaultValue = false}), kTypeBool, 1, 1, 0.4, 0, "on", "1"},
      {"bool off", asBool({.name = "On", .defaultValue = true}), kTypeBool, 0, 0, 0.6, 1, "off", "0"},
      {"int rounds to step", asInt({.name = "Mode", .min = 0, .max = 4}), kTypeInt, 2, 0.5, 0.49, 2, "2", "2"},
      {"int position above 1", asInt({.name = "Mode", .min = 0, .max = 4}), kTypeInt, 4, 1, 1.5, 4, "4", "4"},
      {"int position NaN", asInt({.name = "Mode", .min = 0, .max = 4}), kTypeInt, 0, 0, nan, 0, "0", "0"},
      {"int position below 0", asInt({.name = "Mode", .min = 0, .max = 4}), kTypeInt, 1, 0.25, -1, 0, "1", "1"},
      {"double keeps off-step values", asDouble({.name = "Drive", .min = 0, .max = 4, .step = 1}), kTypeDouble, 2, 0.5,
       0.49, 1.96, "2", "2"},
      {"double one decimal", asDouble({.name = "Gain", .min = -24, .max = 24, .step = 0.1, .label = "dB"}), kTypeDouble,
       -6, 0.375, 0.5, 0, "-6.0", "-6.0"},
      {"double three decimals", asDouble({.name = "Mix", .min = 0, .max = 1, .step = 0.001}), kTypeDouble, 0.25, 0.25,
       0.75, 0.75, "0.250", "0.250"},
      {"above the maximum with negative minimum counts negated",
       asDouble({.name = "Gain", .min = -24, .max = 24, .step = 0.1}), kTypeDouble, 30, 0, 1, 24, "30.0", "30.0"},
      {"below the minimum clamps", asDouble({.name = "Freq", .defaultValue = 20, .min = 20, .max = 200, .step = 1}),
       kTypeDouble, 5, 0, 0, 20, "5", "5"},
      {"curve 2", asDouble({.name = "Time", .min = 0, .max = 10, .step = 0.1, .label = "ms", .curve = 2.0}),
       kTypeDouble, 5, std::sqrt(0.5), 0.5, 2.5, "5.0", "5.0"},
      {"curve from midpoint",
       [](PlugParam& p) {
         p.SetupDouble({.name = "Release", .defaultValue = 1, .min = 0.1, .max = 15, .step = 0.01});
         // The curve is chosen so that position 0.5 lands on 3: 0.5^c = (3 - 0.1) / 14.9, so c =
         // ln(0.1946) / ln(0.5), about 2.36.
         p.SetCurveFromMidpoint(3, 0.5);
       },
       kTypeDouble, 3, 0.5, 0.5, 3, "3.00", "3.00"},
      {"negated display", [](PlugParam& p) {
         p.SetupDouble({.name = "Attack", .min = -24, .max = 24, .step = 0.1});
         // The display shows the value negated: 6 reads as "-6.0", yet its position is still (6 +
         // 24) / 48 = 0.625, and position 0.25 gives -12.
         p.SetNegateDisplay(true);
       },
       kTypeDouble, 6, 0.625, 0.25, -12, "-6.0", "-6.0"},
      {"negated zero shows no sign", [](PlugParam& p) {
         p.SetupDouble({.name = "Attack", .min = -24, .max = 24, .step = 0.1});
         p.SetNegateDisplay(true);
       },
       kTypeDouble, 0, 0.5, 0.5, 0, "0.0", "0.0"},
      {"list with an empty entry falls back to the number",
       [](PlugParam& p) {
         // The type is set before SetupInt, so it stays enum.
         p.SetType(kTypeEnum);
         p.SetupInt({.name = "Shape", .min = 0, .max = 2});
         p.AddDisplayText(0, "Sine");
         // An empty text for 1 makes the value 1 show as its number; position 0.3 gives 0.6, which
         // rounds to 1.
         p.AddDisplayText(1, "");
         p.AddDisplayText(2, "Square");
       },
       kTypeEnum, 1, 0.5, 0.3, 1, "1", "1"},
      {"list entry", [](PlugParam& p) {
         p.SetType(kTypeEnum);
         p.SetupInt({.name = "Shape", .min = 0, .max = 2});
         // Only 2 has a text, and position 0.8 gives 1.6, which rounds to 2, "Square".
         p.AddDisplayText(2, "Square");
       },
       kTypeEnum, 2, 1, 0.8, 2, "Square", "2"},
      {"maximum raised to minimum + step", asDouble({.name = "Tiny", .min = 0, .max = 0.05, .step = 0.1}), kTypeDouble,
       0.05, 0.5, 1, 0.1, "0.1", "0.1"},
      {"int maximum raised to minimum + 1", asInt({.name = "One", .defaultValue = 3, .min = 3, .max = 3}), kTypeInt, 3,
       0, 1, 4, "3", "3"},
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
  // Precision is the number of decimals a step needs, up to 6: 0.25 needs 2, and 1e-9 is held to
  // 6.
  for (const Case& c : {Case{1, 0}, Case{0.5, 1}, Case{0.1, 1}, Case{0.01, 2}, Case{0.001, 3}, Case{0.25, 2},
                        Case{1e-9, 6}, Case{10, 0}}) {
    PlugParam p;
    p.SetupDouble({.name = "x", .defaultValue = 0, .min = 0, .max = 100, .step = c.step});
    EXPECT_EQ(p.Precision(), c.precision) << c.step;
    // SetStep works the precision out again, so step 1 gives 0 decimals.
    p.SetStep(1);
    EXPECT_EQ(p.Precision(), 0);
  }

  PlugParam b;
  b.SetupBool({.name = "Bypass", .defaultValue = true, .label = "lbl", .group = "Main"});
  EXPECT_STREQ(b.Name(), "Bypass");
  EXPECT_STREQ(b.Group(), "Main");
  EXPECT_EQ(b.Default(), 1.0);
  // A bool lists "off" and "on" for the values 0 and 1.
  EXPECT_EQ(b.DisplayTextCount(), 2);
  int value = -1;
  EXPECT_STREQ(b.DisplayTextAt(1, &value), "on");
  EXPECT_EQ(value, 1);
  // Indexes out of range give an empty text and leave the value as it was.
  EXPECT_STREQ(b.DisplayTextAt(2, &value), "");
  EXPECT_STREQ(b.DisplayTextAt(-1, &value), "");
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(b.ValueForDisplayText("off", &value));
  EXPECT_EQ(value, 0);
  // A display text must match whole, so "of" does not find "off".
  EXPECT_FALSE(b.ValueForDisplayText("of", &value));
  // A value with no display text gives an empty text, not null.
  EXPECT_STREQ(b.DisplayTextForValue(7), "");
  // A value with a display text shows no unit to the host.
  EXPECT_STREQ(b.UnitLabelForHost(), "");
  b.SetLabel("sw");
  b.Set(5);
  EXPECT_STREQ(b.UnitLabelForHost(), "sw");

  // Texts are cut to their 32-byte fields.
  PlugParam longName;
  longName.SetupInt({.name = "A name of more than thirty-one characters", .label = "a label that is much, much too long"});
  // Each text is cut to 31 characters, the rest of its 32-byte field going to the terminator.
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
  // A slot no module holds keeps any position a host gives it, and shows it.
  PlugParam fresh;
  for (PlugParam* unset : {&b, &fresh}) {
    unset->SetFromNormalized(0.25);
    EXPECT_EQ(unset->NormalizedValue(), 0.25);
    char text[16];
    unset->FormatValueText(0.25, true, text, true, sizeof text);
    EXPECT_STREQ(text, "0.25");
  }
}

// Every field a set-up touches, as one text, so that a case reads as its known answer.
std::string State(const PlugParam& p) {
  // Fifteen significant digits print values such as 0.01 as written, and "fixed" appears only for
  // a parameter hosts may not automate.
  std::ostringstream s;
  s << std::setprecision(15) << p.Name() << "|" << p.Label() << "|" << p.Group() << " type " << p.Type()
    << " value " << p.Value() << " default " << p.Default() << " range " << p.Min() << ".." << p.Max() << " step "
    << p.Step() << " precision " << p.Precision() << " curve " << p.Curve() << (p.CanAutomate() ? "" : " fixed");
  // Display texts follow as value=text pairs in list order.
  for (int i = 0; i < p.DisplayTextCount(); ++i) {
    int value = 0;
    const char* text = p.DisplayTextAt(i, &value);
    s << " " << value << "=" << text;
  }
  return s.str();
}

// A module declares its parameters as a constexpr table: each row gives the parameter the
// numbers its kind's set-up did before, edges included.
TEST(PlugParamTest, ARowSetsUpItsKindWithTheKindsRules) {
  // The empty text for 1 stays in the list, as the "1=" in the expected state shows.
  static constexpr DisplayTextRow kShapes[] = {{0, "Sine"}, {1, ""}, {2, "Square"}};
  static constexpr DisplayTextRow kExtra[] = {{2, "auto"}};
  // The expected states show the kinds as numbers: 1 for bool, 2 for int, 3 for enum and 4 for
  // double. An int row cuts toward zero, so -2.5..4.9 with default 1.7 becomes -2..4 with 1. A
  // bool row ignores min and max and turns on for a default of 0.5 or more. A curve of 0 leaves
  // the curve at 1.
  static constexpr struct Case {
    const char* what;
    ParamRow row;
    const char* state;
  } kCases[] = {
      {"double with unit, group and curve",
       {.name = "Time", .defaultValue = 5, .min = 0, .max = 10, .step = 0.01, .label = "ms", .group = "Env", .curve = 2},
       "Time|ms|Env type 4 value 5 default 5 range 0..10 step 0.01 precision 2 curve 2"},
      {"double maximum raised to minimum + step",
       {.name = "Tiny", .min = 0, .max = 0.05, .step = 0.1},
       "Tiny|| type 4 value 0 default 0 range 0..0.1 step 0.1 precision 1 curve 1"},
      {"double curve 0 keeps the curve",
       {.name = "x", .min = 0, .max = 1, .step = 0.25, .curve = 0},
       "x|| type 4 value 0 default 0 range 0..1 step 0.25 precision 2 curve 1"},
      {"a row of no type is a double",
       {.name = "x", .type = kTypeNone, .defaultValue = -3, .min = -6, .max = 6, .step = 0.5},
       "x|| type 4 value -3 default -3 range -6..6 step 0.5 precision 1 curve 1"},
      {"int ignores step and curve, maximum raised to minimum + 1",
       {.name = "One", .type = kTypeInt, .defaultValue = 3, .min = 3, .max = 3, .step = 0.1, .curve = 3},
       "One|| type 2 value 3 default 3 range 3..4 step 1 precision 0 curve 1"},
      {"int numbers are whole",
       {.name = "Steps", .type = kTypeInt, .defaultValue = 1.7, .min = -2.5, .max = 4.9},
       "Steps|| type 2 value 1 default 1 range -2..4 step 1 precision 0 curve 1"},
      {"bool on lists off and on",
       {.name = "Bypass", .type = kTypeBool, .defaultValue = 1, .min = 5, .max = 9, .label = "sw", .group = "Main"},
       "Bypass|sw|Main type 1 value 1 default 1 range 0..1 step 1 precision 0 curve 1 0=off 1=on"},
      {"bool default below one half is off",
       {.name = "On", .type = kTypeBool, .defaultValue = 0.4},
       "On|| type 1 value 0 default 0 range 0..1 step 1 precision 0 curve 1 0=off 1=on"},
      {"bool texts of the row follow off and on",
       {.name = "On", .type = kTypeBool, .defaultValue = 0.5, .texts = kExtra},
       "On|| type 1 value 1 default 1 range 0..1 step 1 precision 0 curve 1 0=off 1=on 2=auto"},
      {"enum with its named values",
       {.name = "Shape", .type = kTypeEnum, .defaultValue = 2, .min = 0, .max = 2, .texts = kShapes},
       "Shape|| type 3 value 2 default 2 range 0..2 step 1 precision 0 curve 1 0=Sine 1= 2=Square"},
      {"not automatable",
       {.name = "Mode", .type = kTypeInt, .defaultValue = 1, .min = 1, .max = 4, .canAutomate = false},
       "Mode|| type 2 value 1 default 1 range 1..4 step 1 precision 0 curve 1 fixed"},
  };
  for (const Case& c : kCases) {
    PlugParam p;
    // Setup picks the kind's set-up from the row's type, and a row with no type is set up as a
    // double.
    p.Setup(c.row);
    EXPECT_EQ(State(p), c.state) << c.what;
  }

  // A type chosen before the set-up stays, as with the kind's own call.
  PlugParam chosen;
  chosen.SetType(kTypeEnum);
  chosen.Setup({.name = "Mode", .type = kTypeInt, .max = 3, .texts = kShapes, .canAutomate = false});
  EXPECT_EQ(chosen.Type(), kTypeEnum);
  // A cleared slot set up from the next module's row shows nothing of the old set-up.
  chosen.Clear();
  chosen.Setup({.name = "Gain", .min = -12, .max = 12, .step = 0.1, .label = "dB"});
  EXPECT_EQ(State(chosen), "Gain|dB| type 4 value 0 default 0 range -12..12 step 0.1 precision 1 curve 1");
}

// A deleted module's parameters are cleared and handed to the next module, which sets them up
// afresh: nothing of the old module's named values may show through.
TEST(PlugParamTest, AClearedParameterSetUpAgainHasOnlyItsOwnDisplayTexts) {
  PlugParam p;
  p.SetupBool({.name = "EQ-1:Low Steep", .defaultValue = true});
  p.Clear();
  p.SetupDouble({.name = "Comp-2:Threshold", .min = -60.0, .max = 0.0, .step = 0.1, .label = "dB"});
  // The bool's "off" and "on" are gone, so position 1 on -60..0 shows as its value 0, "0.0",
  // rather than as "on".
  EXPECT_EQ(p.DisplayTextCount(), 0);
  EXPECT_EQ(Text(p, 0.0, false, true), "0.0");
  EXPECT_EQ(Text(p, 1.0, true, true), "0.0");
  EXPECT_STREQ(p.UnitLabelForHost(), "dB");

  // An on/off parameter set up in the same slot again lists "off" and "on" once.
  p.Clear();
  p.SetupBool({.name = "Gate-3:Gate", .defaultValue = false});
  ASSERT_EQ(p.DisplayTextCount(), 2);
  EXPECT_STREQ(p.DisplayTextAt(0), "off");
  EXPECT_STREQ(p.DisplayTextAt(1), "on");
}

// The expected curves fit position^c = (value - min) / (max - min), solved as c = ln(fraction) /
// ln(position). Each case makes c undefined, zero or negative: position 1 makes the divisor 0,
// value 0.1 makes the fraction 0, 15 makes it 1, and 30 makes it above 1. In every case the curve
// stays 1.5.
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
    p.SetupDouble({.name = "Release", .defaultValue = 1, .min = 0.1, .max = 15, .step = 0.01, .curve = 1.5});
    p.SetCurveFromMidpoint(c.value, c.position);
    EXPECT_EQ(p.Curve(), 1.5) << c.what;
  }
  PlugParam p;
  // SetCurve refuses 0, and so does a row whose curve is 0, so the curve set before stays 2.
  p.SetCurve(2.0);
  p.SetCurve(0.0);
  EXPECT_EQ(p.Curve(), 2.0);
  p.SetupDouble({.name = "x", .defaultValue = 0, .min = 0, .max = 1, .step = 0.1, .curve = 0.0});
  EXPECT_EQ(p.Curve(), 2.0);
}

TEST(PlugParamTest, TextOfNormalisedAndExtremeValues) {
  PlugParam p;
  p.SetupDouble({.name = "Time", .defaultValue = 0, .min = 0, .max = 10, .step = 0.1, .label = "ms", .curve = 2.0});
  // A normalised value goes through the curve without a step: 0.5^2 * 10.
  EXPECT_EQ(Text(p, 0.5, true, false), "2.5");
  EXPECT_EQ(Text(p, 3.0, true, false), "10.0"); // clamped to 1 first

  PlugParam big;
  big.SetupDouble({.name = "Big", .defaultValue = 0, .min = 0, .max = 1, .step = 0.01});
  std::string text = Text(big, 1e300, false, false);
  // 1e300 prints far more digits than fit, so the text fills the buffer and is cut to
  // kValueTextSize - 1 characters.
  EXPECT_EQ(text.size(), static_cast<size_t>(PlugParam::kValueTextSize - 1));
  char small[6];
  // Two decimals give "123.46", which the 6-byte buffer cuts to the five characters that fit,
  // "123.4".
  big.FormatValueText(123.456, false, small, false, sizeof small);
  EXPECT_STREQ(small, "123.4");

  PlugParam whole;
  whole.SetupInt({.name = "n", .defaultValue = 0, .min = 0, .max = 1});
  // An int text of 1e300 comes out as INT32_MAX.
  EXPECT_EQ(Text(whole, 1e300, false, false), "2147483647");
  // A NaN value of an int shows as 0.
  EXPECT_EQ(Text(whole, std::numeric_limits<double>::quiet_NaN(), false, true), "0");
}

// Hosts show the text of a normalised position: it must name the value that position sets.
TEST(PlugParamTest, TextOfAPositionNamesTheValueItSets) {
  // Every step of int ranges up to 100 wide, from exact k / n positions (some of which land a
  // hair below k after scaling) and from positions a little off the steps.
  for (int n = 1; n <= 100; ++n) {
    PlugParam p;
    p.SetupInt({.name = "Steps", .defaultValue = 0, .min = -3, .max = n - 3.0});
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
      {"bool past the middle is on", [](PlugParam& p) { p.SetupBool({.name = "On"}); }, 0.6, "on"},
      {"bool below the middle is off", [](PlugParam& p) { p.SetupBool({.name = "On"}); }, 0.4, "off"},
      {"list entry of the rounded value",
       [](PlugParam& p) {
         // Position 0.76 on 0..2 gives 1.52, which rounds to 2, "Square".
         p.SetType(kTypeEnum);
         p.SetupInt({.name = "Shape", .defaultValue = 0, .min = 0, .max = 2});
         p.AddDisplayText(0, "Sine");
         p.AddDisplayText(1, "Saw");
         p.AddDisplayText(2, "Square");
       },
       0.76, "Square"},
      {"doubles keep the unstepped value",
       [](PlugParam& p) { p.SetupDouble({.name = "Drive", .min = 0, .max = 4, .step = 1, .curve = 1.0}); },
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
  p.SetupDouble({.name = "Gain", .defaultValue = 0, .min = -400, .max = 24, .step = 0.1});
  for (double db : {-400.0, -6.0, 0.0, 6.0, 20.0}) {
    p.Set(db);
    // The tolerance scales with the gain itself, so the gain at -400 dB, 1e-20, is checked as
    // closely as 20 dB, 10, or -6 dB, about 0.501.
    EXPECT_NEAR(p.ValueAsGain(), std::pow(10.0, db / 20.0), 1e-12 * std::pow(10.0, db / 20.0)) << db;
  }
}

} // namespace

namespace {

// A host's interface thread reads values for its display while the audio thread applies
// automation; the reads must be clean under the thread sanitizer.
TEST(PlugParamRace, ValueReadWhileAutomationSetsIt) {
  PlugParam p;
  p.SetupDouble({.name = "Gain", .defaultValue = 0.0, .min = -24.0, .max = 24.0, .step = 0.1});
  std::atomic<bool> running{true};
  std::thread reader([&] {
    double sum = 0.0;
    while (running.load()) sum += p.NormalizedValue() + p.Value();
    EXPECT_TRUE(std::isfinite(sum));
  });
  // Positions cycle from 0.00 to 0.99 in steps of 0.01, and the last one, for i = 19999, is 99 /
  // 100, which the final check expects.
  for (int i = 0; i < 20000; ++i) p.SetFromNormalized((i % 100) / 100.0);
  running = false;
  reader.join();
  EXPECT_NEAR(p.NormalizedValue(), 0.99, 1e-12);
}

} // namespace
