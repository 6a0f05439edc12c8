// Braid.aaxplugin as the test host meets it: loaded, registered, described, made and unloaded.
#include <tuple>
#include <utility>

#include "tests/braidaax/BraidAaxFixture.h"

namespace {

using Kind = AAX_FieldRecord::Kind;

// Loads the built module and looks up the effect registered under the given identifier, so each
// test reads the descriptors the plug-in itself registered.
class BraidModule : public ::testing::Test {
protected:
  // Makes sure the test program's settings folder exists and APPDATA points at it.
  BraidModule() { braidaax::SettingsRoot(); }
  // A missing effect stops the test here, before any body dereferences it.
  void SetUp() override { ASSERT_NE(effect, nullptr); }
  LoadedAaxModule loaded{QUILL_BRAID_AAX_MODULE, "com.Quill-Audio.aax.Braid"};
  // These references are bound from loaded, so they must stay declared after it.
  aaxhost::Module& module = loaded.module;
  const AAX_CEffectDescriptor* effect = loaded.effect;
};

TEST_F(BraidModule, NamesMakerAndVersion) {
  EXPECT_EQ(module.SdkVersion(), AAX_SDK_VERSION);
  const AAX_CCollection& c = module.Collection();
  EXPECT_EQ(effect->names, (std::vector<std::string>{"Braid", "Q7Br"}));
  EXPECT_EQ(c.packageNames, effect->names);
  EXPECT_EQ(c.manufacturerNames, (std::vector<std::string>{"Quill-Audio", "Quill-Audio", "Qnlb"}));
  EXPECT_EQ(c.packageVersion, 0x10200u);
  EXPECT_EQ(effect->categories, std::vector<uint32_t>{0});
  EXPECT_NE(module.Factory("com.Quill-Audio.aax.Braid", AAX_eProcPtrID_Create_EffectParameters), nullptr);
  EXPECT_NE(module.Factory("com.Quill-Audio.aax.Braid", AAX_eProcPtrID_Create_EffectGUI), nullptr);
}

// "1-1" then "2-2": the fields, the transport node and the properties in their order.
TEST_F(BraidModule, MonoThenStereoComponent) {
  // One component's stem format, followed by its native and AudioSuite type ids.
  struct Row {
    int32_t stem, native, audioSuite;
  };
  // Mono comes first and stereo second, which is the order the components are registered in.
  const Row rows[] = {{0x1, MakeFourCC("EFN1"), MakeFourCC("EFA1")}, {0x10002, MakeFourCC("EFN2"), MakeFourCC("EFA2")}};
  ASSERT_EQ(effect->components.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const AAX_CComponentDescriptor& c = *effect->components[i];
    ASSERT_NE(c.processProperties, nullptr);
    // Pairs of property id and value; the vector comparison checks their order as well as their
    // values.
    const std::vector<std::pair<int32_t, int32_t>> properties = {
        {56, 4096}, {51, rows[i].stem}, {52, rows[i].stem}, {60, 1}, {11, 0x516E6C62},
        {12, 0x51374272}, {13, rows[i].native}, {14, rows[i].audioSuite}};
    EXPECT_EQ(c.processProperties->properties, properties);
    EXPECT_NE(c.process, nullptr);
    std::vector<std::tuple<Kind, int, int>> fields;
    // Reduces each field to its kind, its field index and its byte size, kept in registration
    // order.
    for (const AAX_FieldRecord& f : c.fields) fields.emplace_back(f.kind, f.field, f.bytes);
    const std::vector<std::tuple<Kind, int, int>> expected = {
        {Kind::PrivateData, 5, 4}, {Kind::PrivateData, 4, 4}, {Kind::MIDINode, 6, 0},    {Kind::AudioIn, 0, 0},
        {Kind::AudioOut, 1, 0},    {Kind::BufferLength, 2, 0}, {Kind::PrivateData, 8, 4}, {Kind::PrivateData, 7, 8}};
    EXPECT_EQ(fields, expected);
    // The third field is the MIDI node the host feeds with transport data.
    EXPECT_EQ(c.fields[2].nodeType, 3);
    EXPECT_EQ(c.fields[2].nodeName, "Transport");
    EXPECT_EQ(c.fields[2].channelMask, 0xffffu);
  }
}

// Made, initialised and released through the module alone; then it unloads.
TEST_F(BraidModule, InstanceAndEditorComeAndGo) {
  {
    aaxhost::Instance instance(*effect, *aaxhost::ComponentFor(*effect, 2));
    ASSERT_TRUE(instance.Create());
    // The extra parameter is Master Bypass, which sits ahead of the plug-in's own parameters.
    EXPECT_EQ(instance.Effect()->GetNumberOfParameters(), 1 + Braid::kParamCount);
    aaxhost::Editor editor(*effect, instance);
    ASSERT_TRUE(editor.Create());
    EXPECT_EQ(editor.Size().vert, 600.f);
    EXPECT_EQ(editor.Size().horz, 800.f);
    // While the instance and editor live, unloading is refused; the block's end destroys them
    // before the check below.
    EXPECT_NE(module.CanUnloadNow(), AAX_SUCCESS);
  }
  ExpectUnloads(module);
}

} // namespace
