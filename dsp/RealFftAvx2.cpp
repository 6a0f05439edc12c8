// The real FFT's transform for processors with AVX2 (two butterflies per instruction), chosen
// at run time; other processors and other architectures run the portable build.
#include "dsp/RealFftTables.h"

#if defined(__x86_64__)

#define FFT_TARGET __attribute__((target("avx2")))
#define FFT_PAIR_VECTORS 1
#include "dsp/RealFftTransform.h"

namespace realfft {

void TransformAvx2(const Tables& tables, double* data, int log, bool inverse) { Transform(tables, data, log, inverse); }

}  // namespace realfft

#else

namespace realfft {

void TransformAvx2(const Tables& tables, double* data, int log, bool inverse) {
  TransformPortable(tables, data, log, inverse);
}

}  // namespace realfft

#endif
