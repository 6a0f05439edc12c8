#pragma once

class IPlugBase;

// How a display edits parameters it is not bound to (a threshold line, an EQ band point): as
// the user's hand on a knob would. The host hears one gesture per parameter from grab to
// release, and every value is set under the plug lock (the audio thread runs the banks and
// handlers it reaches), reported to the host, handled by the plug and shown by the controls
// bound to the parameter. Editor thread.
class ParamGesture {
public:
  // Opens the host edit of the parameter unless it is open already. No plug, a negative index
  // or an unknown parameter: nothing.
  void Open(IPlugBase* plug, int paramIdx);
  // Ends every open edit, the last opened first.
  void Close();
  bool IsOpen() const { return count_ > 0; }

  // Under the plug lock: sets the plain value limited to the parameter's range, reports it to
  // the host, runs the plug's parameter change and hands the value to the controls bound or
  // linked to it. NaN, no plug or an unknown parameter set nothing. Returns the value set, or
  // NaN when nothing was set.
  static double SetParam(IPlugBase* plug, int paramIdx, double value);
  // value limited to the parameter's range, or to lo .. hi when there is no such parameter.
  static double LimitToParam(IPlugBase* plug, int paramIdx, double value, double lo, double hi);

private:
  static constexpr int kMaxOpen = 4;
  IPlugBase* plug_ = nullptr;
  int open_[kMaxOpen] = {};
  int count_ = 0;
};
