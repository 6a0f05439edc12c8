#pragma once
#include "platform/os/ScopedLock.h"

// What the plug-in base and the undo history need of the editor's graphics object. The
// graphics object implements it; the plug owns the object it was bound to and deletes it.
class IGraphicsLink {
public:
  virtual ~IGraphicsLink() = default;

  // Prepares the drawing surfaces; called once when the plug binds the object.
  virtual void CreateDrawSurfaces() = 0;
  // Every control bound to the parameter takes the value (plain values are converted through
  // the parameter) without pushing it back to the plug.
  virtual void ApplyPlugValueToParam(int paramIndex, double value, bool normalized) = 0;
  // Greys or un-greys every control bound to the parameter.
  virtual void SetParamControlsGrayed(int paramIndex, bool grayed) = 0;
  // The editor's lock, or nullptr for graphics without one: where a thread holds both, it took
  // this one before the plug lock.
  virtual CriticalSection* EditorLock() { return nullptr; }
};
