/*
 * Holds the constants of one analog engine model in a single aggregate, along with a constexpr
 * table of thirteen filled models and a lookup by model number. The struct's defaults repeat model
 * 25's values. A caller asks FindAnalogModel for a number and, on a hit, gets a copy of the whole
 * entry to take its constants from; an empty result gives nothing to load. The fields are grouped
 * by stage: band split and per-band shaping, the shaper envelope, crosstalk and clipper, the two
 * tilts, the side band, the output equaliser, the input tone pair, and the hiss, feedback and bias
 * terms.
 */
#pragma once
#include <optional>

#include "dsp/SaturationCurves.h"

// The constants of one analog engine model. Model numbers run 0..40; the products load the
// thirteen below, the other numbers hold no model (loading one keeps the constants held).
struct AnalogModel {
  // This is the key FindAnalogModel matches on. Every table row holds a different number, so a
  // lookup hits at most one row.
  int number = 25;
  // Band split: first-order low-pass at splitHz for drive 1, moving with the square of the drive
  // to splitHz x splitDriveFactor at drive 10 and above.
  double splitHz = 20.0;
  // From model 29: splitHz 40 with factor 3.005532 puts the split near 120.2 Hz at drive 10 and
  // above. A factor of 1, as in the default, keeps the split at splitHz for every drive.
  double splitDriveFactor = 1.0;
  // High-band shaper drive = drive^driveExponent; the low band's is that x lowDriveRatio.
  double driveExponent = 0.0;
  // Model 29 at drive 2 gives the high band 2^2.200506 ≈ 4.60 and the low band 4.60 x 0.25 ≈ 1.15.
  // An exponent of 0, as in the default and model 39, makes the high-band drive 1 at any drive;
  // model 39's ratio 1.02882 then gives the low band slightly more.
  double lowDriveRatio = 0.0;
  // Per band: multiplier of the shaper mix weight (the band's gain is 1.29 raised to it), the
  // share of shaping kept on negative shaped values, and the curve.
  double lowDrive = 0.0;
  // With the default 0, the band's gain is 1.29^0 = 1. Model 31's lowDrive of 0.120982 gives
  // 1.29^0.120982 ≈ 1.031.
  double highDrive = 0.0;
  // A value of 1 keeps all of the shaping on negative shaped values, and 0 keeps none of it there;
  // model 31's high band uses 0.0.
  double lowNegativeAmount = 1.0;
  double highNegativeAmount = 1.0;
  // Each band picks its curve separately. Model 30 uses Quartic for both bands, while model 29
  // pairs Parabolic low with Quartic high.
  CurveKind lowShape = CurveKind::RationalB;
  CurveKind highShape = CurveKind::SqrtSigmoid;
  // Settled shaper mix weight and the envelope's time values (coefficient exp(-2000/(kHz x t))).
  double shaperAmount = 0.0;
  // Worked with kHz = 44.1: model 29's rise time of 50 gives exp(-2000/2205) ≈ 0.404, and its fall
  // time of 2500 gives exp(-2000/110250) ≈ 0.982. A longer time always gives a coefficient nearer
  // 1.
  double shaperRiseTime = 0.0;
  double shaperFallTime = 0.0;
  // Cross-feed between the channels without stereo variance; the clipper t - t^n/n.
  double lowCrosstalkDb = -240.0;
  double highCrosstalkDb = -240.0;
  double clipCeiling = 100.0;
  // The polynomial t - t^n/n peaks at t = 1 with the value 1 - 1/n. Model 29's order of 5 gives
  // 0.8, and the default order of 111 gives about 0.991.
  int clipOrder = 111;
  // Tilt A adds its low-pass, tilt B its residual, each weighted 1 - drive^(1 - exponent).
  double tiltAHz = 15.0;
  // With an exponent of 1, the weight is 1 - drive^0 = 0 at any drive, so that tilt adds nothing.
  // This holds for tilt A in the default and in models 32, 33, 35 and 37, and for tilt B in the
  // default and model 40. At drive 1 every exponent gives 0. Model 29's tilt A at drive 4 gives 1
  // - 4^0.230263 ≈ -0.38.
  double tiltAExponent = 1.0;
  double tiltBHz = 22000.0;
  double tiltBExponent = 1.0;
  // Side band: the residual above a first-order low-pass at this level, after the output EQ.
  bool sideEnabled = false;
  double sideCutoffHz = 22000.0;
  // The level converts as 10^(dB/20): the default -36 dB is about 0.0158. Model 40's +1.25 dB is
  // about 1.155, above unity.
  double sideLevelDb = -36.0;
  // Output equaliser: two peaking filters and a second-order high-pass.
  double bell1Hz = 22000.0;
  double bell1Q = 0.1;
  // A peaking filter with 0 dB gain is flat. So the default bells, and both bells of model 33,
  // leave the signal unchanged.
  double bell1GainDb = 0.0;
  double bell2Hz = 0.1;
  double bell2Q = 0.1;
  double bell2GainDb = 0.0;
  // The default high-pass sits at 0.1 Hz with Q 0.1; model 38 also uses Q 0.1, at 1.73 Hz.
  double highPassHz = 0.1;
  double highPassQ = 0.1;
  // Input tone pair (state-variable bell, then high shelf); it runs while a gain is not 0 dB.
  double toneBellHz = 0.0;
  double toneBellQ = 0.0;
  double toneBellGainDb = 0.0;
  double shelfHz = 0.0;
  double shelfQ = 0.0;
  // Both tone gains are 0 dB in the default, so the pair does not run for it. Model 33's shelf is
  // at 0 dB but its bell at -0.63 dB is not, so the pair runs there.
  double shelfGainDb = 0.0;
  // Hiss (0 dB or more: none), feedback amount at 44100 Hz, bias gain weight, left/right offset.
  double hissLevelDb = 1.0;
  double hissColour = 0.5;
  double feedbackBase = 0.0;
  double biasAmount = 0.0;
  double channelOffset = 0.0;
  // The default model leaves the tone constants and the clipper order as they were.
  bool keepsToneAndClipOrder = false;

  // The defaulted comparison checks every field in declaration order, including number and
  // keepsToneAndClipOrder. As a result, AnalogModel{} == kAnalogModels[0] is false.
  bool operator==(const AnalogModel&) const = default;
};

// Designated initialisers must follow declaration order, and any field left out takes the struct's
// default. Each row here lists every field except keepsToneAndClipOrder, which only model 25 sets;
// the other rows take its default of false. The rows are ordered by number, but the lookup does
// not depend on that order.
inline constexpr AnalogModel kAnalogModels[] = {
    {.number = 25,
     .splitHz = 20.0, .splitDriveFactor = 1.0, .driveExponent = 0.0, .lowDriveRatio = 0.0,
     .lowDrive = 0.0, .highDrive = 0.0, .lowNegativeAmount = 1.0, .highNegativeAmount = 1.0,
     .lowShape = CurveKind::RationalB, .highShape = CurveKind::SqrtSigmoid, .shaperAmount = 0.0, .shaperRiseTime = 0.0, .shaperFallTime = 0.0,
     .lowCrosstalkDb = -240.0, .highCrosstalkDb = -240.0, .clipCeiling = 100.0, .clipOrder = 111,
     .tiltAHz = 15.0, .tiltAExponent = 1.0, .tiltBHz = 22000.0, .tiltBExponent = 1.0,
     .sideEnabled = false, .sideCutoffHz = 22000.0, .sideLevelDb = -36.0,
     .bell1Hz = 22000.0, .bell1Q = 0.1, .bell1GainDb = 0.0,
     .bell2Hz = 0.1, .bell2Q = 0.1, .bell2GainDb = 0.0,
     .highPassHz = 0.1, .highPassQ = 0.1,
     .toneBellHz = 0.0, .toneBellQ = 0.0, .toneBellGainDb = 0.0,
     .shelfHz = 0.0, .shelfQ = 0.0, .shelfGainDb = 0.0,
     .hissLevelDb = 1.0, .hissColour = 0.5, .feedbackBase = 0.0, .biasAmount = 0.0, .channelOffset = 0.0,
     .keepsToneAndClipOrder = true},
    {.number = 29,
     .splitHz = 40.0, .splitDriveFactor = 3.005532, .driveExponent = 2.200506, .lowDriveRatio = 0.25,
     .lowDrive = 0.053651, .highDrive = 0.004961, .lowNegativeAmount = 1.0, .highNegativeAmount = 0.22,
     .lowShape = CurveKind::Parabolic, .highShape = CurveKind::Quartic, .shaperAmount = 4.0, .shaperRiseTime = 50.0, .shaperFallTime = 2500.0,
     .lowCrosstalkDb = -33.0, .highCrosstalkDb = -168.764706, .clipCeiling = 25.0, .clipOrder = 5,
     .tiltAHz = 200.289173, .tiltAExponent = 0.769737, .tiltBHz = 14137.677231, .tiltBExponent = 0.460526,
     .sideEnabled = false, .sideCutoffHz = 16701.261005, .sideLevelDb = -23.080494,
     .bell1Hz = 1000.0, .bell1Q = 0.132237, .bell1GainDb = -0.828947,
     .bell2Hz = 18.922588, .bell2Q = 1.9375, .bell2GainDb = 2.0,
     .highPassHz = 15.095008, .highPassQ = 1.0073,
     .toneBellHz = 20806.0, .toneBellQ = 1.5, .toneBellGainDb = -4.38,
     .shelfHz = 14494.0, .shelfQ = 0.7, .shelfGainDb = 2.29,
     .hissLevelDb = -78.925789, .hissColour = 0.539474, .feedbackBase = 0.010068, .biasAmount = 0.44078947, .channelOffset = -8.0},
    {.number = 30,
     .splitHz = 42.135479, .splitDriveFactor = 3.344345, .driveExponent = 2.88, .lowDriveRatio = 0.72,
     .lowDrive = 0.038649, .highDrive = 0.001929, .lowNegativeAmount = 0.236842, .highNegativeAmount = 0.348684,
     .lowShape = CurveKind::Quartic, .highShape = CurveKind::Quartic, .shaperAmount = 2.124884, .shaperRiseTime = 9.192124, .shaperFallTime = 651.09721,
     .lowCrosstalkDb = -108.0, .highCrosstalkDb = -65.0, .clipCeiling = 6.700195, .clipOrder = 21,
     .tiltAHz = 1108.748916, .tiltAExponent = 0.859087, .tiltBHz = 6527.423799, .tiltBExponent = 0.506923,
     .sideEnabled = false, .sideCutoffHz = 22000.0, .sideLevelDb = -36.0,
     .bell1Hz = 9145.220588, .bell1Q = 0.347794, .bell1GainDb = -0.323684,
     .bell2Hz = 86.782972, .bell2Q = 0.35, .bell2GainDb = 0.502268,
     .highPassHz = 7.230926, .highPassQ = 0.909868,
     .toneBellHz = 21420.0, .toneBellQ = 1.63, .toneBellGainDb = -1.88,
     .shelfHz = 10231.0, .shelfQ = 1.11, .shelfGainDb = 0.62,
     .hissLevelDb = -80.546053, .hissColour = 0.842105, .feedbackBase = 0.0, .biasAmount = 0.35684211, .channelOffset = 8.45},
    {.number = 31,
     .splitHz = 46.981209, .splitDriveFactor = 3.344345, .driveExponent = 2.0, .lowDriveRatio = 0.921053,
     .lowDrive = 0.120982, .highDrive = 0.001324, .lowNegativeAmount = 0.98, .highNegativeAmount = 0.0,
     .lowShape = CurveKind::RationalC, .highShape = CurveKind::Parabolic, .shaperAmount = 2.0, .shaperRiseTime = 1.063931, .shaperFallTime = 3090.446256,
     .lowCrosstalkDb = -94.411765, .highCrosstalkDb = -73.382353, .clipCeiling = 4.527981, .clipOrder = 11,
     .tiltAHz = 1452.173864, .tiltAExponent = 0.835526, .tiltBHz = 3353.256339, .tiltBExponent = 0.568842,
     .sideEnabled = true, .sideCutoffHz = 3105.874063, .sideLevelDb = -17.435759,
     .bell1Hz = 2695.789475, .bell1Q = 0.399803, .bell1GainDb = 0.473685,
     .bell2Hz = 170.26177, .bell2Q = 0.753972, .bell2GainDb = -1.030263,
     .highPassHz = 34.895719, .highPassQ = 0.995228,
     .toneBellHz = 20806.0, .toneBellQ = 3.59, .toneBellGainDb = -8.33,
     .shelfHz = 14413.0, .shelfQ = 0.66, .shelfGainDb = 2.71,
     .hissLevelDb = -83.403158, .hissColour = 0.526316, .feedbackBase = 0.01132, .biasAmount = 0.51315789, .channelOffset = -7.5},
    {.number = 32,
     .splitHz = 30.81959, .splitDriveFactor = 2.338556, .driveExponent = 3.7, .lowDriveRatio = 0.397059,
     .lowDrive = 0.033743, .highDrive = 0.000857, .lowNegativeAmount = 1.0, .highNegativeAmount = 0.573947,
     .lowShape = CurveKind::Cubic, .highShape = CurveKind::RationalC, .shaperAmount = 1.0, .shaperRiseTime = 5.0, .shaperFallTime = 35.0,
     .lowCrosstalkDb = -124.558824, .highCrosstalkDb = -86.029412, .clipCeiling = 7.265054, .clipOrder = 12,
     .tiltAHz = 0.1, .tiltAExponent = 1.0, .tiltBHz = 11516.62821, .tiltBExponent = 0.828947,
     .sideEnabled = true, .sideCutoffHz = 5386.210939, .sideLevelDb = -21.375,
     .bell1Hz = 3795.990712, .bell1Q = 0.1, .bell1GainDb = -0.214342,
     .bell2Hz = 60.0, .bell2Q = 0.535803, .bell2GainDb = 0.917763,
     .highPassHz = 15.002, .highPassQ = 0.884,
     .toneBellHz = 22050.0, .toneBellQ = 2.45, .toneBellGainDb = -0.21,
     .shelfHz = 20000.0, .shelfQ = 0.94, .shelfGainDb = 1.04,
     .hissLevelDb = -99.784474, .hissColour = 0.555263, .feedbackBase = 0.017855, .biasAmount = 0.35, .channelOffset = 1.6},
    {.number = 33,
     .splitHz = 7500.0, .splitDriveFactor = 1.409626, .driveExponent = 3.456698, .lowDriveRatio = 1.0,
     .lowDrive = 0.001685, .highDrive = 0.0064, .lowNegativeAmount = 0.82, .highNegativeAmount = 0.12,
     .lowShape = CurveKind::Power, .highShape = CurveKind::SqrtSigmoid, .shaperAmount = 1.0, .shaperRiseTime = 12.005226, .shaperFallTime = 12.009108,
     .lowCrosstalkDb = -180.0, .highCrosstalkDb = -65.0, .clipCeiling = 17.0368, .clipOrder = 8,
     .tiltAHz = 84.554807, .tiltAExponent = 1.0, .tiltBHz = 1000.0, .tiltBExponent = 0.910991,
     .sideEnabled = true, .sideCutoffHz = 3168.261555, .sideLevelDb = -18.44,
     .bell1Hz = 6813.602941, .bell1Q = 0.204845, .bell1GainDb = 0.0,
     .bell2Hz = 73.625735, .bell2Q = 0.316176, .bell2GainDb = 0.0,
     .highPassHz = 11.207013, .highPassQ = 0.774,
     .toneBellHz = 19644.0, .toneBellQ = 0.42, .toneBellGainDb = -0.63,
     .shelfHz = 5000.0, .shelfQ = 0.7, .shelfGainDb = 0.0,
     .hissLevelDb = -78.64, .hissColour = 1.98, .feedbackBase = 0.010976, .biasAmount = 0.198947, .channelOffset = -0.8},
    {.number = 34,
     .splitHz = 45.0, .splitDriveFactor = 4.054623, .driveExponent = 2.92576, .lowDriveRatio = 1.0,
     .lowDrive = 0.003484, .highDrive = 0.000638, .lowNegativeAmount = 1.0, .highNegativeAmount = 1.0,
     .lowShape = CurveKind::RationalC, .highShape = CurveKind::RationalB, .shaperAmount = 6.2, .shaperRiseTime = 5.0, .shaperFallTime = 350.0,
     .lowCrosstalkDb = -151.965943, .highCrosstalkDb = -69.944273, .clipCeiling = 5.501132, .clipOrder = 19,
     .tiltAHz = 114.326063, .tiltAExponent = 0.756579, .tiltBHz = 12961.899968, .tiltBExponent = 0.25,
     .sideEnabled = false, .sideCutoffHz = 7060.393643, .sideLevelDb = -23.171053,
     .bell1Hz = 6220.975232, .bell1Q = 0.228265, .bell1GainDb = 0.881579,
     .bell2Hz = 196.800691, .bell2Q = 0.551316, .bell2GainDb = -0.592105,
     .highPassHz = 19.964112, .highPassQ = 1.004152,
     .toneBellHz = 18756.0, .toneBellQ = 0.7, .toneBellGainDb = -0.42,
     .shelfHz = 5000.0, .shelfQ = 0.7, .shelfGainDb = 0.21,
     .hissLevelDb = -79.973684, .hissColour = 1.667368, .feedbackBase = 0.019652, .biasAmount = 0.25736842, .channelOffset = -8.75},
    {.number = 35,
     .splitHz = 26.0, .splitDriveFactor = 4.0, .driveExponent = 2.3, .lowDriveRatio = 1.0,
     .lowDrive = 0.0324, .highDrive = 0.0016, .lowNegativeAmount = 1.0, .highNegativeAmount = 1.0,
     .lowShape = CurveKind::RationalC, .highShape = CurveKind::RationalC, .shaperAmount = 1.0, .shaperRiseTime = 10.0, .shaperFallTime = 25.5,
     .lowCrosstalkDb = -155.882353, .highCrosstalkDb = -100.735294, .clipCeiling = 3.159667, .clipOrder = 17,
     .tiltAHz = 0.1, .tiltAExponent = 1.0, .tiltBHz = 17309.738265, .tiltBExponent = 0.316421,
     .sideEnabled = true, .sideCutoffHz = 4903.072651, .sideLevelDb = -11.717369,
     .bell1Hz = 1000.0, .bell1Q = 0.460294, .bell1GainDb = 0.0,
     .bell2Hz = 113.242133, .bell2Q = 0.430147, .bell2GainDb = -0.251471,
     .highPassHz = 20.190796, .highPassQ = 1.125327,
     .toneBellHz = 22050.0, .toneBellQ = 1.8, .toneBellGainDb = -0.63,
     .shelfHz = 5000.0, .shelfQ = 0.7, .shelfGainDb = 0.0,
     .hissLevelDb = -77.592105, .hissColour = 1.671053, .feedbackBase = 0.005324, .biasAmount = 0.09210526, .channelOffset = 2.75},
    {.number = 36,
     .splitHz = 32.0, .splitDriveFactor = 4.0, .driveExponent = 2.3, .lowDriveRatio = 1.0,
     .lowDrive = 0.045324, .highDrive = 0.007586, .lowNegativeAmount = 0.94, .highNegativeAmount = 0.987895,
     .lowShape = CurveKind::RationalC, .highShape = CurveKind::Cubic, .shaperAmount = 1.0, .shaperRiseTime = 5.303452, .shaperFallTime = 200.0,
     .lowCrosstalkDb = -145.882353, .highCrosstalkDb = -89.735294, .clipCeiling = 3.005664, .clipOrder = 18,
     .tiltAHz = 25.574433, .tiltAExponent = 0.268526, .tiltBHz = 2338.579223, .tiltBExponent = 0.907895,
     .sideEnabled = true, .sideCutoffHz = 4903.072651, .sideLevelDb = -13.677632,
     .bell1Hz = 5282.894737, .bell1Q = 0.331347, .bell1GainDb = -1.302631,
     .bell2Hz = 131.672368, .bell2Q = 0.293421, .bell2GainDb = 0.335897,
     .highPassHz = 18.5, .highPassQ = 0.910116,
     .toneBellHz = 7308.0, .toneBellQ = 0.75, .toneBellGainDb = -0.42,
     .shelfHz = 20000.0, .shelfQ = 0.7, .shelfGainDb = -0.63,
     .hissLevelDb = -72.257368, .hissColour = 1.618421, .feedbackBase = 0.005324, .biasAmount = 0.3, .channelOffset = -3.68},
    {.number = 37,
     .splitHz = 24.0, .splitDriveFactor = 2.338556, .driveExponent = 3.1, .lowDriveRatio = 0.5,
     .lowDrive = 0.049547, .highDrive = 0.001144, .lowNegativeAmount = 1.0, .highNegativeAmount = 1.0,
     .lowShape = CurveKind::RationalC, .highShape = CurveKind::RationalC, .shaperAmount = 2.0, .shaperRiseTime = 1.0, .shaperFallTime = 50.0,
     .lowCrosstalkDb = -149.411765, .highCrosstalkDb = -87.941177, .clipCeiling = 6.700195, .clipOrder = 22,
     .tiltAHz = 0.1, .tiltAExponent = 1.0, .tiltBHz = 1220.032913, .tiltBExponent = 0.837544,
     .sideEnabled = false, .sideCutoffHz = 5910.811844, .sideLevelDb = -10.855263,
     .bell1Hz = 1558.157895, .bell1Q = 0.577598, .bell1GainDb = -0.921315,
     .bell2Hz = 52.728947, .bell2Q = 0.33952, .bell2GainDb = 0.971052,
     .highPassHz = 21.236704, .highPassQ = 0.976706,
     .toneBellHz = 22050.0, .toneBellQ = 4.0, .toneBellGainDb = -4.17,
     .shelfHz = 20000.0, .shelfQ = 0.74, .shelfGainDb = 3.33,
     .hissLevelDb = -88.880789, .hissColour = 1.855263, .feedbackBase = 0.010548, .biasAmount = 0.19894737, .channelOffset = -6.0},
    {.number = 38,
     .splitHz = 30.0, .splitDriveFactor = 5.0, .driveExponent = 2.876302, .lowDriveRatio = 0.705882,
     .lowDrive = 0.006244, .highDrive = 0.000136, .lowNegativeAmount = 1.0, .highNegativeAmount = 1.0,
     .lowShape = CurveKind::RationalSimple, .highShape = CurveKind::Quartic, .shaperAmount = 1.0, .shaperRiseTime = 0.925249, .shaperFallTime = 80.469667,
     .lowCrosstalkDb = -109.767802, .highCrosstalkDb = -80.582044, .clipCeiling = 7.0, .clipOrder = 10,
     .tiltAHz = 56.852388, .tiltAExponent = 0.82, .tiltBHz = 1093.434778, .tiltBExponent = 0.87113,
     .sideEnabled = false, .sideCutoffHz = 4837.841632, .sideLevelDb = -26.536765,
     .bell1Hz = 1308.823529, .bell1Q = 0.172059, .bell1GainDb = 0.867647,
     .bell2Hz = 191.266912, .bell2Q = 0.505691, .bell2GainDb = 0.35,
     .highPassHz = 1.731553, .highPassQ = 0.1,
     .toneBellHz = 22050.0, .toneBellQ = 2.65, .toneBellGainDb = -0.63,
     .shelfHz = 20000.0, .shelfQ = 0.78, .shelfGainDb = -1.46,
     .hissLevelDb = -89.5, .hissColour = 1.080483, .feedbackBase = 0.002035, .biasAmount = 0.260417, .channelOffset = 3.931579},
    {.number = 39,
     .splitHz = 38.0, .splitDriveFactor = 2.0, .driveExponent = 0.0, .lowDriveRatio = 1.02882,
     .lowDrive = 0.009103, .highDrive = 0.0015, .lowNegativeAmount = 0.92, .highNegativeAmount = 0.001,
     .lowShape = CurveKind::RationalC, .highShape = CurveKind::Parabolic, .shaperAmount = 1.25, .shaperRiseTime = 10.925249, .shaperFallTime = 680.469667,
     .lowCrosstalkDb = -160.0, .highCrosstalkDb = -60.582044, .clipCeiling = 6.0, .clipOrder = 8,
     .tiltAHz = 39.852388, .tiltAExponent = 0.875, .tiltBHz = 3464.434778, .tiltBExponent = 0.917,
     .sideEnabled = false, .sideCutoffHz = 3500.0, .sideLevelDb = -10.0,
     .bell1Hz = 13250.0, .bell1Q = 0.46, .bell1GainDb = 1.56,
     .bell2Hz = 1656.0, .bell2Q = 0.11, .bell2GainDb = 0.74,
     .highPassHz = 20.1, .highPassQ = 1.1,
     .toneBellHz = 16092.0, .toneBellQ = 0.7, .toneBellGainDb = -0.21,
     .shelfHz = 20000.0, .shelfQ = 0.7, .shelfGainDb = -0.83,
     .hissLevelDb = -89.5, .hissColour = 0.39, .feedbackBase = 0.0001, .biasAmount = 0.35, .channelOffset = -5.0},
    {.number = 40,
     .splitHz = 30.81959, .splitDriveFactor = 2.338556, .driveExponent = 1.33, .lowDriveRatio = 0.636,
     .lowDrive = 0.033743, .highDrive = 0.000857, .lowNegativeAmount = 1.0, .highNegativeAmount = 1.0,
     .lowShape = CurveKind::Cubic, .highShape = CurveKind::RationalC, .shaperAmount = 1.0, .shaperRiseTime = 5.0, .shaperFallTime = 35.0,
     .lowCrosstalkDb = -124.558824, .highCrosstalkDb = -76.029412, .clipCeiling = 9.1, .clipOrder = 11,
     .tiltAHz = 27.9, .tiltAExponent = 0.792, .tiltBHz = 11516.62821, .tiltBExponent = 1.0,
     .sideEnabled = true, .sideCutoffHz = 16379.0, .sideLevelDb = 1.25,
     .bell1Hz = 8608.0, .bell1Q = 0.2, .bell1GainDb = -0.75,
     .bell2Hz = 60.0, .bell2Q = 0.535803, .bell2GainDb = 0.0,
     .highPassHz = 3.5, .highPassQ = 0.37,
     .toneBellHz = 22050.0, .toneBellQ = 2.45, .toneBellGainDb = -0.21,
     .shelfHz = 20000.0, .shelfQ = 0.94, .shelfGainDb = 1.04,
     .hissLevelDb = -91.784474, .hissColour = 1.53, .feedbackBase = 0.017855, .biasAmount = 0.25, .channelOffset = -3.0},
};

// The model of that number; nothing for a number the table does not hold.
constexpr std::optional<AnalogModel> FindAnalogModel(int number) {
  // A linear scan of the rows that also works at compile time. The first row with the number is
  // returned as a copy inside the optional.
  for (const AnalogModel& m : kAnalogModels)
    if (m.number == number) return m;
  // A number without a row, such as 26, a negative number, or anything above 40, ends here.
  return std::nullopt;
}
