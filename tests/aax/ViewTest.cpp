/*
 * Tests the plug-in's editor through the host-side Editor wrapper, drawing into a headless canvas.
 * OpenView builds an instance, its Editor and an editor-sized pixel buffer. Each test calls Create
 * before Open, and Close returns the view to its closed state. The checks cover the size order,
 * reopening, resize reports to the container, and how presses on bound knobs are shared between
 * host and controls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/IGraphicsWin.h"
#include "platform/os/HeadlessCanvas.h"
#include "tests/aax/AaxFixture.h"

namespace {

// instance is declared before editor, so it is built first and can be handed to the Editor
// constructor. Destruction runs in the reverse order.
struct OpenView {
  explicit OpenView(InProcessHost& host) : instance(host.Make()), editor(*host.effect, *instance) {
    pixels.resize(AaxTestPlugin::kEditorWidth * AaxTestPlugin::kEditorHeight);
    canvas.width = AaxTestPlugin::kEditorWidth;
    canvas.height = AaxTestPlugin::kEditorHeight;
    // pixels is sized before its address is taken. Resizing it later would leave the canvas
    // pointing at freed memory.
    canvas.pixels = pixels.data();
    container.parent = &canvas;
  }
  AaxTestPlugin& Plug() { return InProcessHost::Plug(*instance); }
  // Sends a full left click at one point straight to the plug-in's editor.
  void Press(int x, int y) {
    MouseKeys keys;
    keys.left = true;
    Plug().Editor()->DispatchMousePress(x, y, keys);
    Plug().Editor()->DispatchMouseRelease(x, y, keys);
  }

  std::unique_ptr<aaxhost::Instance> instance;
  aaxhost::Editor editor;
  std::vector<uint32_t> pixels;
  os::HeadlessCanvas canvas;
  aaxhost::ViewContainer container;
};

TEST(AaxView, SizeIsHeightThenWidth) {
  InProcessHost host;
  OpenView view(host);
  ASSERT_TRUE(view.editor.Create());
  const AAX_Point size = view.editor.Size();
  EXPECT_EQ(size.vert, AaxTestPlugin::kEditorHeight);
  EXPECT_EQ(size.horz, AaxTestPlugin::kEditorWidth);
}

TEST(AaxView, ReopenUsesTheSameEditorAndControls) {
  InProcessHost host;
  OpenView view(host);
  ASSERT_TRUE(view.editor.Create());
  IGraphicsWin* editor = view.Plug().Editor();
  IControl* knob = editor->GetControl(0);
  view.editor.Open(view.container);
  EXPECT_TRUE(editor->HasWindow());
  view.editor.Close();
  EXPECT_FALSE(editor->HasWindow());
  view.editor.Open(view.container);
  EXPECT_TRUE(editor->HasWindow());
  EXPECT_EQ(view.Plug().Editor(), editor);
  EXPECT_EQ(editor->GetControl(0), knob);
  EXPECT_EQ(editor->ControlCount(), 2);
}

// A resize asks the open view's container once (vertical = height); a closed view has forgotten
// its container, so only the plug-in's hook runs.
TEST(AaxView, ResizeAsksTheContainerOnlyWhileOpen) {
  InProcessHost host;
  OpenView view(host);
  ASSERT_TRUE(view.editor.Create());
  view.editor.Open(view.container);
  // A baseline, so only the hook calls caused by this test's resizes are counted.
  const int resized = view.Plug().editorResized;
  // Resize takes width then height, so the container must see 345 as vert.
  view.Plug().Editor()->Resize(595, 345);
  ASSERT_EQ(view.container.sizes.size(), 1u);
  EXPECT_EQ(view.container.sizes[0].vert, 345.f);
  EXPECT_EQ(view.container.sizes[0].horz, 595.f);
  EXPECT_EQ(view.Plug().editorResized, resized + 1);
  view.editor.Close();
  view.Plug().Editor()->Resize(400, 300);
  EXPECT_EQ(view.container.sizes.size(), 1u);
  EXPECT_EQ(view.Plug().editorResized, resized + 2);
}

// A press on a bound control is offered to the host first; one it takes reaches no control and
// begins no edit.
TEST(AaxView, HostTakesOrPassesParameterPresses) {
  InProcessHost host;
  OpenView view(host);
  ASSERT_TRUE(view.editor.Create());
  view.editor.Open(view.container);
  // Drains events queued while the view was created and opened.
  view.instance->automation.Take();
  const int x = AaxTestPlugin::kGainKnobX + 10, y = AaxTestPlugin::kKnobY + 10;

  // With takePresses set, the container claims the press: it records ID "1" and the knob starts no
  // edit.
  view.container.takePresses = true;
  view.Press(x, y);
  EXPECT_EQ(view.container.presses, std::vector<std::string>{"1"});
  EXPECT_TRUE(view.instance->automation.Take().empty());

  view.container.takePresses = false;
  // Passed on by the container, the press reaches the polarity knob, whose edit begins with a
  // Touch on "3".
  view.Press(AaxTestPlugin::kInvertKnobX + 10, y);
  EXPECT_EQ(view.container.presses.back(), "3");
  const auto events = view.instance->automation.Take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (aaxhost::AutomationEvent{aaxhost::AutomationEvent::Kind::Touch, "3", 0.0}));

  view.editor.Close();
  // A closed view has no container to ask, so the press count stays at two.
  view.Press(x, y);
  EXPECT_EQ(view.container.presses.size(), 2u);
}

} // namespace
