/*
 * Tests IVUFireDisplay, a level display that keeps a trail of recent levels and draws them as a
 * gradient of circles along with a marker line. It also keeps an intensity that decays with each
 * push, and settings that a right-click menu edits and that serialize into a fixed-size block. The
 * FireDisplay fixture binds a ColourEditor as the graphics, so the colour dialog answers with a
 * preset colour, or cancels when none is set. Tests drive PushLevel, Draw, the menu and the text
 * entry, and UnserializeSettings. They check the trail index, the gradient, the size fraction and
 * the limits kept on malformed blocks.
 */
#include "DisplayFixture.h"
#include "controls/IVUFireDisplay.h"
#include "framework/plug/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace displaytest {
namespace {

// An editor whose colour dialog answers with a set colour.
class ColourEditor : public IGraphicsHeadless {
public:
  using IGraphicsHeadless::IGraphicsHeadless;
  // Records each colour the dialog was opened with and each prompt it was given. With no answer
  // set, it reports a cancel and leaves the colour unchanged.
  bool ChooseColour(ArgbColour& colour, const char* prompt) override {
    asked.push_back(colour);
    prompts.push_back(prompt ? prompt : "");
    if (!answer) return false;
    colour = *answer;
    return true;
  }
  const ArgbColour* answer = nullptr;
  std::vector<ArgbColour> asked;
  std::vector<std::string> prompts;
};

// A fire display 340 x 40 at (10, 20), as the clipper places it.
struct FireDisplay : ::testing::Test {
  // The display is 340 × 40 at (10, 20). Insetting 20 pixels on each side gives the trail's x
  // range of 30..330, and half the height gives a half-height of 20.
  static constexpr PixelRect kRect{10, 20, 350, 60};
  DisplayPlug plug;
  ColourEditor* graphics = new ColourEditor(&plug, 400, 100, 50);
  IVUFireDisplay* fire = nullptr;
  FireDisplay() {
    plug.BindGraphics(graphics);
    fire = new IVUFireDisplay(&plug, kRect);
    graphics->AddControl(fire);
  }

  // Block bytes as written.
  static std::vector<uint8_t> Bytes(const ByteBuffer& b) { return {b.Data(), b.Data() + b.Size()}; }
  // Builds a settings block by hand: three colours of four bytes each, in alpha, red, green, blue
  // order, then the step count and the size as doubles. That is 12 + 8 + 8 = 28 bytes, the same
  // layout SerializeSettings produces.
  static ByteBuffer Block(ArgbColour a, ArgbColour b, ArgbColour c, double steps, double size) {
    ByteBuffer block;
    for (ArgbColour k : {a, b, c}) {
      const uint8_t bytes[4] = {static_cast<uint8_t>(k.alpha), static_cast<uint8_t>(k.red),
                                static_cast<uint8_t>(k.green), static_cast<uint8_t>(k.blue)};
      block.PutBytes(bytes, 4);
    }
    block.PutValue(steps);
    block.PutValue(size);
    return block;
  }
};

TEST_F(FireDisplay, AFreshDisplayHasTheDefaultGradientAndPlaces) {
  for (int i = 0; i < 100; ++i) {
    // The default gradient uses integer arithmetic per channel. At i = 99 it reaches {200, 168,
    // 120, 42}, and at i = 0 it is {0, 0, 0, 100}.
    const ArgbColour expected{200 * i / 99, 168 * i / 99, 120 * i / 99, 100 - 58 * i / 99};
    EXPECT_EQ(fire->gradient[static_cast<size_t>(i)], expected) << i;
  }
  EXPECT_EQ(fire->steps, 99);
  EXPECT_EQ(fire->lineColour, (ArgbColour{255, 255, 255, 255}));
  EXPECT_EQ(fire->halfHeight, 20);
  EXPECT_EQ(fire->xMin, 30);
  EXPECT_EQ(fire->xMax, 330);
  EXPECT_EQ(fire->radius, 9.0);
  EXPECT_EQ(fire->circleBlend.mode, BlendSpec::kDodge);
}

TEST_F(FireDisplay, TheIntensityRisesAtOnceAndFallsByATenthPerPush) {
  // A push at full level sets the intensity just under 1, at 1 − 1e-6, and returns it.
  EXPECT_DOUBLE_EQ(fire->PushLevel(0.5, 1.0), 1.0 - 1e-6);
  const double peak = fire->intensity;
  // With no new level, each push multiplies the intensity by 0.9. After ten pushes that is about
  // 0.349 of the peak.
  for (int i = 0; i < 10; ++i) fire->PushLevel(0.5, 0.0);
  EXPECT_NEAR(fire->intensity, peak * std::pow(0.9, 10), 1e-12);
  EXPECT_NEAR(fire->intensity, 0.349, 0.001);
  fire->PushLevel(0.5, 5.0);
  EXPECT_NEAR(fire->intensity, 1.0, 1e-6) << "limited to 1";
  fire->PushLevel(0.5, kNaN);
  // A NaN level counts as 0, so the intensity drops from its capped value of about 1 to 0.9.
  EXPECT_NEAR(fire->intensity, 0.9, 1e-6) << "no level falls like 0";
}

TEST_F(FireDisplay, TheTrailWrapsAtTheStepCountEvenAfterItWasLowered) {
  // The index advances before each write and wraps at the step count of 99. Pushes 1..98 land on
  // places 1..98, and the 99th push wraps to place 0, which is why trail[0] holds 0.99.
  for (int i = 1; i <= 99; ++i) fire->PushLevel(i / 100.0, 1.0);
  EXPECT_EQ(fire->writeIndex, 0);
  EXPECT_EQ(fire->trail[0], 0.99);
  for (int i = 0; i < 50; ++i) fire->PushLevel(0.5, 1.0);
  ASSERT_EQ(fire->writeIndex, 50);
  // The write index is 50 at this point, beyond the new step count of 10. Drawing at this moment
  // must not read past the shortened gradient.
  fire->SetGradient({255, 255, 0, 0}, {255, 0, 0, 255}, 10);
  EXPECT_EQ(fire->steps, 10);
  EXPECT_TRUE(graphics->DrawAll());
  // The next push wraps to 0 because 51 is not below 10, and ten more pushes bring the index back
  // round to 0.
  fire->PushLevel(0.25, 1.0);
  EXPECT_EQ(fire->writeIndex, 0);
  EXPECT_EQ(fire->trail[0], 0.25);
  for (int i = 0; i < 10; ++i) fire->PushLevel(0.25, 1.0);
  EXPECT_EQ(fire->writeIndex, 0);
  // No steps at all: every push lands on the first place.
  fire->SetGradient({255, 255, 0, 0}, {255, 0, 0, 255}, 0);
  EXPECT_EQ(fire->gradient[0], (ArgbColour{0, 0, 0, 0}));
  fire->PushLevel(0.75, 1.0);
  EXPECT_EQ(fire->writeIndex, 0);
  EXPECT_TRUE(graphics->DrawAll());
}

TEST_F(FireDisplay, TheTrailIsDrawnOnlyWhileItGlows) {
  graphics->CreateDrawSurfaces();
  // Draw returns false while the intensity is zero, because nothing glows.
  EXPECT_FALSE(fire->Draw(*graphics)) << "no intensity";
  fire->PushLevel(0.5, 1.0);
  EXPECT_TRUE(fire->NeedsRedraw());
  graphics->Surface().Fill(0);
  EXPECT_TRUE(fire->Draw(*graphics));
  // The marker for level 0.5 is at x = 30 + 0.5 × 300 = 180.
  EXPECT_EQ(graphics->Surface().Row(25)[180], kit::PackArgb(255, 255, 255, 255)) << "the marker at 0.5";
  // The newest circle is centred on the marker column in the middle row, and its radius of 9
  // reaches x 172. Column 20 lies left of the trail and stays blank.
  EXPECT_NE(graphics->Surface().Row(40)[172], 0u) << "the newest circle";
  EXPECT_EQ(graphics->Surface().Row(40)[20], 0u);
  fire->SetHidden(true);
  EXPECT_FALSE(fire->Draw(*graphics));
}

TEST_F(FireDisplay, ASizeEntryInPercentIsLimitedTo10To100) {
  // The menu answer 3 picks "Change Size". The right-click opens the menu on a 1 × 1 rectangle at
  // the pointer.
  graphics->menuAnswer = 3;
  fire->HandleMousePress(100, 30, kRight);
  EXPECT_EQ(graphics->menuLabels,
            (std::vector<std::string>{"Change Start Color", "Change End Color", "Change Line Color", "Change Size"}));
  EXPECT_EQ(graphics->lastMenuRect, (PixelRect{100, 30, 101, 31}));
  ASSERT_TRUE(graphics->entryOpen);
  // The entry starts with the current size as a percentage. It is 50 × 20 at the press point and
  // is bound to no parameter.
  EXPECT_EQ(graphics->entryText, "45%");
  EXPECT_EQ(graphics->entryRect, (PixelRect{100, 30, 150, 50}));
  EXPECT_EQ(graphics->entryParam, nullptr);
  // 150% is limited to a fraction of 1.0.
  graphics->CommitEntry("150%");
  EXPECT_EQ(fire->SizeFraction(), 1.0);

  struct Case {
    const char* text;
    double size;
  };
  // Values under 10%, text that does not parse, NaN and empty text all give the 0.1 floor. A space
  // or a tab before the percent sign is accepted.
  const Case cases[] = {{"5", 0.1}, {"45 %", 0.45}, {"80\t%", 0.8}, {"abc", 0.1}, {"nan", 0.1}, {"", 0.1}};
  for (const Case& c : cases) {
    fire->AcceptEnteredText(c.text);
    EXPECT_NEAR(fire->SizeFraction(), c.size, 1e-12) << c.text;
  }
}

TEST_F(FireDisplay, TheMenuEditsTheGradientEndsAndTheMarkerColour) {
  const ArgbColour chosen{255, 10, 20, 30};
  graphics->answer = &chosen;
  graphics->menuAnswer = 0;  // "Change Start Color": the last gradient entry
  fire->HandleMousePress(50, 30, kRight);
  // The dialog is seeded with the current colour of the last gradient entry, and the first entry
  // keeps its default.
  EXPECT_EQ(graphics->asked.back(), (ArgbColour{200, 168, 120, 42}));
  EXPECT_EQ(fire->gradient[99], chosen);
  EXPECT_EQ(fire->gradient[0], (ArgbColour{0, 0, 0, 100}));
  graphics->menuAnswer = 1;  // "Change End Color": the first
  fire->HandleMousePress(50, 30, kRight);
  EXPECT_EQ(fire->gradient[0], chosen);
  EXPECT_EQ(fire->gradient[99], chosen);
  graphics->menuAnswer = 2;
  fire->HandleMousePress(50, 30, kRight);
  EXPECT_EQ(fire->lineColour, chosen);
  EXPECT_EQ(graphics->prompts, (std::vector<std::string>{"Change Start Color", "Change End Color", "Change Line Color"}));
  // A cancelled dialog, no choice or a left press change nothing.
  graphics->answer = nullptr;
  graphics->menuAnswer = 0;
  fire->HandleMousePress(50, 30, kRight);
  graphics->menuAnswer = -1;
  fire->HandleMousePress(50, 30, kRight);
  graphics->menuLabels.clear();
  graphics->menuAnswer = 2;
  fire->HandleMousePress(50, 30, MouseKeys{true});
  EXPECT_TRUE(graphics->menuLabels.empty());
  EXPECT_EQ(fire->gradient[99], chosen);
  EXPECT_EQ(fire->lineColour, chosen);
}

TEST_F(FireDisplay, AFreshSettingsBlockAndItsRoundTrip) {
  ByteBuffer chunk;
  ASSERT_TRUE(fire->SerializeSettings(chunk));
  // The first twelve bytes are the three colours of a fresh display, which are fixed.
  const std::vector<uint8_t> head{0xC8, 0xA8, 0x78, 0x2A, 0x00, 0x00, 0x00, 0x64, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(chunk.Size(), IVUFireDisplay::kSettingsSize);
  EXPECT_EQ(std::vector<uint8_t>(chunk.Data(), chunk.Data() + 12), head);
  double steps = 0.0, size = 0.0;
  // The step count sits at offset 12 and the size at offset 20, each as a raw double.
  std::memcpy(&steps, chunk.Data() + 12, 8);
  std::memcpy(&size, chunk.Data() + 20, 8);
  EXPECT_EQ(steps, 99.0);
  EXPECT_EQ(size, 0.45);

  // Changed settings travel behind other state and come back whole.
  fire->SetGradient({255, 255, 130, 0}, {100, 0, 0, 255}, 40);
  fire->lineColour = {125, 255, 25, 25};
  fire->AcceptEnteredText("80%");
  ByteBuffer state;
  // An 8-byte double written first puts the settings at offset 8. UnserializeSettings returns the
  // offset just past the 28-byte block.
  state.PutValue(-90125.0);
  fire->SerializeSettings(state);
  IVUFireDisplay copy(&plug, kRect);
  EXPECT_EQ(copy.UnserializeSettings(state, 8), 8 + 28);
  EXPECT_EQ(copy.steps, 40);
  for (int i = 0; i <= 40; ++i) EXPECT_EQ(copy.gradient[static_cast<size_t>(i)], fire->gradient[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(copy.lineColour, fire->lineColour);
  EXPECT_NEAR(copy.SizeFraction(), 0.8, 1e-12);
  // A taller display keeps the fraction.
  copy.SetBounds({0, 0, 300, 81});
  EXPECT_NEAR(copy.SizeFraction(), 0.8, 1e-12);
  EXPECT_EQ(copy.halfHeight, 40);
}

TEST_F(FireDisplay, AShortOrDamagedBlockNeverLeavesTheLimits) {
  ByteBuffer whole;
  fire->SerializeSettings(whole);
  ByteBuffer cut;
  // 27 bytes is one short of a whole block.
  cut.PutBytes(whole.Data(), 27);
  fire->SetGradient({255, 1, 2, 3}, {255, 4, 5, 6}, 7);
  const auto before = fire->gradient;
  const double radius = fire->radius;
  // A block that is too short, an offset that leaves fewer than 28 bytes, and a negative offset
  // each return -1. The gradient, steps, radius and line colour are left untouched.
  EXPECT_EQ(fire->UnserializeSettings(cut, 0), -1);
  EXPECT_EQ(fire->UnserializeSettings(whole, 1), -1);
  EXPECT_EQ(fire->UnserializeSettings(whole, -4), -1);
  EXPECT_EQ(fire->gradient, before);
  EXPECT_EQ(fire->steps, 7);
  EXPECT_EQ(fire->radius, radius);
  EXPECT_EQ(fire->lineColour, (ArgbColour{255, 255, 255, 255}));

  struct Case {
    double steps, size;
    int expectSteps;
    double expectSize;
  };
  // Steps are truncated and limited to 0..99, with NaN giving 0. The size is limited to 0.1..1,
  // and NaN or values under 0.1 give 0.1.
  const Case cases[] = {{kNaN, kNaN, 0, 0.1},  {1000.0, 5.0, 99, 1.0}, {-5.0, 0.0, 0, 0.1},
                        {12.9, 0.05, 12, 0.1}, {1e300, -1.0, 99, 0.1}, {50.0, 0.5, 50, 0.5}};
  for (const Case& c : cases) {
    const ByteBuffer block = Block({255, 9, 9, 9}, {255, 1, 1, 1}, {255, 2, 2, 2}, c.steps, c.size);
    EXPECT_EQ(fire->UnserializeSettings(block, 0), 28);
    EXPECT_EQ(fire->steps, c.expectSteps) << c.steps;
    EXPECT_NEAR(fire->SizeFraction(), c.expectSize, 1e-12) << c.size;
    // The first colour in the block lands on the gradient entry at the loaded step count. With
    // zero steps that entry is left zero instead.
    EXPECT_EQ(fire->gradient[static_cast<size_t>(c.expectSteps)], (c.expectSteps ? ArgbColour{255, 9, 9, 9} : ArgbColour{0, 0, 0, 0}));
  }
}

} // namespace
} // namespace displaytest
