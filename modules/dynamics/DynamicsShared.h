#pragma once

// What the gate, expander and compressors share outside the audio path.
namespace dynamics {

// The one-pole coefficient of a time in milliseconds at a rate in Hz: e^(-2000 / (ms * rate)).
double TimeCoef(double ms, double rate);

} // namespace dynamics
