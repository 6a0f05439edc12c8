#pragma once
#include "controls/LevelMapping.h"
#include "controls/ParamGesture.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

#include <array>
#include <cstdint>

class UndoHistory;

// Draggable horizontal lines over a module's display, each showing and setting a
// threshold-like parameter (at most 24 lines; line i is entry i of every per-line field, and
// lines 0 .. lastLine exist). A line's row comes from its parameter's value, read as dB when
// dbValues is set, placed on a log scale against refGain when logScale is set, times scaleMul
// and its factor, on the scaleLo (bottom) .. scaleHi (top) scale. A dragged parameter is set
// under the plug lock and reported as one host gesture from grab to release; the release
// records one undo step (one group for several lines).
class HLineControl : public IControl, public ZeroObject, public LevelReference {
public:
  static constexpr int kMaxLines = 24;

  // One line, drawn in colour, for paramIdx (linked, so plug changes of it redraw the control),
  // at the control's top until the first draw. refGain follows refDb as SetReference gives it.
  HLineControl(IPlugBase* plug, PixelRect rect, ArgbColour colour, int paramIdx, double scaleLo, double scaleHi,
               UndoHistory* history, double scaleMul, double factor, bool logScale, double refDb, ZeroHub* service);

  // What a module does to add a line: line lastLine + 1 for paramIdx, drawn in colour, with its
  // factor, shown and not locked, linked to its parameter. Returns its number; -1 (nothing
  // added) when 24 lines exist.
  int AddLine(ArgbColour colour, int paramIdx, double factor);

  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  // Ends the drag, records the undo step and ends the host gesture. A release that dragged
  // nothing records nothing; with forwardMouse it goes on to the controls beneath, as its press
  // did.
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // Each line's row (recomputed only when its value or the scale changed), drawn 4 pixels
  // thick unless hidden.
  bool Draw(IGraphics& graphics) override;

  // Press, drag and double-click (kinds kMousePress, kMouseDrag, kMouseDoubleClick): the first
  // line within grabTolerance rows that is not locked, while none is dragged, or the line being
  // dragged, follows y (SetFromPixel). Nothing taken and nothing dragged: with forwardMouse
  // the event goes to the controls beneath.
  void HandlePointer(int kind, int x, int y, int dx, int dy, const MouseKeys& keys);
  // Sets line i's parameter from row y (the inverse of the drawing map). A value beyond the
  // parameter's range is limited to it, and the line to the row of that limit. A mapping with
  // no value (no reference, zero factor) sets the parameter's minimum.
  void SetFromPixel(int y, int line);

  std::array<ArgbColour, kMaxLines> lineColours{};
  int32_t lastLine = 0;
  double scaleLo = 0.0;
  double scaleHi = 1.0;
  std::array<int32_t, kMaxLines> lineParams{};
  std::array<int32_t, kMaxLines> lineY{};
  int32_t grabTolerance = 8;
  double scaleMul = 1.0;
  bool logScale = false;
  bool dbValues = false;
  double lastScaleKey;  // NaN until the first draw
  std::array<bool, kMaxLines> lineHidden{};
  std::array<bool, kMaxLines> lineLocked{};
  std::array<double, kMaxLines> lineFactors{};
  std::array<double, kMaxLines> lastValues{};  // NaN until the first draw
  std::array<int32_t, kMaxLines> drawnY{};
  bool dragging = false;
  int32_t dragLine = -1;
  UndoHistory* undoHistory = nullptr;  // not owned
  bool forwardMouse = false;

private:
  // The parameter value as the scale sees it: dB to gain, then the log position.
  double ShownValue(double paramValue) const;
  // The row of a shown value for line i, limited to top + 1 .. bottom - 1.
  int RowFor(double shown, int line) const;
  void Forward(int kind, int x, int y, int dx, int dy, const MouseKeys& keys);

  ParamGesture gesture_;
};
