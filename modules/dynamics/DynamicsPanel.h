#pragma once
#include "controls/LevelMapping.h"
#include "controls/Quill_BitmapMeter.h"
#include "framework/graphics/IBitmapControl.h"
#include "modules/core/Quill_PlugModule.h"

#include <initializer_list>

class HLineControl;
class VU_Envelope;
class IMeterWIDE;
class Quill_ContactMultiIndicator;
class Quill_IKnobNoText;
class Quill_IKnobNoTextShadow;
class Quill_SwitchShadow;
class rHx2;

// What the gate, expander and compressors share besides the sample frame: time constants,
// their panel controls and their display links.
namespace dynamics {

// The one-pole coefficient of a time in milliseconds at a rate in Hz: e^(-2000 / (ms x rate)).
double TimeCoef(double ms, double rate);

// The ballistics of the reduction meters: attack and release 5 ms, hold 1 ms.
void RetimeReductionEnvelope(VU_Envelope& envelope, IPlugBase* plug, double rate);

// The LED strips and needles: the shared meter control, fed by the audio thread, drawn by the editor.
using LedStripMeter = Quill_BitmapMeter;

// An embedded image: resource id and path.
struct ImageRef {
  int id;
  const char* path;
};

// A knob of a panel table: its parameter offset, strip and rectangle.
struct KnobPlace {
  int offset;
  ImageRef image;
  PixelRect rect;
};
// A shadowed knob or switch: the same with the shadow strip and its rectangle.
struct ShadowPlace {
  int offset;
  ImageRef image;
  PixelRect rect;
  ImageRef shadow;
  PixelRect shadowRect;
};

// The LED strips the knee compressor and the expander share.
inline constexpr ImageRef kLedInput{641, "resources/img/CompGates/Vexa/Vexa_01-LED_input.png"};
inline constexpr ImageRef kLedReduction{642, "resources/img/CompGates/Vexa/Vexa_02-LED_GR.png"};

// The colours of the family's displays.
inline constexpr ArgbColour kOrangeBar{255, 255, 130, 0};
inline constexpr ArgbColour kRedLine{200, 255, 25, 25};
inline constexpr ArgbColour kWhiteLine{255, 255, 255, 255};
inline constexpr double kDisplayFloorDb = -60.0;

// A rectangle relative to the panel origin, in editor pixels.
PixelRect OnPanel(const Quill_PlugModule& m, PixelRect r);

// The panel controls, placed relative to the module's panel origin and added to its list.
IControl* AddBackground(Quill_PlugModule& m, ImageRef image);
Quill_IKnobNoText* AddKnob(Quill_PlugModule& m, int offset, ImageRef image, PixelRect rect);
Quill_IKnobNoTextShadow* AddShadowKnob(Quill_PlugModule& m, int offset, ImageRef knob, PixelRect rect, ImageRef shadow,
                                       PixelRect shadowRect);
Quill_SwitchShadow* AddShadowSwitch(Quill_PlugModule& m, int offset, ImageRef image, int frames, PixelRect rect,
                                    ImageRef shadow, PixelRect shadowRect);
LedStripMeter* AddLedMeter(Quill_PlugModule& m, ImageRef image, int dx, int dy);
// A horizontal reduction bar: rangeLo = the floor's gain .. 1 on a log scale against the floor.
IMeterWIDE* AddReductionBar(Quill_PlugModule& m, PixelRect rect, double floorDb);
// Over the display area: a draggable line for the dB parameter at offset, passing the mouse
// events it does not use on to the controls beneath.
HLineControl* AddThresholdLine(Quill_PlugModule& m, int offset, ArgbColour colour);
// Over the display area, scale 0 .. 1, mouse events passed through.
rHx2* AddHistory(Quill_PlugModule& m, ArgbColour colour, bool lineMode, bool fromTop, bool logScale);

// The panel of the gate and the plain compressor: background, four knobs, a reduction bar and a
// threshold line over the display area.
struct BarPanel {
  ImageRef background;
  KnobPlace knobs[4];
  PixelRect bar;
  double barFloorDb;
  int lineOffset;
  ArgbColour lineColour;
};
struct BarPanelControls {
  IControl* background = nullptr;
  IControl* knobs[4] = {};
  IMeterWIDE* bar = nullptr;
  HLineControl* line = nullptr;
};
void AddBarPanel(Quill_PlugModule& m, const BarPanel& panel, BarPanelControls& out);
void LayoutBarPanel(const Quill_PlugModule& m, const BarPanel& panel, const BarPanelControls& c);

// Display links: the reference level to each display, in order.
void SetReferences(double dB, std::initializer_list<LevelReference*> displays);
// Hides each display when hide is set, shows it otherwise.
void SetDisplaysHidden(bool hide, std::initializer_list<IControl*> displays);
// The display area to a history: rebuilds its columns (hidden when narrower than 2 pixels).
void PlaceHistory(const Quill_PlugModule& m, rHx2* history);

} // namespace dynamics
