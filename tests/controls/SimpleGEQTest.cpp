/*
 * Tests the band node drawn over a frequency and gain display: where it sits, the label it shows,
 * and how wheel turns and drags retune the two filter banks and report to the host. The node takes
 * its place from the left bank. Its x lies on a log axis from the low to the high frequency across
 * the rect's width, and its y follows the gain over plus or minus gainRange. A press within reach
 * makes the node active. Drags then move it and write the frequency into both banks and, for
 * parameter indices other than -1, into the plug, wrapped in begin and end gestures from grab to
 * release.
 */
#include "DisplayFixture.h"
#include "controls/SimpleGEQ.h"
#include "framework/graphics/GuiConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace displaytest {
namespace {

constexpr ArgbColour kNode{255, 40, 200, 255};

// A node over a 401 x 200 display at x 20, y 10: 20 Hz .. 20 kHz across, +-20 dB up.
struct BandPoint : ::testing::Test {
  // 400 pixels of axis from x 20 cover the 1000-fold span from 20 Hz to 20 kHz; 200 pixels of
  // height cover 40 dB.
  static constexpr PixelRect kRect{20, 10, 421, 210};
  DisplayEditor editor;
  FilterBank left, right;
  SimpleGEQ* node = nullptr;

  // Adds a node of size 5 on the fixture's banks; UpdatePosition runs after gainRange and the
  // frequency range are set, so the first placement uses both.
  void Build(int freqParam, int gainParam, int qParam, PixelRect rect = kRect) {
    node = editor.Add(new SimpleGEQ(&editor.plug, rect, 5.0, kNode, freqParam, gainParam, qParam, TextStyle{}, &left,
                                    &right, &editor.hub));
    node->gainRange = 20.0;
    node->SetFrequencyRange(48000.0, 20.0, 20000.0);
    node->UpdatePosition();
  }
  // Both banks start as a second-order bell at 1000 Hz, Q 0.71, +3 dB.
  void SetUp() override {
    DesignBand(left, 2, FilterType::Bell, 1000.0, 0.71, 3.0);
    DesignBand(right, 2, FilterType::Bell, 1000.0, 0.71, 3.0);
  }
  int NodeX() const { return static_cast<int>(node->nodeX); }
  int NodeY() const { return static_cast<int>(node->nodeY); }
};

TEST_F(BandPoint, TheNodeSitsAtTheBandsFrequencyAndGain) {
  Build(kFreq, kGain, kQ);
  // 1000 Hz is 50 times 20 Hz: 20 + 400 x ln 50 / ln 1000 ≈ 246.5.
  EXPECT_NEAR(node->nodeX, 20.0 + 400.0 * std::log(50.0) / std::log(1000.0), 0.01);
  // +3 dB is 23 dB above the bottom of the 40 dB span, at 5 pixels per dB: 210 - 115 = 95.
  EXPECT_NEAR(node->nodeY, 10.0 + 200.0 - 23.0 * 200.0 / 40.0, 1e-9);
  node->SetBounds({120, 10, 521, 210});
  EXPECT_NEAR(node->nodeX, 120.0 + 400.0 * std::log(50.0) / std::log(1000.0), 0.01) << "the node follows its display";
  // With no gain range, the node goes to the rect's top.
  node->gainRange = 0.0;
  node->UpdatePosition();
  EXPECT_EQ(node->nodeY, 10.0);
}

TEST_F(BandPoint, DegenerateAxesPutTheNodeAtTheLeftEdgeAndADragKeepsTheFrequency) {
  struct Case {
    const char* what;
    double low, high, freq;
    PixelRect rect;
    double afterDrag;  // the band's frequency after a drag of 3 pixels
  };
  // Three pixels right of 20 Hz on the 400-pixel log axis.
  const double threePixels = 20.0 * std::pow(1000.0, 3.0 / 400.0);
  const Case cases[] = {
      {"equal axis ends", 1000.0, 500.0, 1000.0, kRect, 1000.0},
      {"one pixel wide", 20.0, 20000.0, 1000.0, {20, 10, 21, 210}, 1000.0},
      // The axis is sound: the node leaves the edge for a real frequency.
      {"no frequency", 20.0, 20000.0, 0.0, kRect, threePixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the left bank is redesigned, and the node takes its frequency from it.
    DesignBand(left, 2, FilterType::Bell, c.freq, 0.71, 3.0);
    // Unbound, so the drag writes only to the banks.
    Build(-1, -1, -1, c.rect);
    node->SetFrequencyRange(48000.0, c.low, c.high);
    node->UpdatePosition();
    // Reversed ends, a one-pixel width or a band at 0 Hz each leave the node on the left edge.
    EXPECT_EQ(node->nodeX, c.rect.left);
    node->HandleMousePress(NodeX(), NodeY(), kLeft);
    ASSERT_TRUE(node->active);
    // Where the axis is unusable, a 3-pixel drag keeps 1000 Hz; on a sound axis the node moves off
    // the edge to a real frequency.
    node->HandleMouseDrag(NodeX() + 3, NodeY(), 3, 0, kLeft);
    EXPECT_NEAR(left.Frequency(), c.afterDrag, 1e-9);
    EXPECT_TRUE(std::isfinite(node->nodeX));
    node->HandleMouseRelease(0, 0, kLeft);
    // Removed each round, since the next Build adds a fresh node.
    editor.graphics->RemoveControl(node);
  }
}

TEST_F(BandPoint, ALabelShowsFrequencyGainAndQAsTheBandHasThem) {
  struct Case {
    int order;
    FilterType type;
    const char* label;
  };
  const Case cases[] = {
      {2, FilterType::Bell, "1000 Hz\n3.0 dB\nQ = 0.71"},
      {2, FilterType::Notch, "1000 Hz\n\nQ = 0.71"},
      {4, FilterType::LowPass, "1000 Hz\n\nQ = 0.71"},
      {1, FilterType::LowShelf, "1000 Hz\n3.0 dB\n"},
      {1, FilterType::HighPass, "1000 Hz\n\n"},
  };
  Build(-1, -1, -1);
  for (const Case& c : cases) {
    // 1000.7 Hz prints as 1000 Hz, and all three lines stay even when gain or Q has no place.
    DesignBand(left, c.order, c.type, 1000.7, 0.71, 3.0);
    node->UpdateLabel();
    EXPECT_STREQ(node->label.Get(), c.label) << c.order << " " << static_cast<int>(c.type);
  }
}

TEST_F(BandPoint, AWheelNotchScalesQAndStaysInItsRange) {
  struct Case {
    const char* what;
    MouseKeys keys;
    int notches;
    double q;
  };
  const Case cases[] = {
      {"plain", kLeft, 1, 1.085},   {"shift", kShift, 1, 1.0085}, {"alt", kAlt, 1, 1.0425},
      {"down", kLeft, -1, 0.915},   {"far up", kLeft, 400, 30.0}, {"far down", kLeft, -40, 0.1},
  };
  Build(-1, -1, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignBand(left, 2, FilterType::Bell, 1000.0, 1.0, 3.0);
    DesignBand(right, 2, FilterType::Bell, 1000.0, 1.0, 3.0);
    // The wheel still counts 9 pixels off the node on both axes, which is nodeSize + 4.
    node->HandleWheel(NodeX() + 9, NodeY() - 9, c.keys, c.notches);
    EXPECT_NEAR(left.Q(), c.q, 1e-12);
    EXPECT_NEAR(right.Q(), c.q, 1e-12);
    EXPECT_EQ(left.Frequency(), 1000.0);
    EXPECT_EQ(left.GetGain(true), 3.0);
  }
  // Q is still 0.1 from the last case; x + 10 is out of reach, so the wheel changes nothing.
  node->HandleWheel(NodeX() + 10, NodeY(), kLeft, 1);
  EXPECT_EQ(left.Q(), 0.1) << "beyond nodeSize + 4 the wheel does nothing";
  EXPECT_TRUE(editor.plug.host.empty()) << "no parameter, no host";
}

TEST_F(BandPoint, AWheelTurnSetsTheQParameterWithinItsRangeAsOneGesture) {
  Build(kFreq, kGain, kQ);
  // Forty notches down stop at 0.2 here rather than 0.1, the bound Q parameter's limit, and the
  // value goes to both the bank and the parameter.
  node->HandleWheel(NodeX(), NodeY(), kLeft, -40);
  EXPECT_EQ(left.Q(), 0.2);
  EXPECT_EQ(editor.plug.ParameterAt(kQ)->Value(), 0.2);
  // The whole turn is one begin, report and end sequence for the Q parameter.
  EXPECT_EQ(editor.plug.host, (std::vector<std::string>{"begin 6", "report 6", "end 6"}));
  EXPECT_EQ(editor.plug.changes, std::vector<int>{kQ});
  EXPECT_TRUE(node->active);
  EXPECT_STREQ(node->label.Get(), "1000 Hz\n3.0 dB\nQ = 0.20");
}

TEST_F(BandPoint, ADragRetunesBothBanksAndTheHostSeesOneGestureFromGrabToRelease) {
  Build(kFreq, kGain, kQ);
  const double x0 = node->nodeX;
  // A press 6 pixels off on each axis still grabs the node.
  node->HandleMousePress(NodeX() + 6, NodeY() - 6, kLeft);
  ASSERT_TRUE(node->active);
  // The pointer leads the node by the motion of each event.
  for (int i = 0; i < 4; ++i) node->HandleMouseDrag(NodeX() + 10, NodeY() + 7, 10, 7, kLeft);
  // Four drags of 10 move the node 40 pixels, and its frequency is 20 x 1000^((x - 20) / 400) at
  // the new x.
  const double f1 = 20.0 * std::pow(1000.0, (x0 + 40.0 - 20.0) / 400.0);
  EXPECT_NEAR(left.Frequency(), f1, 0.01) << "the node is placed through the single-precision table logarithm";
  EXPECT_EQ(right.Frequency(), left.Frequency());
  EXPECT_EQ(right.Q(), 0.71);
  EXPECT_NEAR(left.GetGain(true), 3.0, 1e-9) << "vertical motion is not used";
  // The frequency parameter takes the bank's value exactly, and the gain parameter keeps 3 dB.
  EXPECT_EQ(editor.plug.ParameterAt(kFreq)->Value(), left.Frequency());
  EXPECT_NEAR(editor.plug.ParameterAt(kGain)->Value(), 3.0, 1e-9);
  EXPECT_NEAR(node->nodeX, x0 + 40.0, 0.01);
  // Alt moves a tenth of the pointer's motion, Shift a hundredth.
  const double x1 = node->nodeX;
  // With Alt, 10 pixels of motion move the node 1; Shift then adds 0.1.
  node->HandleMouseDrag(NodeX() + 10, NodeY(), 10, 0, kAlt);
  EXPECT_NEAR(node->nodeX, x1 + 1.0, 0.01);
  node->HandleMouseDrag(NodeX() + 10, NodeY(), 10, 0, kShift);
  EXPECT_NEAR(node->nodeX, x1 + 1.1, 0.01);
  // Straying far lets the node go; the gesture lasts until the release.
  node->HandleMouseDrag(NodeX() + 16, NodeY(), 6, 0, kLeft);
  EXPECT_FALSE(node->active);
  node->HandleMouseDrag(NodeX() + 1, NodeY(), -15, 0, kLeft);
  EXPECT_TRUE(node->active) << "back on the node";
  node->HandleMouseRelease(0, 0, kLeft);
  EXPECT_FALSE(node->active);
  // The frequency gesture opens at the grab and closes last at the release, with the gain gesture
  // nested inside it.
  EXPECT_EQ(editor.plug.Gestures(), (std::vector<std::string>{"begin 4", "begin 5", "end 5", "end 4"}));
  EXPECT_EQ(editor.plug.changes.size(), 2u * 7u) << "both parameters per step";
}

TEST_F(BandPoint, ADragStopsAtTheEdgesAndTheParameterRanges) {
  Build(kFreq, kGain, -1);
  node->HandleMousePress(NodeX(), NodeY(), kLeft);
  // Forty steps of 14 would run far past the axis; the frequency stops at the parameter's 20 kHz
  // top, and the node stays inside the rect.
  for (int i = 0; i < 40; ++i) node->HandleMouseDrag(NodeX() + 14, NodeY(), 14, 0, kLeft);
  EXPECT_EQ(left.Frequency(), 20000.0) << "the parameter's top, not the axis end";
  EXPECT_LE(node->nodeX, kRect.right - 1);
  node->HandleMouseRelease(0, 0, kLeft);
  // A press away from the node changes nothing.
  editor.plug.host.clear();
  // A press 30 pixels left is out of reach: no grab, no effect from the later drag and nothing
  // sent to the host.
  node->HandleMousePress(NodeX() - 30, NodeY(), kLeft);
  EXPECT_FALSE(node->active);
  node->HandleMouseDrag(NodeX() - 20, NodeY(), 10, 0, kLeft);
  EXPECT_EQ(left.Frequency(), 20000.0);
  EXPECT_TRUE(editor.plug.host.empty());
}

TEST_F(BandPoint, TheLabelBoxOpensAwayFromTheNearestEdges) {
  struct Case {
    const char* what;
    int x, y;
    int probeDx, probeY;  // a pixel of the box's empty top band
  };
  // The display is 400 x 300; the box is 4 x 12 pixels high.
  const Case cases[] = {
      {"upper left: below right", 100, 80, 8, 82},
      {"upper right: below left", 300, 80, -8, 82},
      {"lower left: above right", 100, 250, 8, 204},
      {"lower right: above left", 300, 250, -8, 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh editor and a node on a 400 x 300 rect; the node is set active so its
    // label box draws at the forced place.
    DisplayEditor view;
    SimpleGEQ* point = view.Add(new SimpleGEQ(&view.plug, {0, 0, 400, 300}, 5.0, kNode, -1, -1, -1, TextStyle{},
                                              &left, &right, &view.hub));
    point->UpdateLabel();
    point->nodeX = c.x;
    point->nodeY = c.y;
    point->active = true;
    view.graphics->DrawAll();
    // The box's dark band shows on the side away from the near edges, and not on the mirrored
    // side.
    EXPECT_EQ(view.PixelAt(c.x + c.probeDx, c.probeY), ColourPanelDark.Packed());
    EXPECT_NE(view.PixelAt(c.x - c.probeDx, c.probeY), ColourPanelDark.Packed());
  }
}

} // namespace
} // namespace displaytest
