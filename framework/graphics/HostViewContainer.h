#pragma once
#include <cstdint>

// The host's view container, set on IGraphics::hostViewContainer by a binding whose host wants
// a say in parameter clicks (only the AAX binding sets one). The editor offers it every press on
// a control bound to a parameter before the control sees it. Editor thread only.
class IHostViewContainer {
public:
  // Modifier bits the editor and the host share.
  static constexpr uint32_t kShift = 1, kAlt = 4, kCtrl = 8, kRightButton = 16;

  virtual ~IHostViewContainer() = default;
  // The host's own idea of the modifier keys held now, as the bits above.
  virtual uint32_t GetModifiers() = 0;
  // A press on the parameter named paramId (its index + 1 in decimal, e.g. "3") with the
  // modifier bits; 0 means the host took the press and the editor must not handle it.
  virtual int HandleParameterMouseDown(const char* paramId, uint32_t modifiers) = 0;
};
