#pragma once

// Whether this processor runs AVX2 code (false on builds for other architectures than x86-64).
bool CpuHasAvx2();
