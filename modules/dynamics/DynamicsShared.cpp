/*
 * Turns a time in milliseconds at a rate in Hz into a one-pole smoothing coefficient.
 */
#include "modules/dynamics/DynamicsShared.h"

#include <cmath>

namespace dynamics {

double TimeCoef(double ms, double rate) { return std::exp(-2000.0 / (ms * rate)); }

} // namespace dynamics
