// The audio thread feeds the analyzer and the meters, a state thread loads settings and resets,
// the editor draws and lays out; these run under ThreadSanitizer too.
#include "AnalyzerFixture.h"
#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeterBar.h"
#include "controls/IMeterRange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace analyzertest {
namespace {

// Audio, state loading and drawing run on three threads at once, sharing one panel and two meters.
TEST(AnalyzerRace, FeedDrawAndStateLoadsOnThreeThreads) {
  AnalyzerEditor editor(600, 400);
  AnalyzerPlug& plug = editor.plug;
  // A 0.05 s history keeps the buffers short, so they wrap often during the race.
  plug.ParameterAt(kHistory)->Set(0.05);
  auto* panel = editor.Add(new FFTWaveSwitcher(&plug, kView, {0, 0, 500, 300}, {201, 255, 165, 0}, 4096, 0.06, 1.0,
                                               kHistory, false, &editor.hub));
  // The range meter reads hold and rms while the audio thread writes them.
  Relaxed<double> hold{0.0}, rms{0.0};
  auto* range = editor.Add(new IMeterRange(&plug, {520, 0, 530, 300}, {255, 255, 255, 0}, &hold, &rms, 0.0, 1.0, 4,
                                           true, -24.0, &editor.hub));
  auto* bar = editor.Add(new IMeterBar(&plug, {540, 0, 550, 300}, 6, {255, 255, 0, 0}, 0.0, 1.0, false, true, -24.0,
                                       &editor.hub));
  std::atomic<bool> running{true};

  std::thread audio([&] {
    double phase = 0.0;
    while (running) {
      ScopedLock lock(plug.PlugLock());  // the binding holds it for each block
      double peak = 0.0;
      for (int i = 0; i < 256; ++i) {
        const double x = 0.5 * std::sin(phase += 0.0627);
        // Each path is fed only while its flag is on, and the state thread flips those flags.
        if (panel->displayOn && panel->spectrumMode) panel->engine->Feed(x);
        if (panel->inputWaveOn) panel->inputView->ApplyPlugValue(x * 0.5);
        if (panel->outputWaveOn) panel->outputView->ApplyPlugValue(x);
        peak = std::max(peak, std::abs(x));
      }
      bar->ApplyPlugValue(peak);
      hold = peak;
      rms = peak * 0.7;
    }
  });
  std::thread state([&] {
    const int sizes[] = {256, 32768, 5000, 1024};
    for (int i = 0; running; ++i) {
      ByteBuffer chunk;
      {
        ScopedLock lock(plug.PlugLock());
        panel->SerializeSettings(chunk);
      }
      uint8_t bytes[24];
      chunk.GetBytes(bytes, 24, 0);
      // The code overwrites byte 3 and bytes 4 to 7 of a fresh serialization, cycling sizes that
      // include 32768 and the odd 5000.
      bytes[3] = static_cast<uint8_t>(i % 2);
      const int32_t size = sizes[i % 4];
      std::memcpy(bytes + 4, &size, 4);
      ByteBuffer changed;
      changed.PutBytes(bytes, i % 5 == 4 ? 13 : 24);  // now and then a cut block
      ScopedLock lock(plug.PlugLock());
      panel->UnserializeSettings(changed, 0);
      // Every third load also changes the rate under the lock.
      if (i % 3 == 0) panel->SetSampleRate(i % 2 ? 48000.0 : 44100.0, 15.0, 21000.0);
      panel->ApplyPlugValue(i % 2);  // host automation of the view
    }
  });

  // The test thread acts as the editor. Over 60 frames it resizes the panel and changes the FFT
  // size while the other threads run.
  for (int frame = 0; frame < 60; ++frame) {
    editor.Frame();
    if (frame % 20 == 10) panel->SetBounds(frame % 40 ? PixelRect{0, 0, 300, 200} : PixelRect{0, 0, 500, 300});
    if (frame % 15 == 5) panel->ChooseFftSize(frame % 30 ? 512 : 8192);
  }
  running = false;
  audio.join();
  state.join();
  // After all threads have stopped, the wave view's write column must still lie inside its width.
  EXPECT_LT(panel->inputView->WriteColumn(), panel->inputView->Width());
  EXPECT_EQ(range->drawRect.left, 520);
}

} // namespace
} // namespace analyzertest
