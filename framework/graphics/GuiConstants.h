#pragma once
#include "framework/graphics/GuiRecords.h"

// The shared, read-only GUI constants: the palette, the default text colours of a new control,
// the text-style presets and the level conversion factors. Copy them by value into your own
// fields; a control never shares a preset object with another.

inline constexpr ArgbColour ColourBlack{255, 0, 0, 0};
inline constexpr ArgbColour ColourWhite{255, 255, 255, 255};
inline constexpr ArgbColour ColourRed{255, 255, 0, 0};
inline constexpr ArgbColour ColourGreen{255, 0, 255, 0};
inline constexpr ArgbColour ColourYellow{255, 255, 255, 0};
inline constexpr ArgbColour ColourCurveBlue{165, 27, 80, 228};
inline constexpr ArgbColour ColourCurveOrange{110, 255, 150, 0};
inline constexpr ArgbColour ColourCurveRed{125, 255, 0, 0};
inline constexpr ArgbColour ColourCurveIndigo{130, 21, 44, 170};
inline constexpr ArgbColour ColourCurvePurple{130, 133, 22, 169};
inline constexpr ArgbColour ColourFlame140{140, 250, 88, 0};
inline constexpr ArgbColour ColourRust{255, 75, 25, 0};
inline constexpr ArgbColour ColourSignal125{125, 255, 25, 25};
inline constexpr ArgbColour ColourSignal200{200, 255, 25, 25};
inline constexpr ArgbColour ColourAccent{255, 255, 130, 0};
inline constexpr ArgbColour ColourAccent220{220, 255, 130, 0};
inline constexpr ArgbColour ColourAccent191{191, 255, 130, 0};
inline constexpr ArgbColour ColourAccent127{127, 255, 130, 0};
inline constexpr ArgbColour ColourAccent84{84, 255, 130, 0};
inline constexpr ArgbColour ColourAccent64{64, 255, 130, 0};
inline constexpr ArgbColour ColourAccent38{38, 255, 130, 0};
inline constexpr ArgbColour ColourAccent25{25, 255, 130, 0};
inline constexpr ArgbColour ColourPanelDark{255, 35, 32, 32};
inline constexpr ArgbColour ColourEntryBackground{255, 30, 30, 40};

inline constexpr ArgbColour DefaultTextColour = ColourBlack;
inline constexpr ArgbColour DefaultEntryBackground = ColourWhite;
inline constexpr ArgbColour DefaultEntryForeground = ColourBlack;

// gain = exp(dB x DbToGainFactor); dB = ln(gain) x GainToDbFactor.
inline constexpr double DbToGainFactor = 0.1151292546497023;
inline constexpr double GainToDbFactor = 8.685889638065035;
// -120 dB as a linear gain (1e-6), the envelope followers' floor; computed on first use.
double FloorGain();

// A preset: normal, centred, ClearType, entry colours of the program, no cached font.
template <int N>
constexpr TextStyle MakeTextPreset(const char (&face)[N], int size, ArgbColour colour) {
  static_assert(N <= 32, "face names hold at most 31 characters");
  TextStyle s;
  for (int i = 0; i < 32; ++i) s.face[i] = i < N ? face[i] : '\0';
  s.size = size;
  s.colour = colour;
  s.entryBackground = ColourEntryBackground;
  s.entryForeground = ColourAccent;
  s.style = 0;
  s.align = 1;
  s.orientation = 0;
  s.quality = 3;
  return s;
}

inline constexpr TextStyle TextClassic12 = MakeTextPreset("ClassicVGA", 12, ColourAccent);
inline constexpr TextStyle TextClassic12Alpha191 = MakeTextPreset("ClassicVGA", 12, ColourAccent191);
inline constexpr TextStyle TextClassic12Alpha127 = MakeTextPreset("ClassicVGA", 12, ColourAccent127);
inline constexpr TextStyle TextClassic12Alpha84 = MakeTextPreset("ClassicVGA", 12, ColourAccent84);
inline constexpr TextStyle TextProggy10 = MakeTextPreset("ProggyTinyTTSZ", 10, ColourAccent);
