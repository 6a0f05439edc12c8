// The editor's four layouts, driven the way a user does: presses on the window back end.
#include "BraidFixture.h"

#include <map>

#include "controls/FFTWaveSwitcher.h"
#include "controls/Quill_GlobalSettings.h"
#include "controls/Quill_LayoutSwitch.h"
#include "controls/vuLines.h"
#include "modules/core/Quill_ScrollBrowser.h"
#include "products/braid/Quill_ScrollPresetControl.h"
#include "platform/os/Clock.h"
#include "platform/os/Responder.h"
#include "platform/os/Window.h"
#include "sdk/vst3/IEditController.h"
#include "tools/host/EditorCapture.h"

namespace braidtest {
namespace {

using vst3::ParamID;
using vst3::ParamValue;
using vst3::tresult;

// The back end's clock moves a second per reading, so no two presses make a double-click.
uint64_t SlowClock() {
  // Static, so the value keeps rising across every test in the process; successive readings give
  // 1001000, then 1002000, and so on.
  static uint64_t now = 1000000;
  return now += 1000;
}

// A frame that counts the editor's resize requests.
class CountingCapture : public EditorCapture {
public:
  // Counts each request before passing it on, so the canvas still takes the new size the editor
  // asks for.
  tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override {
    ++resizes;
    return EditorCapture::resizeView(view, size);
  }
  int resizes = 0;
};

// Records the host-side edits the editor pushes.
struct EditLog : vst3::FObject, vst3::IComponentHandler {
  // Answers only for IComponentHandler; any other interface id clears *obj and reports
  // kNoInterface.
  tresult queryInterface(const vst3::TUID iid, void** obj) override {
    if (vst3::QueryAs<vst3::IComponentHandler>(iid, static_cast<vst3::IComponentHandler*>(this), obj))
      return vst3::kResultOk;
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  tresult beginEdit(ParamID) override { return vst3::kResultOk; }
  tresult performEdit(ParamID id, ParamValue v) override {
    // Counts only values above 0.5, so a button press pushed as 1 and then released as 0 adds one
    // to its id.
    if (v > 0.5) ++pushes[id];
    return vst3::kResultOk;
  }
  tresult endEdit(ParamID) override { return vst3::kResultOk; }
  tresult restartComponent(vst3::int32) override { return vst3::kResultOk; }
  std::map<ParamID, int> pushes;
};

class BraidLayoutTest : public BraidTest {
protected:
  BraidLayoutTest() {
    os::SetClockForTesting(&SlowClock);
    // The clock is swapped in before the editor opens, so the editor's first reading already comes
    // from SlowClock; the destructor undoes the two steps in reverse order.
    EXPECT_TRUE(capture.Open(static_cast<vst3::IEditController*>(plug)));
  }
  ~BraidLayoutTest() override {
    capture.Close();
    os::SetClockForTesting(nullptr);
  }

  // A left press and release at editor coordinates, delivered, then one editor tick.
  void Press(int x, int y) {
    os::Rect r;
    // Editor coordinates are converted to screen coordinates through the window's current
    // rectangle, which moves and changes size when the layout changes.
    ASSERT_TRUE(os::GetWindowRect(EditorWindow(), r));
    os::SimulateMouseMove(r.left + x, r.top + y);
    os::SimulateMouseButton(os::MouseButton::Left, true);
    os::SimulateMouseButton(os::MouseButton::Left, false);
    // Down and up are queued first and then delivered together, so the control sees a complete
    // click before the editor's tick runs.
    os::PumpMessages();
    Tick();
  }
  // The editor's next frames: the tick and a paint (an open settings panel arms itself there).
  void Tick() { capture.Run(capture.LongestPeriod() + 5); }
  static os::WindowHandle EditorWindow(Braid* p) {
    // The native window pointer is passed through uintptr_t so it can become the back end's handle
    // type.
    return static_cast<os::WindowHandle>(reinterpret_cast<uintptr_t>(p->Editor()->GetNativeWindow()));
  }
  os::WindowHandle EditorWindow() const { return EditorWindow(plug); }
  // Presses the layout button n (1..4) where the layout switch shows it now.
  void PressLayout(int n) {
    // The rectangle is read at the time of the press because the switch moves between layouts:
    // button 1's left edge is 443 in the 595-wide layouts and 648 in the 800-wide ones.
    const PixelRect b = plug->Placed().layoutSwitch->buttonRects[n - 1];
    Press(b.left + 5, b.top + 5);
  }
  // One rectangle per editor control, in control order, so two snapshots can be compared element
  // by element.
  std::vector<PixelRect> Rects() const {
    std::vector<PixelRect> out;
    for (int i = 0; i < plug->Editor()->ControlCount(); ++i) out.push_back(plug->Editor()->GetControl(i)->drawRect);
    return out;
  }
  std::vector<bool> Hidden() const {
    std::vector<bool> out;
    for (int i = 0; i < plug->Editor()->ControlCount(); ++i) out.push_back(plug->Editor()->GetControl(i)->hidden);
    return out;
  }

  CountingCapture capture;
};

// Expected geometry for one layout, all in editor pixels; browsers, analyzer and statusLine say
// which groups of controls are shown.
struct LayoutCase {
  int layout;
  int width, height;
  PixelRect inMeterL, inMeterR;
  int bypassX, bypassY;
  PixelRect layoutButton1, layoutButton4, settingsButton, panel, strip;
  // Top edge of the row buttons; it changes between layouts (14, 15 or 16) even where the settings
  // button keeps its place.
  int rowY;
  bool browsers, analyzer, statusLine;
};

// The layouts in the order a user walks them from a fresh editor.
constexpr LayoutCase kWalk[] = {
    {1, 595, 345, {7, 54, 21, 218}, {21, 54, 35, 218}, 492, 42, {443, 12, 471, 32}, {557, 12, 585, 32},
     {80, 15, 173, 27}, {44, 64, 548, 253}, {8, 262, 583, 330}, 14, false, false, false},
    {2, 800, 354, {213, 54, 227, 218}, {227, 54, 241, 218}, 698, 42, {648, 12, 676, 32}, {762, 12, 790, 32},
     {258, 15, 351, 27}, {250, 64, 754, 253}, {214, 262, 789, 330}, 14, true, false, true},
    {3, 595, 600, {7, 311, 21, 475}, {21, 311, 35, 475}, 492, 299, {443, 12, 471, 32}, {557, 12, 585, 32},
     {80, 15, 173, 27}, {44, 321, 548, 510}, {8, 519, 583, 587}, 15, false, true, false},
    {4, 800, 600, {213, 311, 227, 475}, {227, 311, 241, 475}, 698, 299, {648, 12, 676, 32}, {762, 12, 790, 32},
     {258, 15, 351, 27}, {250, 321, 754, 510}, {214, 519, 789, 587}, 16, true, true, true},
};

TEST_F(BraidLayoutTest, TheLayoutButtonsWalkEveryLayoutAndBackToTheFirstBuild) {
  // A fresh editor opens in layout 4, so this snapshot is what the walk must come back to after
  // its last step.
  const std::vector<PixelRect> first = Rects();
  const Braid::LayoutControls& c = plug->Placed();
  // At construction the row sits at y 15, while the layout 4 case expects 16; that is why the
  // final comparison shifts only these controls.
  for (IControl* b : c.rowButtons) EXPECT_EQ(b->drawRect.top, 15);  // made at y 15
  // The fresh strip already matches the layout 4 case, which confirms the editor starts in layout
  // 4.
  EXPECT_EQ(plug->Chain()->drawRect, (PixelRect{214, 519, 789, 587}));
  int resizes = 0;
  for (const LayoutCase& k : kWalk) {
    SCOPED_TRACE(k.layout);
    PressLayout(k.layout);
    EXPECT_EQ(plug->CurrentLayout(), k.layout);
    EXPECT_EQ(plug->Editor()->Width(), k.width);
    EXPECT_EQ(plug->Editor()->Height(), k.height);
    EXPECT_EQ(capture.Canvas().width, k.width);
    EXPECT_EQ(capture.Canvas().height, k.height);
    // Each step in the walk changes size (800×600 to 595×345 to 800×354 to 595×600 to 800×600), so
    // the count grows by exactly one per press.
    EXPECT_EQ(capture.resizes, ++resizes) << "one request per change of size";
    EXPECT_EQ(plug->MainMeter(0)->drawRect, k.inMeterL);
    EXPECT_EQ(plug->MainMeter(1)->drawRect, k.inMeterR);
    EXPECT_EQ(plug->MainMeter(8)->drawRect, k.inMeterL) << "the range meter follows its peak meter";
    EXPECT_EQ(c.meterOverlays[0]->drawRect.left, k.inMeterL.left);
    EXPECT_EQ(c.meterOverlays[0]->drawRect.top, k.inMeterL.top);
    EXPECT_EQ(c.bypass->drawRect.left, k.bypassX);
    EXPECT_EQ(c.bypass->drawRect.top, k.bypassY);
    EXPECT_EQ(c.layoutSwitch->buttonRects[0], k.layoutButton1);
    EXPECT_EQ(c.layoutSwitch->buttonRects[3], k.layoutButton4);
    EXPECT_EQ(plug->SettingsPanel()->drawRect, k.settingsButton);
    EXPECT_EQ(plug->Chain()->PanelRect(), k.panel);
    EXPECT_EQ(plug->Chain()->drawRect, k.strip);
    for (size_t i = 0; i < c.rowButtons.size(); ++i) {
      // Row buttons are placed relative to the settings button at a 41-pixel pitch: in layout 1
      // that gives 80 + 98 = 178, then 219, then 260.
      EXPECT_EQ(c.rowButtons[i]->drawRect.left, k.settingsButton.left + 98 + 41 * static_cast<int>(i));
      EXPECT_EQ(c.rowButtons[i]->drawRect.top, k.rowY);
    }
    EXPECT_EQ(plug->ModuleBrowser()->hidden, !k.browsers);
    EXPECT_TRUE(c.presetBrowser->hidden) << "Preset View is off";
    for (IControl* v : c.viewButtons) EXPECT_EQ(v->hidden, !k.browsers);
    for (IControl* a : {static_cast<IControl*>(plug->Analyzer()), c.analyzerOverlay, c.historyFader, c.dbScaleFader,
                        static_cast<IControl*>(plug->LevelScale())})
      EXPECT_EQ(a->hidden, !k.analyzer);
    EXPECT_EQ(c.statusLine->hidden, !k.statusLine);
    for (IControl* m : {plug->MainMeter(0), plug->MainMeter(3), c.knobs[0], c.knobs[1], c.bypass})
      EXPECT_FALSE(m->hidden) << "meters, knobs and bypass show in every layout";
  }
  // Back in layout 4: every rectangle as first built but the top row's y.
  const std::vector<PixelRect> now = Rects();
  ASSERT_EQ(now.size(), first.size());
  for (size_t i = 0; i < now.size(); ++i) {
    PixelRect expected = first[i];
    for (IControl* b : c.rowButtons)
      if (plug->Editor()->GetControl(static_cast<int>(i)) == b) expected.top = 16, expected.bottom += 1;
    EXPECT_EQ(now[i], expected) << "control " << i;
  }
  EXPECT_EQ(c.statusLine->drawRect, (PixelRect{59, 15, 256, 27}));
  // The fresh state has Module View on, so in layout 4 this browser is shown; its 56-pixel rows
  // come from the default Browser Height of 0.75.
  EXPECT_EQ(plug->ModuleBrowser()->drawRect, (PixelRect{17, 79, 194, 582})) << "list and search box";
  EXPECT_EQ(plug->ModuleBrowser()->rowHeight, 56);
}

TEST_F(BraidLayoutTest, LayoutTwoListsTheBrowserOfTheViewAndTheShownLayoutsButtonChangesNothing) {
  PressLayout(2);
  // The layout 2 browser is shorter than the layout 4 one (bottom edge 333 against 582) and 7
  // pixels further right.
  EXPECT_EQ(plug->ModuleBrowser()->drawRect, (PixelRect{10, 79, 197, 333})) << "list and search box";
  const Braid::LayoutControls& c = plug->Placed();
  Press(c.viewButtons[0]->drawRect.left + 5, c.viewButtons[0]->drawRect.top + 5);  // Preset View
  EXPECT_FALSE(c.presetBrowser->hidden);
  EXPECT_TRUE(plug->ModuleBrowser()->hidden);
  EXPECT_EQ(c.presetBrowser->drawRect, (PixelRect{10, 79, 197, 333})) << "list and search box";
  // The list starts 16 pixels below the browser's top edge, leaving room for the search box above
  // it.
  EXPECT_EQ(c.presetBrowser->List()->drawRect, (PixelRect{10, 95, 197, 333}));
  EXPECT_FALSE(c.presetBrowser->List()->hidden);
  Press(c.viewButtons[1]->drawRect.left + 5, c.viewButtons[1]->drawRect.top + 5);  // Module View
  EXPECT_TRUE(c.presetBrowser->hidden);
  EXPECT_FALSE(plug->ModuleBrowser()->hidden);

  const std::vector<PixelRect> rects = Rects();
  const std::vector<bool> hidden = Hidden();
  const int resizes = capture.resizes;
  // Pressing the layout that is already shown must leave every rectangle, every hidden flag and
  // the resize count unchanged.
  PressLayout(2);
  EXPECT_EQ(plug->CurrentLayout(), 2);
  EXPECT_EQ(Rects(), rects);
  EXPECT_EQ(Hidden(), hidden);
  EXPECT_EQ(capture.resizes, resizes);
}

TEST_F(BraidLayoutTest, AStateRestoredInLayoutThreeKeepsLayoutThree) {
  // Taken before any press, so the saved chunk holds layout 4 while the editor then switches to
  // layout 3.
  const std::vector<uint8_t> saved = State();  // Layout 4 in the chunk
  PressLayout(3);
  const std::vector<PixelRect> rects = Rects();
  const int resizes = capture.resizes;
  // Restoring a layout 4 chunk while layout 3 is shown must not send the editor back to layout 4
  // or change its size.
  ASSERT_GT(Load(saved), 0);
  Tick();
  EXPECT_EQ(plug->CurrentLayout(), 3);
  EXPECT_EQ(plug->Editor()->Width(), 595);
  EXPECT_EQ(Rects(), rects);
  EXPECT_EQ(capture.resizes, resizes) << "a rebuild at the same size asks the host for nothing";
}

TEST_F(BraidLayoutTest, SettingsPanelShowsItsLinesOpensThePageAndPushesImportAndExportOnce) {
  auto* log = new EditLog;
  // The handler receives every edit the panel's commands push, so the test can count each push per
  // parameter.
  plug->setComponentHandler(log);
  os::DefaultResponder().Reset();
  Quill_GlobalSettings& panel = *plug->SettingsPanel();
  EXPECT_EQ(panel.drawRect, (PixelRect{258, 15, 351, 27}));
  // (300, 20) falls inside the settings button at {258, 15, 351, 27}.
  Press(300, 20);
  ASSERT_GE(panel.value, 0.5);
  EXPECT_EQ(panel.panelRect, (PixelRect{30, 40, 280, 350}));
  // The four info lines are 15 pixels apart, starting 10 below the panel's top edge at 40.
  const int lineY[] = {50, 65, 80, 95};
  const InfoLineKind kinds[] = {InfoLineKind::Version, InfoLineKind::Host, InfoLineKind::Format, InfoLineKind::Arch};
  ASSERT_GE(panel.items.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(panel.items[i].control->drawRect.top, lineY[i]);
    EXPECT_EQ(panel.items[i].control->drawRect.left, 30);
    EXPECT_FALSE(panel.items[i].control->hidden);
  }
  EXPECT_EQ(panel.InfoLineText(kinds[0], nullptr), "Effect Version: v1.2.0");
  EXPECT_EQ(panel.InfoLineText(kinds[3], nullptr), "Arch: x64");

  Press(95, 145);  // Check for updates
  ASSERT_EQ(os::DefaultResponder().shell.size(), 1u);
  EXPECT_EQ(os::DefaultResponder().shell[0].request.target, "https://www.quill-audio.com/plugins/braid");

  // A click inside the panel that hits no item closes the panel and hides all of its lines.
  Press(200, 300);  // on the panel, on no item
  EXPECT_LT(panel.value, 0.5);
  for (const auto& item : panel.items) EXPECT_TRUE(item.control->hidden);

  // Each command needs the panel open again, because a command closes it.
  for (int y : {175, 205}) {  // Import, then Export
    Press(300, 20);
    ASSERT_GE(panel.value, 0.5);
    Press(95, y);
    EXPECT_LT(panel.value, 0.5) << "the command closes the panel";
  }
  // Exactly one push above 0.5 per command, and both parameters are back at 0 afterwards, so a
  // later press can fire again.
  EXPECT_EQ(log->pushes[Braid::kImportDb], 1);
  EXPECT_EQ(log->pushes[Braid::kExportDb], 1);
  EXPECT_EQ(plug->ParameterAt(Braid::kImportDb)->Value(), 0.0);
  EXPECT_EQ(plug->ParameterAt(Braid::kExportDb)->Value(), 0.0);

  // The Browser Height fader at its lowest: 10 rows.
  Edit(Braid::kBrowserHeight, 0.1);
  EXPECT_EQ(plug->ModuleBrowser()->rowHeight, 10);
  // The handler is detached before its reference is released, so the plug keeps no pointer to it
  // once it is gone.
  plug->setComponentHandler(nullptr);
  log->release();
}

TEST_F(BraidLayoutTest, AHostLayoutValueInsideABlockResizesAtTheNextTickWithOneRequest) {
  auto* changes = new vst3::ParameterChanges;
  vst3::int32 at = 0;
  // Point at sample offset 0 carrying layout 1 in the parameter's normalised form.
  changes->addParameterData(Braid::kLayout, at)->addPoint(0, plug->ParameterAt(Braid::kLayout)->NormalizeValue(1), at);
  std::vector<double> inL(64, 0.1), inR(64, 0.1), outL(64), outR(64);
  Process64(inL, inR, outL, outR, changes);
  changes->release();
  // The audio block only records the value; the editor keeps its layout and width until its own
  // tick.
  EXPECT_EQ(plug->CurrentLayout(), 4) << "nothing moves inside the block";
  EXPECT_EQ(plug->Editor()->Width(), 800);
  EXPECT_EQ(capture.resizes, 0);
  Tick();
  EXPECT_EQ(plug->CurrentLayout(), 1);
  EXPECT_EQ(capture.Canvas().width, 595);
  EXPECT_EQ(capture.Canvas().height, 345);
  EXPECT_EQ(capture.resizes, 1);
  // A second tick with nothing pending must not ask the host for another resize.
  Tick();
  EXPECT_EQ(capture.resizes, 1);
}

TEST_F(BraidLayoutTest, AHostLayoutValueOutsideABlockWaitsForTheEditorThread) {
  // Even when set outside process(), the value waits for the editor's tick before the layout
  // changes.
  HostSet(Braid::kLayout, 3);
  EXPECT_EQ(plug->CurrentLayout(), 4);
  Tick();
  EXPECT_EQ(plug->CurrentLayout(), 3);
  EXPECT_EQ(capture.resizes, 1);
}

} // namespace
} // namespace braidtest
