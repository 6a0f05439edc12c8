#pragma once
#include "controls/Relaxed.h"

#include <cstdint>
#include <memory>

// The analyzer's window kinds, in the order of its "FFT Window..." menu. Stored blocks carry the
// integer; a kind outside 0..6 is rectangular.
enum class FftWindow : int32_t {
  Hann = 0,
  Blackman = 1,
  BlackmanHarris = 2,
  Hamming = 3,
  Flattop = 4,
  KaiserBessel = 5,
  BlackmanNuttall = 6,
  Rectangular = 7,
};

// Window value w(j) of a kind for size n, periodic (divided by n); Kaiser-Bessel is evaluated one
// sample later. Any kind outside 0..6 gives 1.
double FftWindowValue(int32_t kind, int j, int n);
// The overlap fraction of a kind: 0.5, 0.661 (Blackman-Harris, Blackman-Nuttall), 0.655
// (Flattop), 0.619 (Kaiser-Bessel); 0.5 for rectangular and unknown kinds.
double FftWindowOverlap(int32_t kind);

// Windowed, overlapped real FFTs of one signal for the spectrum view: two buffers fill in turn,
// staggered by N (1 - overlap), and each full buffer becomes one transform whose magnitudes
// replace the last ones. Everything is allocated once for the largest size, so a size change
// (under the plug lock, which the audio thread holds for each block) moves no memory the editor
// reads; the editor reads the magnitudes as relaxed atomics without the lock.
class SpectrumEngine {
public:
  static constexpr int kMaxSize = 32768;
  static constexpr int kBuffers = 2;

  // N = size (4096 for a size outside the accepted set), window kind 5, then Reset.
  explicit SpectrumEngine(int size = 4096);

  // True for 16, 32, ..., 32768.
  static bool ValidSize(int size);
  // An accepted size is stored and the engine reset (also when it is the current size); any
  // other changes nothing.
  void SetFftSize(int size);
  // Stores the kind as given (written back as it came), rebuilds the window table, resets.
  void SetWindow(int32_t kind);
  // Window table for the size and kind; buffers cleared and staggered (buffer 1 starts at
  // int(N (1 - overlap))); magnitudes 0.
  void Reset();
  // One sample, audio thread: each buffer takes x times its window value; a full buffer is
  // transformed and its magnitudes published: |X_k| / N for 1 <= k < N/2 (X the DFT of the
  // windowed block), the signed Nyquist value at N/2, and 0 at DC. No allocation, no lock.
  void Feed(double x);

  int Size() const { return n_; }
  int32_t Window() const { return kind_; }
  // Magnitude of bin k (0 .. N/2); 0 outside.
  double Magnitude(int k) const { return k >= 0 && k <= n_ / 2 ? magnitudes_[k].Load() : 0.0; }
  // Transforms finished since construction; tells the editor when there is something new.
  uint32_t Transforms() const { return transforms_; }
  // The next write position of a buffer.
  int Position(int buffer) const { return position_[buffer]; }
  double WindowAt(int j) const { return window_[j]; }

private:
  void Transform(const double* block);

  Relaxed<int32_t> n_{4096};
  int32_t kind_ = static_cast<int32_t>(FftWindow::KaiserBessel);
  int32_t position_[kBuffers] = {};
  std::unique_ptr<double[]> window_;
  std::unique_ptr<double[]> data_[kBuffers];
  std::unique_ptr<double[]> scratch_;
  std::unique_ptr<int32_t[]> binPair_;  // pair index of bin k in the packed output
  std::unique_ptr<Relaxed<double>[]> magnitudes_;
  Relaxed<uint32_t> transforms_{0};
};
