// Editor drawing: a full repaint of the main background with a few controls, a partial repaint
// of one knob-sized rectangle, and one line of text.
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "resources/ModuleResources.h"

#include <benchmark/benchmark.h>

namespace {

class Label : public IControl {
public:
  Label(PixelRect r) : IControl(nullptr, r) { text = TextProggy10; }
  bool Draw(IGraphics& g) override { return g.DrawTextInRect(text, "Threshold -18.0 dB", drawRect, false, true); }
};

struct Editor {
  IGraphicsHeadless g{nullptr, 800, 600, 50};
  Editor() {
    resources::InstallModuleResources();
    resources::InstallTable(resources::BraidResources);
    g.CreateDrawSurfaces();
    g.AddBackgroundPanel(ColourBlack);
    g.AddImageControl(-1, 139, "resources/img/000-Main-Interface-4.png", 0, 0);
    for (int i = 0; i < 12; ++i) g.AddControl(new Label({260 + (i % 4) * 120, 340 + (i / 4) * 50, 360 + (i % 4) * 120, 354 + (i / 4) * 50}));
  }
};

// Every control dirty, then a repaint of the rectangle.
void Repaint(benchmark::State& state, PixelRect rect) {
  Editor e;
  for (auto _ : state) {
    e.g.MarkAllDirty();
    benchmark::DoNotOptimize(e.g.PaintRect(rect));
  }
}
BENCHMARK_CAPTURE(Repaint, Full, PixelRect{0, 0, 800, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Repaint, Partial, PixelRect{300, 360, 364, 424})->Unit(benchmark::kMicrosecond);

void TextLine(benchmark::State& state) {
  Editor e;
  TextStyle style = TextClassic12;
  PixelRect r{100, 100, 300, 112};
  for (auto _ : state) benchmark::DoNotOptimize(e.g.DrawTextInRect(style, "Release 120 ms", r, false, true));
}
BENCHMARK(TextLine)->Unit(benchmark::kMicrosecond);

} // namespace
