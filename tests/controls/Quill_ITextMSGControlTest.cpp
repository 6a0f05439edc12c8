#include "DisplayFixture.h"
#include "controls/Quill_ITextMSGControl.h"

#include <gtest/gtest.h>

#include <string>

namespace displaytest {
namespace {

TextStyle LineStyle() {
  TextStyle s;
  s.align = 0;
  s.colour = {255, 250, 250, 250};
  return s;
}

struct MessageLine : ::testing::Test {
  DisplayEditor editor;
  Quill_ITextMSGControl* line = editor.Add(new Quill_ITextMSGControl(&editor.plug, {0, 280, 400, 296}, LineStyle(), "", &editor.hub));

  void Broadcast(const char* text) { editor.hub.Broadcast(ZeroMsg::ShowStatus, text, nullptr); }
  // Frames until the line shows nothing; the count of frames that drew the text.
  int FramesShown(int limit = 1000) {
    int n = 0;
    while (*line->label.Get() && n < limit) {
      editor.Frame();
      ++n;
    }
    return n;
  }
  bool LinePainted() const {
    for (int y = 280; y < 296; ++y)
      for (int x = 0; x < 400; ++x)
        if (editor.PixelAt(x, y) != 0) return true;
    return false;
  }
};

TEST_F(MessageLine, AStatusTextIsDrawnForSixSecondsOfFramesThenCleared) {
  editor.graphics->CreateDrawSurfaces();
  Broadcast("Preset saved");
  EXPECT_TRUE(line->NeedsRedraw()) << "a waiting text asks for the next frame";
  EXPECT_STREQ(line->label.Get(), "") << "the text is taken by the draw";
  ASSERT_TRUE(editor.Frame());
  EXPECT_STREQ(line->label.Get(), "Preset saved");
  EXPECT_TRUE(LinePainted());
  EXPECT_EQ(line->showSeconds, 5.0);
  EXPECT_EQ(line->fadeSeconds, 1.0);
  // At 50 frames per second: (5 + 1) x 50 frames, and the 301st still draws it while clearing.
  EXPECT_EQ(1 + FramesShown(), 301);
  EXPECT_EQ(line->framesShown, 301);
  EXPECT_EQ(line->framesPerSecond, 50);
  // One more frame paints the empty line, then the line rests.
  EXPECT_TRUE(editor.Frame());
  EXPECT_FALSE(editor.Frame());
}

TEST_F(MessageLine, ASecondTextRestartsTheCount) {
  Broadcast("first");
  for (int i = 0; i < 200; ++i) editor.Frame();
  Broadcast("second");
  editor.Frame();
  EXPECT_STREQ(line->label.Get(), "second");
  EXPECT_EQ(line->framesShown, 1);
  EXPECT_EQ(1 + FramesShown(), 301);
  // The same text again is shown again.
  Broadcast("second");
  editor.Frame();
  EXPECT_STREQ(line->label.Get(), "second");
}

TEST_F(MessageLine, ALongTextIsCutForTheScrollerAndSetAreaMeasuresTheNewWidth) {
  const std::string text(300, 'w');
  line->ShowText(text, 1.0, 0.0);
  editor.Frame();
  EXPECT_EQ(line->scroller->textLength, 300);
  EXPECT_EQ(line->scroller->scrollText, std::string(260, 'w'));
  const int narrow = line->scroller->visibleChars;
  ASSERT_GT(narrow, 0);
  EXPECT_EQ(line->scroller->display.size(), static_cast<size_t>(narrow) + 1);
  line->SetArea({0, 280, 800, 296});
  EXPECT_EQ(line->drawRect, (PixelRect{0, 280, 800, 296}));
  EXPECT_EQ(line->scroller->drawRect, line->drawRect);
  EXPECT_GT(line->scroller->visibleChars, narrow);
  EXPECT_EQ(line->scroller->display.size(), static_cast<size_t>(line->scroller->visibleChars) + 1);
  editor.Frame();  // draws the wider window into the larger buffer
  EXPECT_EQ(std::string(line->scroller->Shown()).size(), static_cast<size_t>(line->scroller->visibleChars));
}

} // namespace
} // namespace displaytest
