// Braid's editor in the host's view container: its size per layout, reopening, presses the host
// takes, and a drawn frame in the host's canvas.
#include "framework/graphics/EditorWindowLink.h"
#include "tests/braidaax/BraidAaxFixture.h"

namespace {

class BraidAaxView : public braidaax::BraidAaxTest {
protected:
  BraidAaxView() : editor(*host.effect, *instance) {
    pixels.resize(Braid::kWidth * Braid::kHeight);
    canvas = {.width = Braid::kWidth, .height = Braid::kHeight, .pixels = pixels.data()};
    container.parent = &canvas;
  }
  void SetUp() override { ASSERT_TRUE(editor.Create()); }
  // A press and release at the centre of a control.
  void Press(const IControl& control) {
    const PixelRect& r = control.targetRect;
    MouseKeys keys;
    keys.left = true;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    Plug().Editor()->DispatchMousePress(x, y, keys);
    Plug().Editor()->DispatchMouseRelease(x, y, keys);
  }

  aaxhost::Editor editor;
  std::vector<uint32_t> pixels;
  os::HeadlessCanvas canvas;
  aaxhost::ViewContainer container;
};

// Layout 4 is 800 x 600; the host's layout 1 asks the open view once for 595 x 345.
TEST_F(BraidAaxView, SizePerLayout) {
  EXPECT_EQ(editor.Size().vert, 600.f);
  EXPECT_EQ(editor.Size().horz, 800.f);
  editor.Open(container);
  ASSERT_EQ(instance->Automate("3", 0.0), AAX_SUCCESS);
  Plug().ServeDeferredWork();
  Plug().EditorTick();
  ASSERT_EQ(container.sizes.size(), 1u);
  EXPECT_EQ(container.sizes[0].vert, 345.f);
  EXPECT_EQ(container.sizes[0].horz, 595.f);
  EXPECT_EQ(editor.Size().vert, 345.f);
  EXPECT_EQ(editor.Size().horz, 595.f);
  Plug().ServeDeferredWork();
  Plug().EditorTick();
  EXPECT_EQ(container.sizes.size(), 1u);
}

TEST_F(BraidAaxView, ReopenKeepsTheEditorAndItsControls) {
  IGraphicsWin* graphics = Plug().Editor();
  const int controls = graphics->ControlCount();
  IControl* knob = Plug().Placed().knobs[0];
  editor.Open(container);
  EXPECT_TRUE(graphics->HasWindow());
  editor.Close();
  EXPECT_FALSE(graphics->HasWindow());
  editor.Open(container);
  EXPECT_TRUE(graphics->HasWindow());
  EXPECT_EQ(Plug().Editor(), graphics);
  EXPECT_EQ(graphics->ControlCount(), controls);
  EXPECT_EQ(Plug().Placed().knobs[0], knob);
}

// A press the host takes reaches no control and begins no edit; one it passes begins one.
TEST_F(BraidAaxView, HostTakesOrPassesKnobPresses) {
  editor.Open(container);
  instance->automation.Take();
  const double value = Plug().Placed().knobs[1]->value;
  container.takePresses = true;
  Press(*Plug().Placed().knobs[1]);
  EXPECT_EQ(container.presses, std::vector<std::string>{"2"});
  EXPECT_TRUE(instance->automation.Take().empty());
  EXPECT_EQ(Plug().Placed().knobs[1]->value, value);

  container.takePresses = false;
  Press(*Plug().Placed().knobs[1]);
  const auto events = instance->automation.Take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (aaxhost::AutomationEvent{aaxhost::AutomationEvent::Kind::Touch, "2", 0.0}));
}

// The editor's tick copies a drawn frame into the host's canvas.
TEST_F(BraidAaxView, DrawsIntoTheHostCanvas) {
  editor.Open(container);
  Plug().GetEditorWindow()->Idle();
  EXPECT_GE(canvas.frames, 1u);
  int colours = 0;
  for (uint32_t p : pixels) colours += p != pixels[0];
  EXPECT_GT(colours, Braid::kWidth * Braid::kHeight / 10);
}

} // namespace
