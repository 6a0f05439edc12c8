/*
 * Builds plugs through TestPlug and a PlugSetup, then checks what the base class works out at
 * construction and what its calls do afterwards. Parameters live in one list: the declared ones
 * come first and the appended ones after them, and a parameter table sets up slots from an offset
 * across both. The base owns the graphics object bound to it and frees it on a new binding or on
 * destruction. An edit from the editor sets the parameter, reports to the host and records the
 * change, which TestPlug logs in reported, calls and changed.
 */
#include "TestPlug.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(IPlugBaseTest, BuiltLikeTheFirstProduct) {
  PlugSetup s;
  s.params = 500;
  s.presets = 20;
  s.latency = 4096;
  // The PlugSetup fields left alone here give the two channel pairs 1-1 and 2-2, version 1.2.0 and
  // the VST3 format checked below.
  TestPlug plug(s);

  EXPECT_EQ(plug.NParams(), 500);
  EXPECT_EQ(plug.DeclaredParamCount(), 500);
  EXPECT_NE(plug.ParameterAt(0), nullptr);
  EXPECT_NE(plug.ParameterAt(499), nullptr);
  EXPECT_EQ(plug.ParameterAt(500), nullptr);
  EXPECT_EQ(plug.ParameterAt(-1), nullptr);
  // A declared slot that no module has set up has no type yet.
  EXPECT_EQ(plug.ParameterAt(0)->Type(), kTypeNone);

  ASSERT_EQ(plug.NPresets(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_STREQ(plug.PresetAt(i)->name, "empty");
    // Each preset starts as an uninitialized placeholder named "empty".
    EXPECT_FALSE(plug.PresetAt(i)->initialized);
  }
  EXPECT_EQ(plug.PresetAt(20), nullptr);
  EXPECT_EQ(plug.GetCurrentPresetIndex(), 0);

  ASSERT_EQ(plug.NChannelIOPairs(), 2);
  EXPECT_EQ(plug.ChannelIOPairAt(0).inputs, 1);
  EXPECT_EQ(plug.ChannelIOPairAt(0).outputs, 1);
  EXPECT_EQ(plug.ChannelIOPairAt(1).inputs, 2);
  EXPECT_EQ(plug.ChannelIOPairAt(1).outputs, 2);
  // The channel counts are the largest input and output counts among the pairs.
  EXPECT_EQ(plug.NInChannels(), 2);
  EXPECT_EQ(plug.NOutChannels(), 2);

  // For v1.2.0 the plain number puts the major at 0x10000 and the minor at 0x100, giving 0x10200;
  // the decimal form uses 10000 and 100, giving 10200.
  EXPECT_EQ(plug.GetVersionNumber(false), 0x10200);
  EXPECT_EQ(plug.GetVersionNumber(true), 10200);
  char version[IPlugBase::kVersionTextSize];
  plug.FormatVersionText(version);
  EXPECT_STREQ(version, "v1.2.0");
  EXPECT_EQ(plug.GetUniqueId(), 0x51374272); // "Q7Br"
  EXPECT_EQ(plug.GetMakerId(), 0x516E6C62);  // "Qnlb"
  EXPECT_STREQ(plug.GetEffectName(), "TestEffect");
  EXPECT_STREQ(plug.GetMakerName(), "Quill-Audio");
  EXPECT_STREQ(IPlugBase::GetArchText(), "x64");

  EXPECT_EQ(plug.GetSampleRate(), 44100.0);
  // The latency asked for also sets the length of the latency delay, 4096.
  EXPECT_EQ(plug.GetLatency(), 4096);
  EXPECT_EQ(plug.GetTailSize(), 0);
  // -1 marks a host not yet identified, and SetHost replaces it.
  EXPECT_EQ(plug.GetHostId(), -1);
  EXPECT_EQ(plug.GetHostVersion(), 0);
  EXPECT_EQ(plug.GetPluginFormat(), kFormatVST3);
  EXPECT_EQ(plug.GetGraphics(), nullptr);
  ASSERT_NE(plug.GetLatencyDelay(), nullptr);
  EXPECT_EQ(plug.GetLatencyDelay()->Length(), 4096);

  // The product appends its own parameters behind the declared ones.
  for (int i = 0; i < 14; ++i) ASSERT_NE(plug.AppendParam(), nullptr);
  // Appended parameters raise NParams but not the declared count, and ExtraParamCount is the
  // difference, 514 - 500 = 14.
  EXPECT_EQ(plug.NParams(), 514);
  EXPECT_EQ(plug.ExtraParamCount(), 14);
  EXPECT_NE(plug.ParameterAt(513), nullptr);
  EXPECT_EQ(plug.DeclaredParamCount(), 500);
}

TEST(IPlugBaseTest, ChannelConfigurations) {
  struct Case {
    const char* text;
    int pairs, inputs, outputs;
  };
  // Pairs are written as in-out and separated by spaces. A lone number gives inputs with no
  // outputs, and extra or trailing spaces add no pair.
  const Case cases[] = {
      {"1-1 2-2", 2, 2, 2}, {"2-2", 1, 2, 2},  {nullptr, 0, 0, 0}, {"", 0, 0, 0},
      {"1-2", 1, 1, 2},     {"2", 1, 2, 0},    {"0-2 1-1", 2, 1, 2}, {"1-1  2-2 ", 2, 2, 2},
  };
  for (const Case& c : cases) {
    PlugSetup s;
    s.channels = c.text;
    TestPlug plug(s);
    SCOPED_TRACE(c.text ? c.text : "(none)");
    EXPECT_EQ(plug.NChannelIOPairs(), c.pairs);
    EXPECT_EQ(plug.NInChannels(), c.inputs);
    EXPECT_EQ(plug.NOutChannels(), c.outputs);
    // A latency delay exists only when there are inputs to delay.
    EXPECT_EQ(plug.GetLatencyDelay() != nullptr, c.inputs > 0);
  }

  TestPlug plug;
  struct Io {
    int in, out;
    bool legal;
  };
  // LegalIO takes -1 as any count on that side, but a fixed count must match a declared pair, and
  // there is no 1-2 pair and no pair with 3 inputs.
  for (const Io& io : {Io{1, 1, true}, Io{2, 2, true}, Io{1, 2, false}, Io{-1, 2, true}, Io{2, -1, true},
                       Io{-1, -1, true}, Io{3, -1, false}}) {
    EXPECT_EQ(plug.LegalIO(io.in, io.out), io.legal) << io.in << "-" << io.out;
  }
}

TEST(IPlugBaseTest, NamesAreCutToTheirFields) {
  const std::string longName(200, 'n');
  // The constructor copies at most 127 characters.
  class LongNamed : public IPlugBase {
  public:
    explicit LongNamed(const char* name)
        : IPlugBase({.effectName = name, .productName = name, .makerName = name, .format = kFormatAAX}) {}
    // A direct subclass of IPlugBase gives the host-facing calls empty bodies.
    void BeginParamEdit(int) override {}
    void ReportParamValue(int, double) override {}
    void EndParamEdit(int) override {}
    void ReportPresetChange() override {}
    int HostSamplePosition() override { return 0; }
    double HostTempo() override { return 0; }
    void HostTimeSignature(int*, int*) override {}
    void HostTransport(TransportInfo*) override {}
    void ResizeEditor(int, int) override {}
    bool SendMidiMessage(const MidiMessage&) override { return false; }
  };
  LongNamed plug(longName.c_str());
  EXPECT_EQ(std::strlen(plug.GetEffectName()), 127u);
  EXPECT_EQ(std::strlen(plug.GetProductName()), 127u);
  EXPECT_EQ(std::strlen(plug.GetMakerName()), 127u);
  EXPECT_EQ(plug.NParams(), 0);
  EXPECT_EQ(plug.GetPluginFormat(), kFormatAAX);
}

TEST(IPlugBaseTest, HostIdentification) {
  TestPlug plug;
  plug.SetHost("REAPER", 0x60000);
  EXPECT_EQ(plug.GetHostId(), 1);
  EXPECT_EQ(plug.GetHostVersion(), 0x60000);
  plug.SetHost("", 0);
  // An empty or null name gives id 0, not the -1 of a plug never told its host.
  EXPECT_EQ(plug.GetHostId(), 0);
  plug.SetHost(nullptr, 0);
  EXPECT_EQ(plug.GetHostId(), 0);
}

TEST(IPlugBaseTest, EditorSetReportsTheReceivedPositionAndIgnoresBadIndexes) {
  TestPlug plug;
  SetupThree(plug);
  // The int parameter 0..4 moves to 2, but the host hears the position it was given.
  plug.SetParameterFromGUI(1, 0.49);
  // Position 0.49 on 0..4 is 0.49 * 4 = 1.96, which rounds to 2.
  EXPECT_EQ(plug.ParameterAt(1)->Value(), 2.0);
  ASSERT_EQ(plug.reported.size(), 1u);
  EXPECT_EQ(plug.reported[0], 0.49);
  EXPECT_EQ(plug.calls, (std::vector<std::string>{"report:1"}));
  EXPECT_EQ(plug.changed, (std::vector<int>{1}));

  // Indexes 3 and -1 lie outside the three parameters, so neither one reports to the host or
  // records a change.
  plug.SetParameterFromGUI(3, 0.5);
  plug.SetParameterFromGUI(-1, 0.5);
  EXPECT_EQ(plug.calls.size(), 1u);
  EXPECT_EQ(plug.changed.size(), 1u);
}

TEST(IPlugBaseTest, GraphicsBindingPushesValuesAndIsOwned) {
  bool destroyed = false;
  {
    TestPlug plug;
    SetupThree(plug);
    // Binding null leaves no graphics bound.
    plug.BindGraphics(nullptr);
    EXPECT_EQ(plug.GetGraphics(), nullptr);

    auto* graphics = new FakeGraphics(&destroyed);
    plug.BindGraphics(graphics);
    EXPECT_EQ(plug.GetGraphics(), graphics);
    // Binding creates one surface and pushes each parameter's normalized position to the editor.
    EXPECT_EQ(graphics->surfaces, 1);
    ASSERT_EQ(graphics->applied.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(graphics->applied[i].param, i);
      EXPECT_TRUE(graphics->applied[i].normalized);
      EXPECT_DOUBLE_EQ(graphics->applied[i].value, plug.ParameterAt(i)->NormalizedValue());
    }
    graphics->applied.clear();
    // PushParamsToEditor sends plain values instead, marked as not normalized.
    plug.PushParamsToEditor();
    ASSERT_EQ(graphics->applied.size(), 3u);
    EXPECT_EQ(graphics->applied[0].value, 1.5);
    EXPECT_FALSE(graphics->applied[0].normalized);
    EXPECT_EQ(graphics->applied[1].value, 3.0);

    // Binding another object frees the one bound before.
    bool secondDestroyed = false;
    plug.BindGraphics(new FakeGraphics(&secondDestroyed));
    EXPECT_TRUE(destroyed);
    // Binding the object that is already bound must not free it.
    plug.BindGraphics(plug.GetGraphics()); // the same one again stays
    EXPECT_FALSE(secondDestroyed);
  }
}

TEST(IPlugBaseTest, DestructionFreesTheGraphics) {
  bool destroyed = false;
  {
    TestPlug plug;
    plug.BindGraphics(new FakeGraphics(&destroyed));
  }
  // The plug's destructor deleted the graphics object it owned.
  EXPECT_TRUE(destroyed);
}

TEST(IPlugBaseTest, GroupsAndBusNames) {
  TestPlug plug;
  EXPECT_EQ(plug.AddParamGroup("Input"), 0);
  EXPECT_EQ(plug.AddParamGroup("Output"), 1);
  // A name added before returns its first index, and null is refused with -1.
  EXPECT_EQ(plug.AddParamGroup("Input"), 0);
  EXPECT_EQ(plug.AddParamGroup(nullptr), -1);
  EXPECT_EQ(plug.ParamGroupCount(), 2);
  EXPECT_STREQ(plug.ParamGroupAt(1), "Output");
  // An index past the end gives an empty name rather than null.
  EXPECT_STREQ(plug.ParamGroupAt(2), "");

  EXPECT_TRUE(plug.AddInputBusName("Main Input"));
  EXPECT_TRUE(plug.AddOutputBusName("Output"));
  EXPECT_EQ(plug.NInputBusNames(), 1);
  EXPECT_STREQ(plug.InputBusName(0), "Main Input");
  EXPECT_STREQ(plug.OutputBusName(0), "Output");
  EXPECT_STREQ(plug.OutputBusName(1), "");

  plug.SetTailSize(300);
  EXPECT_EQ(plug.GetTailSize(), 300);
  plug.SetTailSize(-5);
  // A negative tail size clamps to 0.
  EXPECT_EQ(plug.GetTailSize(), 0);
}

// A module's table lands in its slots from an offset; a table that would run past the list is
// refused whole, so no module ends up half set up.
TEST(IPlugBaseTest, ParameterTablesSetUpSlotsFromAnOffset) {
  static constexpr ParamRow kModule[] = {
      {.name = "Drive", .defaultValue = 6, .min = 0, .max = 24, .step = 0.5, .label = "dB"},
      {.name = "Mode", .type = kTypeEnum, .defaultValue = 1, .max = 2},
  };
  PlugSetup s;
  s.params = 4;
  TestPlug plug(s);
  SetupThree(plug);
  // Rows land in consecutive slots from the offset, row 0 at slot 2 and row 1 at slot 3, while
  // slot 1 keeps the int parameter SetupThree gave it.
  ASSERT_TRUE(plug.SetupParams(kModule, 2));
  EXPECT_STREQ(plug.ParameterAt(1)->Name(), "Mode");
  EXPECT_EQ(plug.ParameterAt(1)->Type(), kTypeInt);
  EXPECT_STREQ(plug.ParameterAt(2)->Name(), "Drive");
  EXPECT_EQ(plug.ParameterAt(2)->Value(), 6.0);
  // The step of 0.5 needs one decimal.
  EXPECT_EQ(plug.ParameterAt(2)->Precision(), 1);
  EXPECT_EQ(plug.ParameterAt(3)->Type(), kTypeEnum);
  EXPECT_EQ(plug.ParameterAt(3)->Value(), 1.0);

  // Offset 3 would put row 1 at slot 4, past the four slots, and a negative offset is refused as
  // well; in both cases no slot changes.
  EXPECT_FALSE(plug.SetupParams(kModule, 3));
  EXPECT_FALSE(plug.SetupParams(kModule, -1));
  EXPECT_STREQ(plug.ParameterAt(0)->Name(), "Gain");
  EXPECT_STREQ(plug.ParameterAt(3)->Name(), "Mode");

  // Appended parameters take tables as the declared ones do.
  ASSERT_NE(plug.AppendParam(), nullptr);
  // With a fifth slot appended, offset 3 now fits.
  EXPECT_TRUE(plug.SetupParams(kModule, 3));
  EXPECT_STREQ(plug.ParameterAt(3)->Name(), "Drive");
  EXPECT_STREQ(plug.ParameterAt(4)->Name(), "Mode");
}

TEST(IPlugBaseTest, BaseHooks) {
  TestPlug plug;
  char text[8] = "x";
  // The base has no note names, so it returns false and empties the text.
  EXPECT_FALSE(plug.NameForMidiNote(60, text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(plug.RendersOffline());
  plug.StoreSampleRate(96000.0);
  EXPECT_EQ(plug.GetSampleRate(), 96000.0);
}

} // namespace
