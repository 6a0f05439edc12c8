/*
 * Fills a table of cosine-series windows and feeds each sample into two overlapped buffers. Each
 * time a buffer fills, it is transformed in place with RealFft, its bin magnitudes are published,
 * and a counter the editor watches is bumped. Reset must follow any change of size or kind, since
 * the window table, the bin map and the stagger all depend on both.
 */
#include "controls/SpectrumEngine.h"

#include "dsp/RealFft.h"

#include <cmath>
#include <numbers>

namespace {

struct WindowTerms {
  double a[5];
  double overlap;
};

// Cosine series a0 - a1 cos d + a2 cos 2d - a3 cos 3d + a4 cos 4d, by kind.
constexpr WindowTerms kWindows[] = {
    {{0.5, 0.5, 0.0, 0.0, 0.0}, 0.5},                                                  // Hann
    {{0.42659, 0.49656, 0.076849, 0.0, 0.0}, 0.5},                                     // Blackman
    {{0.35875, 0.48829, 0.14128, 0.01168, 0.0}, 0.661},                                // Blackman-Harris
    {{0.54, 0.46, 0.0, 0.0, 0.0}, 0.5},                                                // Hamming
    {{0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}, 0.655},          // Flattop
    {{0.402, 0.498, 0.098, -0.001, 0.0}, 0.619},                                       // Kaiser-Bessel
    {{0.3635819, 0.4891775, 0.1365995, 0.0106411, 0.0}, 0.661},                        // Blackman-Nuttall
};
// Seven series, indexed by FftWindow 0..6; Rectangular (7) and any other value fall outside and
// get a flat window.
constexpr int kSeriesKinds = static_cast<int>(std::size(kWindows));

bool SeriesKind(int32_t kind) { return kind >= 0 && kind < kSeriesKinds; }

} // namespace

double FftWindowValue(int32_t kind, int j, int n) {
  if (!SeriesKind(kind) || n <= 0) return 1.0;
  const double* a = kWindows[kind].a;
  const int shift = kind == static_cast<int32_t>(FftWindow::KaiserBessel) ? 1 : 0;
  const double d = 2.0 * std::numbers::pi * (j + shift) / n;
  // Hann example, n = 8, j = 2: d = pi / 2, so w = 0.5 - 0.5 x 0 = 0.5.
  return a[0] - a[1] * std::cos(d) + a[2] * std::cos(2.0 * d) - a[3] * std::cos(3.0 * d) + a[4] * std::cos(4.0 * d);
}

double FftWindowOverlap(int32_t kind) { return SeriesKind(kind) ? kWindows[kind].overlap : 0.5; }

SpectrumEngine::SpectrumEngine(int size)
    : window_(new double[kMaxSize]), scratch_(new double[kMaxSize]), binPair_(new int32_t[kMaxSize / 2]),
      magnitudes_(new Relaxed<double>[kMaxSize / 2 + 1]) {
  InitFftTables();
  for (auto& data : data_) data.reset(new double[kMaxSize]);
  n_ = ValidSize(size) ? size : 4096;
  Reset();
}

// A power of two has one bit set, so size & (size - 1) is 0; 48 fails because 48 & 47 = 32.
bool SpectrumEngine::ValidSize(int size) { return size >= 16 && size <= kMaxSize && (size & (size - 1)) == 0; }

void SpectrumEngine::SetFftSize(int size) {
  if (!ValidSize(size)) return;
  n_ = size;
  Reset();
}

void SpectrumEngine::SetWindow(int32_t kind) {
  kind_ = kind;
  Reset();
}

void SpectrumEngine::Reset() {
  const int n = n_;
  for (int j = 0; j < n; ++j) window_[j] = FftWindowValue(kind_, j, n);
  for (int k = 1; k < n / 2; ++k) binPair_[k] = FftBinPosition(n / 2, k);
  for (int b = 0; b < kBuffers; ++b) {
    for (int j = 0; j < n; ++j) data_[b][j] = 0.0;
    // Buffer 1 starts ahead by int(n (1 - overlap)), which is 2048 for Hann at 4096 and 1560 for
    // Kaiser-Bessel, so transforms alternate between the two buffers.
    position_[b] = static_cast<int32_t>(n * (1.0 - FftWindowOverlap(kind_)) / (kBuffers - 1) * b);
  }
  for (int k = 0; k <= n / 2; ++k) magnitudes_[k] = 0.0;
}

void SpectrumEngine::Feed(double x) {
  const int n = n_;
  for (int b = 0; b < kBuffers; ++b) {
    int p = position_[b];
    // Windowing on entry means a full buffer is ready to transform as it stands.
    data_[b][p] = x * window_[p];
    if (++p >= n) {
      p = 0;
      Transform(data_[b].get());
    }
    position_[b] = p;
  }
}

void SpectrumEngine::Transform(const double* block) {
  const int n = n_;
  const double scale = 0.5 / n;
  double* s = scratch_.get();
  for (int j = 0; j < n; ++j) s[j] = block[j] * scale;
  RealFft(s, n, false);
  magnitudes_[0] = 0.0;  // DC shows as silence
  for (int k = 1; k < n / 2; ++k) {
    // binPair_[k] gives the pair holding bin k in RealFft's packed output, with the real part
    // first.
    const double re = s[2 * binPair_[k]], im = s[2 * binPair_[k] + 1];
    magnitudes_[k] = std::sqrt(re * re + im * im);
  }
  // Pair 0 carries the Nyquist term in s[1]; it is stored signed rather than as a magnitude.
  magnitudes_[n / 2] = s[1];
  transforms_ = transforms_ + 1;
}
