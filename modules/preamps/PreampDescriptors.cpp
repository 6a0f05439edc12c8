// The seven preamp members as data: parameters, tone filters, meters, models and panels.
#include "modules/preamps/PreampFamily.h"

namespace {

using R = PreampRole;
using C = PanelControl;

// Parameter rows shared by several members.
constexpr ParamRow Gain(const char* name, double range) {
  // A symmetric dB range in 0.1 steps; Input uses ±24 or ±15, Output ±24 and Presence ±6.
  return {.name = name, .min = -range, .max = range, .step = 0.1, .label = "dB"};
}
// A boolean row whose default is 1 when on.
constexpr ParamRow Toggle(const char* name, bool on) {
  return {.name = name, .type = kTypeBool, .defaultValue = on ? 1.0 : 0.0};
}
// An integer row from 0 to top: 3 for the four channel modes, 1 for the meter source and 4 for
// five high-pass positions.
constexpr ParamRow Steps(const char* name, int top, int defaultValue) {
  return {.name = name, .type = kTypeInt, .defaultValue = double(defaultValue), .min = 0.0, .max = double(top)};
}
// The ±24 dB input goes to the two pre-gain-drive members, Heron and Ember; the others use ±15.
constexpr PreampParam kInput24{R::Input, Gain("Input", 24.0)};
constexpr PreampParam kInput15{R::Input, Gain("Input", 15.0)};
constexpr PreampParam kOutput{R::Output, Gain("Output", 24.0)};
constexpr PreampParam kPhase{R::Phase, Toggle("Phase Reverse", false)};
constexpr PreampParam kPresence{R::Presence, Gain("Presence", 6.0)};
// Hiss defaults on, and Build also applies 1 to it as a user would.
constexpr PreampParam kNoise{R::Noise, Toggle("Noise Enable", true)};
// The default is a switch position; members with reversed modes read it backwards through ModeOf.
constexpr PreampParam ChannelModeParam(int defaultValue) {
  return {R::ChannelMode, Steps("Chanel Mode", 3, defaultValue)};
}
// 0 or 1; each member's meterInputValue says which of them meters the input.
constexpr PreampParam MeterSourceParam(int defaultValue) { return {R::MeterSource, Steps("In/Out", 1, defaultValue)}; }

// Presence bands of the two analog members.
PresenceBand FinchBand(double p) {
  // Boosts move the bell up 650 Hz per dB, so +6 dB sits at 8400 Hz with Q 0.45; cuts stay at 6000
  // Hz with Q 0.3.
  if (p >= 0.0) return {4500.0 + 650.0 * p, 0.45, p};
  return {6000.0, 0.3, p};
}
// Boosts move up 666.7 Hz per dB while Q falls from 0.5, so +6 dB sits at 8500 Hz with Q 0.25;
// cuts turn into a boost at 250 Hz, -6 giving +4.2 dB.
PresenceBand LarkBand(double p) {
  if (p >= 0.0) return {4500.0 + 666.6666666666666 * p, 0.5 - p * 0.041666666666666664, p};
  return {250.0, 0.2, -0.7 * p};  // turned down, it lifts the low mids instead
}

// Shared by Plover, Tern and Finch.
constexpr MeterDesign kSmallNeedle{MeterKind::Needle, 0.72, 0.05, 450.0};

// One frame unless the strip holds more: 2 for switches, 4 or 5 for stepped controls, 60 for knobs
// and needles.
constexpr PanelImage Image(int id, const char* path, int frames = 1) { return {id, path, frames}; }

// ---- Heron

constexpr auto kHeronPanel = std::to_array<PreampControl>({
    {C::Background, 0, Image(510, "resources/img/Preamp/HeronPre/HeronPre_00-Heron-BG.png"), {0, 0}},
    {C::Switch, 12, Image(520, "resources/img/Preamp/HeronPre/HeronPre_06-PhaseSw.png", 2), {40, 133}},
    {C::Switch, 13, Image(521, "resources/img/Preamp/HeronPre/HeronPre_07-LowCutSw.png", 2), {125, 133}},
    {C::Switch, 16, Image(522, "resources/img/Preamp/HeronPre/HeronPre_08-NoiseSw.png", 2), {437, 133}},
    {C::ShadowSwitch, 15, Image(518, "resources/img/Preamp/HeronPre/HeronPre_05-CMode.png", 4), {345, 124, 400, 174},
     Image(519, "resources/img/Preamp/HeronPre/HeronPre_05-CMode_shadows.png", 4), {345, 123, 428, 191}},
    {C::Switch, 17, Image(523, "resources/img/Preamp/HeronPre/HeronPre_09-MeterSw.png", 2), {286, 100}},
    {C::ShadowKnob, 10, Image(512, "resources/img/Preamp/HeronPre/HeronPre_02-Input.png", 60), {121, 23, 206, 113},
     Image(513, "resources/img/Preamp/HeronPre/HeronPre_02-Input_shadows.png", 60), {98, 24, 240, 151}},
    {C::ShadowKnob, 11, Image(514, "resources/img/Preamp/HeronPre/HeronPre_03-Output.png", 60), {394, 23, 488, 113},
     Image(515, "resources/img/Preamp/HeronPre/HeronPre_03-Output_shadows.png", 60), {393, 24, 504, 151}},
    {C::ShadowKnob, 14, Image(516, "resources/img/Preamp/HeronPre/HeronPre_04-LowCut.png", 60), {190, 127, 243, 183},
     Image(517, "resources/img/Preamp/HeronPre/HeronPre_04-LowCut_shadows.png", 60), {180, 123, 261, 189}},
    {C::Meter, -1, Image(511, "resources/img/Preamp/HeronPre/HeronPre_01-VU.png", 60), {230, 16}},
});
// Each entry gives the control kind, the parameter offset it drives (-1 for meters), its image and
// its placement, with shadow kinds adding a second image and rectangle; offsets count up from 10
// in the order of the member's params list, so Heron's 14 is the low cut frequency knob.
constexpr auto kHeronLayout = LayoutRowsOf(kHeronPanel);

// ---- Ember: the vintage background first, the modern one over it.

constexpr auto kEmberPanel = std::to_array<PreampControl>({
    {C::Background, 0, Image(201, "resources/img/Preamp/EmberPre/EmberPre_00-BG-V.png"), {0, 0}},
    {C::Background, 0, Image(200, "resources/img/Preamp/EmberPre/EmberPre_00-BG-M.png"), {0, 0}},
    {C::Switch, 12, Image(208, "resources/img/Preamp/EmberPre/EmberPre_05-Phase.png", 2), {48, 123}},
    {C::Switch, 13, Image(209, "resources/img/Preamp/EmberPre/EmberPre_06-LowCut.png", 2), {123, 123}},
    {C::Switch, 16, Image(211, "resources/img/Preamp/EmberPre/EmberPre_08-Noise.png", 2), {428, 123}},
    {C::PlainSwitch, 15, Image(207, "resources/img/Preamp/EmberPre/EmberPre_04-Mode.png", 4), {332, 117}},
    {C::Switch, 14, Image(210, "resources/img/Preamp/EmberPre/EmberPre_07-Model.png", 2), {198, 123}},
    {C::ShadowKnob, 10, Image(203, "resources/img/Preamp/EmberPre/EmberPre_02-Input.png", 60), {129, 18, 197, 87},
     Image(204, "resources/img/Preamp/EmberPre/EmberPre_02-Input_shadows.png", 60), {111, 15, 230, 124}},
    {C::ShadowKnob, 11, Image(205, "resources/img/Preamp/EmberPre/EmberPre_03-Output.png", 60), {403, 18, 478, 87},
     Image(206, "resources/img/Preamp/EmberPre/EmberPre_03-Output_shadows.png", 60), {402, 15, 504, 124}},
    {C::ShadowSwitch, 17, Image(212, "resources/img/Preamp/EmberPre/EmberPre_09-Meter.png", 2), {288, 93, 315, 110},
     Image(213, "resources/img/Preamp/EmberPre/EmberPre_09-Meter_shadows.png", 2), {283, 93, 330, 120}},
    {C::Meter, -1, Image(202, "resources/img/Preamp/EmberPre/EmberPre_01-VU.png", 60), {230, 11}},
});
// Both backgrounds sit at the origin; UpdateModel flags which one the editor shows when the Model
// switch changes.
constexpr auto kEmberLayout = LayoutRowsOf(kEmberPanel);

// ---- Kiln

constexpr auto kKilnPanel = std::to_array<PreampControl>({
    {C::Background, 0, Image(220, "resources/img/Preamp/KilnPre/KilnPre_00-BG.png"), {0, 0}},
    {C::Meter, -1, Image(221, "resources/img/Preamp/KilnPre/KilnPre_01-VUstripIN_L.png", 60), {229, 28}},
    {C::Meter, -1, Image(222, "resources/img/Preamp/KilnPre/KilnPre_02-VUstripIN_R.png", 60), {229, 36}},
    {C::Meter, -1, Image(223, "resources/img/Preamp/KilnPre/KilnPre_03-VUstripOUT_L.png", 60), {229, 76}},
    {C::Meter, -1, Image(224, "resources/img/Preamp/KilnPre/KilnPre_04-VUstripOUT_R.png", 60), {229, 84}},
    {C::ShadowSwitch, 12, Image(228, "resources/img/Preamp/KilnPre/KilnPre_09-Phase.png", 2), {41, 140, 64, 165},
     Image(229, "resources/img/Preamp/KilnPre/KilnPre_09-Phase_shadows.png", 2), {27, 140, 75, 188}},
    {C::ShadowSwitch, 13, Image(231, "resources/img/Preamp/KilnPre/KilnPre_10-LowCut.png", 2), {118, 140, 141, 166},
     Image(232, "resources/img/Preamp/KilnPre/KilnPre_10-LowCut_shadows.png", 2), {108, 140, 156, 188}},
    {C::Switch, 17, Image(234, "resources/img/Preamp/KilnPre/KilnPre_12-Noise.png", 2), {454, 137}},
    {C::Switch, 15, Image(233, "resources/img/Preamp/KilnPre/KilnPre_11-Model.png", 2), {297, 137}},
    {C::PlainSwitch, 16, Image(227, "resources/img/Preamp/KilnPre/KilnPre_08-Mode.png", 4), {388, 114}},
    {C::Knob, 10, Image(225, "resources/img/Preamp/KilnPre/KilnPre_05-Drive.png", 60), {131, 28, 196, 93}},
    {C::Knob, 11, Image(226, "resources/img/Preamp/KilnPre/KilnPre_06-Output.png", 60), {406, 28, 475, 93}},
    {C::Knob, 14, Image(230, "resources/img/Preamp/KilnPre/KilnPre_07-LowCutk.png", 60), {168, 136, 203, 173}},
});
// Kiln has no meter-source switch; its four bar strips are input left and right, then output left
// and right. The low cut knob at 14 shifts the model and channel mode one offset later than
// Ember's.
constexpr auto kKilnLayout = LayoutRowsOf(kKilnPanel);

// ---- Plover and Tern share their geometry; Plover's indicators step backwards.

constexpr auto kPloverPanel = std::to_array<PreampControl>({
    {C::Background, 0, Image(530, "resources/img/Preamp/PloverPre/PloverPre_00-BG.png"), {0, 0}},
    {C::ShadowSwitch, 12, Image(538, "resources/img/Preamp/PloverPre/PloverPre_05-Phase.png", 2), {39, 134, 66, 162},
     Image(539, "resources/img/Preamp/PloverPre/PloverPre_05-Phase_ol.png", 2), {16, 117, 89, 179}},
    {C::Indicator, 13, Image(542, "resources/img/Preamp/PloverPre/PloverPre_07-HPF.png", 2), {108, 134, 135, 162},
     Image(543, "resources/img/Preamp/PloverPre/PloverPre_07-HPF_LED.png", 5), {185, 124, 196, 177}, true},
    {C::ShadowSwitch, 16, Image(540, "resources/img/Preamp/PloverPre/PloverPre_06-Noise.png", 2), {438, 134, 467, 162},
     Image(541, "resources/img/Preamp/PloverPre/PloverPre_06-Noise_ol.png", 2), {414, 117, 489, 179}},
    {C::Indicator, 15, Image(544, "resources/img/Preamp/PloverPre/PloverPre_08-Channel.png", 2), {314, 134, 342, 162},
     Image(545, "resources/img/Preamp/PloverPre/PloverPre_08-Channel_LED.png", 4), {391, 124, 402, 167}, true},
    {C::Indicator, 17, Image(546, "resources/img/Preamp/PloverPre/PloverPre_09-Meter.png", 2), {270, 88, 289, 107},
     Image(547, "resources/img/Preamp/PloverPre/PloverPre_09-Meter_LED.png", 2), {325, 87, 335, 108}},
    {C::ShadowKnob, 10, Image(532, "resources/img/Preamp/PloverPre/PloverPre_02-Drive.png", 60), {135, 30, 194, 89},
     Image(533, "resources/img/Preamp/PloverPre/PloverPre_02-Drive_shadows.png", 60), {113, 28, 234, 139}},
    {C::ShadowKnob, 11, Image(534, "resources/img/Preamp/PloverPre/PloverPre_03-Output.png", 60), {412, 30, 478, 89},
     Image(535, "resources/img/Preamp/PloverPre/PloverPre_03-Output_shadows.png", 60), {412, 28, 504, 132}},
    {C::ShadowKnob, 14, Image(536, "resources/img/Preamp/PloverPre/PloverPre_04-Presence.png", 60),
     {234, 128, 270, 165},
     Image(537, "resources/img/Preamp/PloverPre/PloverPre_04-Presence_shadows.png", 60), {230, 130, 300, 188}},
    {C::Meter, -1, Image(531, "resources/img/Preamp/PloverPre/PloverPre_01-VU.png", 60), {235, 13}},
});
// The entries ending in true are the indicators that step backwards: the five-frame high-pass LED
// and the four-frame channel LED, matching Plover's reversed channel modes and its high-pass table
// that runs from 240 Hz at 0 to off at 4.
constexpr auto kPloverLayout = LayoutRowsOf(kPloverPanel);

// The same rectangles as Plover, but offset 14 is a two-frame model indicator in place of the
// presence knob, and no indicator here carries the true flag.
constexpr auto kTernPanel = std::to_array<PreampControl>({
    {C::Background, 0, Image(560, "resources/img/Preamp/TernPre/TernPre_00-BG.png"), {0, 0}},
    {C::ShadowSwitch, 12, Image(568, "resources/img/Preamp/TernPre/TernPre_04-Phase.png", 2), {39, 134, 66, 162},
     Image(569, "resources/img/Preamp/TernPre/TernPre_04-Phase_ol.png", 2), {16, 117, 89, 179}},
    {C::Indicator, 13, Image(572, "resources/img/Preamp/TernPre/TernPre_06-HPF.png", 2), {108, 134, 135, 162},
     Image(573, "resources/img/Preamp/TernPre/TernPre_06-HPF_LED.png", 5), {185, 124, 196, 177}},
    {C::ShadowSwitch, 16, Image(570, "resources/img/Preamp/TernPre/TernPre_05-Noise.png", 2), {438, 134, 467, 162},
     Image(571, "resources/img/Preamp/TernPre/TernPre_05-Noise_ol.png", 2), {414, 117, 489, 179}},
    {C::Indicator, 15, Image(574, "resources/img/Preamp/TernPre/TernPre_08-Channel.png", 2), {314, 134, 342, 162},
     Image(575, "resources/img/Preamp/TernPre/TernPre_08-Channel_LED.png", 4), {391, 124, 402, 167}},
    {C::Indicator, 17, Image(576, "resources/img/Preamp/TernPre/TernPre_09-Meter.png", 2), {270, 88, 289, 107},
     Image(577, "resources/img/Preamp/TernPre/TernPre_09-Meter_LED.png", 2), {325, 87, 335, 108}},
    {C::Indicator, 14, Image(566, "resources/img/Preamp/TernPre/TernPre_07-Model.png", 2), {210, 134, 238, 162},
     Image(567, "resources/img/Preamp/TernPre/TernPre_07-Model_LED.png", 2), {288, 124, 299, 145}},
    {C::ShadowKnob, 10, Image(562, "resources/img/Preamp/TernPre/TernPre_02-Drive.png", 60), {135, 30, 194, 89},
     Image(563, "resources/img/Preamp/TernPre/TernPre_02-Drive_shadows.png", 60), {113, 28, 234, 139}},
    {C::ShadowKnob, 11, Image(564, "resources/img/Preamp/TernPre/TernPre_03-Output.png", 60), {412, 30, 478, 89},
     Image(565, "resources/img/Preamp/TernPre/TernPre_03-Output_shadows.png", 60), {412, 28, 504, 132}},
    {C::Meter, -1, Image(561, "resources/img/Preamp/TernPre/TernPre_01-VU.png", 60), {235, 13}},
});
constexpr auto kTernLayout = LayoutRowsOf(kTernPanel);

// ---- Finch

constexpr auto kFinchPanel = std::to_array<PreampControl>({
    {C::Background, 0, Image(590, "resources/img/Preamp/FinchPre/FinchPre_00-BG.png"), {0, 0}},
    {C::Meter, -1, Image(591, "resources/img/Preamp/FinchPre/FinchPre_01-VU.png", 60), {234, 13}},
    {C::ShadowSwitch, 12, Image(596, "resources/img/Preamp/FinchPre/FinchPre_06-Phase.png", 2), {53, 129, 76, 152},
     Image(597, "resources/img/Preamp/FinchPre/FinchPre_06-Phase_ol.png", 2), {30, 111, 99, 169}},
    {C::ShadowSwitch, 13, Image(598, "resources/img/Preamp/FinchPre/FinchPre_07-HPF.png", 2), {117, 128, 140, 152},
     Image(599, "resources/img/Preamp/FinchPre/FinchPre_07-HPF_ol.png", 2), {95, 111, 162, 169}},
    {C::ShadowSwitch, 16, Image(600, "resources/img/Preamp/FinchPre/FinchPre_08-Noise.png", 2), {429, 128, 455, 152},
     Image(601, "resources/img/Preamp/FinchPre/FinchPre_08-Noise_ol.png", 2), {405, 111, 477, 169}},
    {C::PlainSwitch, 15, Image(595, "resources/img/Preamp/FinchPre/FinchPre_05-Mode.png", 4), {350, 118, 405, 169}},
    {C::PlainSwitch, 17, Image(602, "resources/img/Preamp/FinchPre/FinchPre_09-Switch.png", 2), {285, 80, 315, 98}},
    {C::Knob, 10, Image(592, "resources/img/Preamp/FinchPre/FinchPre_02-Drive.png", 60), {128, 23, 187, 83}},
    {C::Knob, 11, Image(593, "resources/img/Preamp/FinchPre/FinchPre_03-Output.png", 60), {409, 23, 479, 85}},
    {C::Knob, 14, Image(594, "resources/img/Preamp/FinchPre/FinchPre_04-Presence.png", 60), {183, 118, 234, 171}},
});
// Finch uses plain knobs and a plain mode switch; offset 17 is its meter-source switch.
constexpr auto kFinchLayout = LayoutRowsOf(kFinchPanel);

// ---- Lark

constexpr auto kLarkPanel = std::to_array<PreampControl>({
    {C::Background, 0, Image(610, "resources/img/Preamp/LarkPre/LarkPre_00-BG.png"), {0, 0}},
    {C::Meter, -1, Image(625, "resources/img/Preamp/LarkPre/LarkPre_08-LED_in_L.png", 73), {197, 21}},
    {C::Meter, -1, Image(626, "resources/img/Preamp/LarkPre/LarkPre_09-LED_in_R.png", 73), {197, 33}},
    {C::Meter, -1, Image(627, "resources/img/Preamp/LarkPre/LarkPre_10-LED_out_L.png", 73), {197, 57}},
    {C::Meter, -1, Image(628, "resources/img/Preamp/LarkPre/LarkPre_11-LED_out_R.png", 73), {197, 70}},
    {C::ShadowSwitch, 12, Image(621, "resources/img/Preamp/LarkPre/LarkPre_06-Phase.png", 2), {38, 126, 65, 154},
     Image(622, "resources/img/Preamp/LarkPre/LarkPre_06-Phase_ol.png", 2), {15, 109, 88, 171}},
    {C::ShadowSwitch, 16, Image(623, "resources/img/Preamp/LarkPre/LarkPre_07-Noise.png", 2), {439, 126, 467, 153},
     Image(624, "resources/img/Preamp/LarkPre/LarkPre_07-Noise_ol.png", 2), {413, 109, 488, 170}},
    {C::ShadowKnob, 10, Image(611, "resources/img/Preamp/LarkPre/LarkPre_01-Drive.png", 60), {115, 17, 180, 87},
     Image(612, "resources/img/Preamp/LarkPre/LarkPre_01-Drive_shadows.png", 60), {80, 16, 233, 152}},
    {C::ShadowKnob, 11, Image(613, "resources/img/Preamp/LarkPre/LarkPre_02-Output.png", 60), {420, 17, 500, 87},
     Image(614, "resources/img/Preamp/LarkPre/LarkPre_02-Output_shadows.png", 60), {417, 16, 504, 125}},
    {C::ShadowKnob, 14, Image(615, "resources/img/Preamp/LarkPre/LarkPre_03-Presence.png", 60), {220, 115, 271, 171},
     Image(616, "resources/img/Preamp/LarkPre/LarkPre_03-Presence_shadows.png", 60), {208, 119, 316, 188}},
    {C::ShadowSwitch, 13, Image(617, "resources/img/Preamp/LarkPre/LarkPre_04-HPF.png", 5), {115, 117, 164, 171},
     Image(618, "resources/img/Preamp/LarkPre/LarkPre_04-HPF_shadows.png", 5), {90, 119, 187, 188}},
    {C::ShadowSwitch, 15, Image(619, "resources/img/Preamp/LarkPre/LarkPre_05-Channel.png", 4), {336, 116, 392, 169},
     Image(620, "resources/img/Preamp/LarkPre/LarkPre_05-Channel_shadows.png", 4), {336, 119, 444, 188}},
});
// Lark's four LED bars use 73-frame strips; no control drives offset 17, whose params row is
// empty.
constexpr auto kLarkLayout = LayoutRowsOf(kLarkPanel);

// ---- Values Init applies after channel mode and noise.

constexpr PreampStartValue kPloverStart[] = {{13, 4.0}};
// Each start value is an offset and a plain value, applied after the channel mode and noise.
// Plover's 4 parks its high-pass on the off step; Tern's 0 does the same for its ascending table,
// and its 1 on offset 17 selects input metering.
constexpr PreampStartValue kTernStart[] = {{13, 0.0}, {17, 1.0}};
// Offset 15 is Kiln's model switch.
constexpr PreampStartValue kKilnStart[] = {{15, 1.0}};
// Offset 14 is Ember's model switch, which already defaults to 1.
constexpr PreampStartValue kEmberStart[] = {{14, 1.0}};

// ---- The members

constexpr PreampDescriptor kHeron{
    .cls = ModuleClass::HERON,
    .params = {kInput24, kOutput, kPhase, {R::HighPassOn, Toggle("Low Cut Enable", false)},
               {R::HighPassFrequency,
                {.name = "Low Cut", .defaultValue = 20.0, .min = 20.0, .max = 120.0, .step = 1.0, .label = "Hz"},
                50.0},
               ChannelModeParam(2), kNoise, MeterSourceParam(1)},
    .preGainDrive = true,
    .reversedChannelModes = false,
    .startChannelMode = 2,
    .meterInputValue = 0,
    .highPass = {.kind = HighPassKind::Frequency, .order = 2, .q = 1.3, .qSlope = 0.00006785714285714286},
    .presence = {},
    .meter = {MeterKind::Needle, 0.794, 0.25, 450.0},
    .model = {29},
    .startValues = {},
    .resetRedesigns = true,
    .resetReloads = false,
    .panel = kHeronPanel,
    .layout = kHeronLayout,
};

// Ember: pre-gain drive, a fixed 180 Hz second-order low cut switched by offset 13, and two engine
// models chosen by the Modern/Vintage switch.
constexpr PreampDescriptor kEmber{
    .cls = ModuleClass::EMBER,
    .params = {kInput24, kOutput, kPhase, {R::HighPassOn, Toggle("Low Cut", false)},
               {R::Model, Toggle("Modern/Vintage", true)}, ChannelModeParam(2), kNoise, MeterSourceParam(1)},
    .preGainDrive = true,
    .reversedChannelModes = false,
    .startChannelMode = 2,
    .meterInputValue = 0,
    .highPass = {.kind = HighPassKind::Fixed, .order = 2, .q = 0.71, .fixedHz = 180.0},
    .presence = {},
    .meter = {MeterKind::Needle, 0.794, 0.25, 300.0},
    .model = {30, 31, true},
    .startValues = kEmberStart,
    .resetRedesigns = true,
    .resetReloads = false,
    .panel = kEmberPanel,
    .layout = kEmberLayout,
};

// Kiln: the low cut sweeps 15 to 300 Hz with 80 Hz at the knob's midpoint; without pre-gain drive,
// the engine takes the whole input gain with make-up, and reset leaves filters and model alone.
constexpr PreampDescriptor kKiln{
    .cls = ModuleClass::Kiln,
    .params = {kInput15, kOutput, kPhase, {R::HighPassOn, Toggle("Low Cut", false)},
               {R::HighPassFrequency,
                {.name = "Low Cut", .defaultValue = 80.0, .min = 15.0, .max = 300.0, .step = 1.0, .label = "Hz"},
                80.0},
               {R::Model, Toggle("MK-20/Major", true)}, ChannelModeParam(2), kNoise},
    .preGainDrive = false,
    .reversedChannelModes = false,
    .startChannelMode = 2,
    .meterInputValue = 0,
    .highPass = {.kind = HighPassKind::Frequency, .order = 2, .q = 0.82},
    .presence = {},
    .meter = {MeterKind::Bars, 0.8, 0.0000001, 300.0},
    .model = {32, 33, true},
    .startValues = kKilnStart,
    .resetRedesigns = false,
    .resetReloads = false,
    .panel = kKilnPanel,
    .layout = kKilnLayout,
};

// Plover: positions 0 to 4 step down from 240 Hz to an off step at 1 Hz while Q rises from 0.5 to
// 1, and the presence is the fixed 4500 Hz bell. With reversed modes, its start value 1 becomes
// channel mode 2.
constexpr PreampDescriptor kPlover{
    .cls = ModuleClass::PLOVER,
    .params = {kInput15, kOutput, kPhase, {R::HighPassPosition, Steps("HPF", 4, 4)}, kPresence, ChannelModeParam(1),
               kNoise, MeterSourceParam(0)},
    .preGainDrive = false,
    .reversedChannelModes = true,
    .startChannelMode = 1,
    .meterInputValue = 0,
    .highPass = {.kind = HighPassKind::Positions,
                 .order = 2,
                 .steps = {{{240.0, 0.5, true}, {160.0, 0.6, true}, {80.0, 0.8, true}, {40.0, 0.9, true},
                            {1.0, 1.0, false}}},
                 .fallback = {1.0, 1.0, false}},
    .presence = {.kind = PresenceKind::Bell},
    .meter = kSmallNeedle,
    .model = {34},
    .startValues = kPloverStart,
    .resetRedesigns = true,
    .resetReloads = false,
    .panel = kPloverPanel,
    .layout = kPloverLayout,
};

// Tern: third-order positions run the other way, 0 off and then 40 to 240 Hz, all at Q 0.72. Its
// channel-mode row defaults to 1, but Build applies startChannelMode 2, and it is the only member
// that reloads its model on reset.
constexpr PreampDescriptor kTern{
    .cls = ModuleClass::TERN,
    .params = {kInput15, kOutput, kPhase, {R::HighPassPosition, Steps("HPF", 4, 0)},
               {R::Model, Toggle("Tern-A/Tern-B", false)}, ChannelModeParam(1), kNoise, MeterSourceParam(1)},
    .preGainDrive = false,
    .reversedChannelModes = false,
    .startChannelMode = 2,
    .meterInputValue = 1,
    .highPass = {.kind = HighPassKind::Positions,
                 .order = 3,
                 .steps = {{{1.0, 0.72, false}, {40.0, 0.72, true}, {80.0, 0.72, true}, {160.0, 0.72, true},
                            {240.0, 0.72, true}}},
                 .fallback = {1.0, 0.72, false}},
    .presence = {},
    .meter = kSmallNeedle,
    .model = {36, 35, false},
    .startValues = kTernStart,
    .resetRedesigns = true,
    .resetReloads = true,
    .panel = kTernPanel,
    .layout = kTernLayout,
};

// Finch: a fixed 180 Hz third-order high-pass switched by offset 13, and the analog presence bell
// with its own noise colour and saturation.
constexpr PreampDescriptor kFinch{
    .cls = ModuleClass::FINCH,
    .params = {kInput15, kOutput, kPhase, {R::HighPassOn, Toggle("HPF", false)}, kPresence, ChannelModeParam(2), kNoise,
               MeterSourceParam(0)},
    .preGainDrive = false,
    .reversedChannelModes = false,
    .startChannelMode = 2,
    .meterInputValue = 0,
    .highPass = {.kind = HighPassKind::Fixed, .order = 3, .q = 0.72, .fixedHz = 180.0},
    .presence = {.kind = PresenceKind::AnalogBell, .band = FinchBand, .noiseColour = 1.5, .saturation = 0.035},
    .meter = kSmallNeedle,
    .model = {37},
    .startValues = {},
    .resetRedesigns = true,
    .resetReloads = false,
    .panel = kFinchPanel,
    .layout = kFinchLayout,
};

// Lark: positions run from an off step at 20 Hz up to 240 Hz, all at Q 0.71; with no meter-source
// row, the bars always show both input and output.
constexpr PreampDescriptor kLark{
    .cls = ModuleClass::LARK,
    .params = {kInput15, kOutput, kPhase, {R::HighPassPosition, Steps("Low Cut", 4, 0)}, kPresence,
               ChannelModeParam(2), kNoise, {}},
    .preGainDrive = false,
    .reversedChannelModes = false,
    .startChannelMode = 2,
    .meterInputValue = 0,
    .highPass = {.kind = HighPassKind::Positions,
                 .order = 3,
                 .steps = {{{20.0, 0.71, false}, {40.0, 0.71, true}, {80.0, 0.71, true}, {160.0, 0.71, true},
                            {240.0, 0.71, true}}},
                 .fallback = {20.0, 0.71, false}},
    .presence = {.kind = PresenceKind::AnalogBell, .band = LarkBand, .noiseColour = 1.65, .saturation = 0.045},
    .meter = {MeterKind::Bars, 0.68, 0.0000001, 300.0},
    .model = {38},
    .startValues = {},
    .resetRedesigns = false,
    .resetReloads = false,
    .panel = kLarkPanel,
    .layout = kLarkLayout,
};

// PreampDescriptorOf searches this list in order.
constexpr const PreampDescriptor* kMembers[] = {&kHeron, &kEmber, &kKiln, &kPlover, &kTern, &kFinch, &kLark};

} // namespace

// A class with no entry falls back to Heron's descriptor.
const PreampDescriptor& PreampDescriptorOf(ModuleClass cls) {
  for (const PreampDescriptor* d : kMembers)
    if (d->cls == cls) return *d;
  return kHeron;
}
