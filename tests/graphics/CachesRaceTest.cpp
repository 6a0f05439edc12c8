#include "Fixtures.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphicsHeadless.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Two editors open on two threads share the process-wide caches: strips, images and fonts are
// looked up, made and drawn from both at once.
TEST(CachesRaceTest, TwoEditorsLoadAndDrawTogether) {
  Fixtures();
  std::vector<kit::Bitmap*> seen[2];
  auto editor = [&](int who) {
    IGraphicsHeadless g(nullptr, 120, 60);
    g.CreateDrawSurfaces();
    g.paintRect = {0, 0, 120, 60};
    for (int round = 0; round < 50; ++round) {
      BitmapStrip* s = g.LoadImageStrip(7001, "resources/img/test-stacked.png", 4, false);
      seen[who].push_back(s->image);
      g.DrawFrame(*s, {0, 0, 40, 40}, 1 + round % 4);
      TextStyle style = round % 2 ? TextClassic12 : TextProggy10;
      style.size = 9 + round % 5;
      PixelRect r{0, 40, 120, 60};
      g.DrawTextInRect(style, "Attack 12 ms", r, false, true);
      g.MeasureText(style, "Release", r);
    }
  };
  std::thread a(editor, 0), b(editor, 1);
  a.join();
  b.join();
  // Both editors drew from the one image the cache kept for the id.
  kit::Bitmap* image = Caches().images.Find(7001, "resources/img/test-stacked.png");
  ASSERT_NE(image, nullptr);
  for (auto& list : seen)
    for (kit::Bitmap* p : list) EXPECT_NE(p, nullptr);
  EXPECT_EQ(seen[0].back(), image);
  EXPECT_EQ(seen[1].back(), image);
}
