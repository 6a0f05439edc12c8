// The audio thread and the host's state threads hand the displays values while the editor
// draws and edits them; these run under ThreadSanitizer too.
#include "DisplayFixture.h"
#include "controls/IMeter.h"
#include "controls/IVUFireDisplay.h"
#include "controls/Quill_ITextMSGControl.h"
#include "controls/SimpleGEQ.h"
#include "controls/rHx2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

namespace displaytest {
namespace {

TEST(MessageLineRace, AStatusTextFromAnotherThreadShowsAtTheNextFrame) {
  DisplayEditor editor;
  auto* line = editor.Add(new Quill_ITextMSGControl(&editor.plug, {0, 280, 400, 296}, TextStyle{}, "", &editor.hub));
  // sent marks the 300 texts as broadcast; stopped tells the thread that the frame loop has ended.
  std::atomic<bool> sent{false}, stopped{false};
  std::thread stateThread([&] {
    // The broadcasts run on this thread while the main thread paints frames, so handing texts over
    // and drawing them overlap.
    for (int i = 0; i < 300; ++i) editor.hub.Broadcast(ZeroMsg::ShowStatus, ("Loaded " + std::to_string(i)).c_str(), nullptr);
    sent = true;
    // The last text arrives while no frame runs, so the next frame is the one that takes it.
    while (!stopped) std::this_thread::yield();
    editor.hub.Broadcast(ZeroMsg::ShowStatus, "Restored", nullptr);
  });
  while (!sent) editor.Frame();
  stopped = true;
  stateThread.join();
  // "Restored" arrived after the last frame, so the line must still be flagged for a redraw.
  EXPECT_TRUE(line->NeedsRedraw());
  editor.Frame();
  EXPECT_STREQ(line->label.Get(), "Restored");
  // Only the single frame after "Restored" is expected to have shown the text.
  EXPECT_EQ(line->framesShown, 1);
}

TEST(DisplayFeedRace, TheAudioThreadFeedsTheDisplaysWhileTheEditorDrawsAndEdits) {
  DisplayEditor editor(600, 300);
  DisplayPlug& plug = editor.plug;
  FilterBank left, right;
  DesignBand(left, 2, FilterType::Bell, 1000.0, 0.71, 3.0);
  DesignBand(right, 2, FilterType::Bell, 1000.0, 0.71, 3.0);
  auto* history = editor.Add(new rHx2(&plug, {0, 0, 300, 100}, {140, 250, 88, 0}, 0.05, kHistory, 0.0, 1.0, false,
                                      false, true, -60.0, &editor.hub));
  auto* meter = editor.Add(new IMeter(&plug, {300, 0, 310, 100}, {255, 0, 200, 0}, 0.0, 1.0, false, true, -60.0, &editor.hub));
  auto* wide = editor.Add(new IMeterWIDE(&plug, {320, 0, 500, 10}, {255, 0, 200, 0}, 0.0, 1.0, true, false, 0.0, &editor.hub));
  auto* fire = editor.Add(new IVUFireDisplay(&plug, {320, 20, 600, 60}));
  auto* node = editor.Add(new SimpleGEQ(&plug, {0, 100, 401, 300}, 5.0, {255, 40, 200, 255}, kFreq, kGain, kQ,
                                        TextStyle{}, &left, &right, &editor.hub));
  node->gainRange = 20.0;
  node->SetFrequencyRange(48000.0, 20.0, 20000.0);
  {
    // UpdatePosition runs under the plug lock here, as it does on the audio thread below.
    ScopedLock lock(plug.PlugLock());
    node->UpdatePosition();
  }

  std::atomic<bool> running{true};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    double phase = 0.0;
    while (running) {
      // The binding holds the plug lock for each block; module handlers run inside it.
      ScopedLock lock(plug.PlugLock());
      // The peak absolute input of the 256-sample block, fed to both meters once the block ends.
      double level = 0.0;
      for (int i = 0; i < 256; ++i) {
        const double x = std::sin(phase += 0.01) * 0.8;
        const double y = left.Process(x) + right.Process(x);
        history->ApplyPlugValue(y);
        level = std::max(level, std::abs(x));
        // The fire display is fed every 64 samples, four times per block.
        if (i % 64 == 0) fire->PushLevel(0.5 + 0.5 * std::sin(phase * 0.1), level);
      }
      meter->ApplyPlugValue(level);
      wide->ApplyPlugValue(1.0 - level);
      // Every 8th block redesigns the left band from 500 Hz in 10 Hz steps and moves the node
      // while the editor may be dragging it.
      if (blocks % 8 == 0) {
        DesignBand(left, 2, FilterType::Bell, 500.0 + (blocks % 100) * 10.0, 0.71, 3.0);  // host automation
        node->UpdatePosition();
      }
      ++blocks;
    }
  });

  const MouseKeys leftButton{true};
  size_t drags = 0;
  // Runs at least 300 frames, and longer until the audio thread has processed 50 blocks.
  for (int frame = 0; frame < 300 || blocks < 50; ++frame) {
    editor.Frame();
    // Every 20 frames, the history parameter alternates between 1.0 and 2.0 while the audio thread
    // feeds the display.
    if (frame % 20 == 5) plug.ParameterAt(kHistory)->Set(frame % 40 == 5 ? 1.0 : 2.0);
    // Every 30 frames, the history display's width alternates between 200 and 300 while it is
    // being written.
    if (frame % 30 == 10) history->SetArea({0, 0, frame % 60 == 10 ? 200 : 300, 100});
    // Every 25 frames, a 3-pixel drag of the node. The bounds move 10 pixels only when frame%50 is
    // 0, so every other drag changes them.
    if (frame % 25 == 0) {
      const int x = static_cast<int>(node->nodeX), y = static_cast<int>(node->nodeY);
      node->HandleMousePress(x, y, leftButton);
      node->HandleMouseDrag(x + 3, y, 3, 0, leftButton);
      node->HandleMouseRelease(x + 3, y, leftButton);
      ++drags;
      node->SetBounds({frame % 50 ? 0 : 10, 100, 401, 300});
    }
  }
  running = false;
  audio.join();

  EXPECT_GE(blocks, 50);
  // After concurrent resizing, the write positions must still lie inside their buffers.
  EXPECT_LT(history->writeIndex, history->columns);
  EXPECT_LT(fire->writeIndex, fire->steps);
  EXPECT_GT(fire->intensity, 0.0);
  EXPECT_TRUE(std::isfinite(node->nodeX));
  // Each drag makes four gesture entries: a begin and an end for both frequency and gain.
  EXPECT_EQ(plug.Gestures().size(), 4u * drags) << "each drag one gesture on frequency and gain";
}

} // namespace
} // namespace displaytest
