/*
 * Checks how the effect is described to the host. It covers what the loaded test module registers
 * (names, maker, version, components and their fields) and how channel counts map to stem formats.
 * It also covers that describing registers no effect when a descriptor or a property map cannot be
 * made, and that the module unloads only after its objects are released. The LoadedModule fixture
 * loads the module for each test and fails in SetUp when no effect was registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/aax/AaxFixture.h"

namespace {

using Kind = AAX_FieldRecord::Kind;

class LoadedModule : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_NE(effect, nullptr); }
  LoadedTestModule loaded;
  // module and effect are initialised from loaded, which is declared before them, so its
  // constructor has already run.
  aaxhost::Module& module = loaded.module;
  const AAX_CEffectDescriptor* effect = loaded.effect;
};

TEST(AaxModule, RefusesAModuleWithoutTheEntryPoints) {
  aaxhost::Module module;
  // A library that loads but lacks the entry points must be refused and left unloaded, and so must
  // a path that does not exist.
  EXPECT_FALSE(module.Load(QUILL_TEST_AAX_NO_EXPORTS));
  EXPECT_FALSE(module.Loaded());
  EXPECT_FALSE(module.Load("/nonexistent/Nothing.aaxplugin"));
}

TEST_F(LoadedModule, DescribesNamesMakerAndVersion) {
  EXPECT_EQ(module.SdkVersion(), AAX_SDK_VERSION);
  const AAX_CCollection& c = module.Collection();
  EXPECT_EQ(effect->names, (std::vector<std::string>{"QuillAaxTest", "Q7Ta"}));
  EXPECT_EQ(c.packageNames, effect->names);
  EXPECT_EQ(c.manufacturerNames, (std::vector<std::string>{"Quill-Audio", "Quill-Audio", "Qnlb"}));
  EXPECT_EQ(c.packageVersion, 0x10200u);
  EXPECT_EQ(effect->categories, std::vector<uint32_t>{0});
  EXPECT_NE(effect->ProcPtr(AAX_eProcPtrID_Create_EffectParameters), nullptr);
  EXPECT_NE(effect->ProcPtr(AAX_eProcPtrID_Create_EffectGUI), nullptr);
  // Factory looks effects up by full id. The known id returns the descriptor's ProcPtr(0), and an
  // unknown id returns null.
  EXPECT_EQ(module.Factory("com.Quill-Audio.aax.QuillAaxTest", 0), effect->ProcPtr(0));
  EXPECT_EQ(module.Factory("com.Quill-Audio.aax.Other", 0), nullptr);
}

// The channel text "1-1 x 2-2": the piece that is not a pair takes no row of type ids.
TEST_F(LoadedModule, OneComponentPerChannelPairInOrder) {
  struct Row {
    int32_t stem, native, audioSuite;
  };
  // One row per channel pair, mono then stereo, each with its own native and AudioSuite type ids.
  // The stem values 0x1 and 0x10002 are the formats for 1 and 2 channels in the stem test below.
  const Row rows[] = {{0x1, MakeFourCC("EFN1"), MakeFourCC("EFA1")},
                      {0x10002, MakeFourCC("EFN2"), MakeFourCC("EFA2")}};
  ASSERT_EQ(effect->components.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const AAX_CComponentDescriptor& c = *effect->components[i];
    ASSERT_NE(c.processProperties, nullptr);
    // The properties are compared as an ordered list of id and value pairs, so both order and
    // content must match.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {56, 4096}, {51, rows[i].stem}, {52, rows[i].stem}, {60, 1}, {11, MakeFourCC("Qnlb")},
        {12, MakeFourCC("Q7Ta")}, {13, rows[i].native}, {14, rows[i].audioSuite}};
    EXPECT_EQ(c.processProperties->properties, expected);
    EXPECT_NE(c.process, nullptr);

    // Each pair gives the kind and field index expected at that position of c.fields, so the order
    // in which fields were added is checked too.
    const std::vector<std::pair<Kind, int>> fields = {
        {Kind::PrivateData, 5}, {Kind::PrivateData, 4}, {Kind::MIDINode, 6},    {Kind::AudioIn, 0},
        {Kind::AudioOut, 1},    {Kind::BufferLength, 2}, {Kind::PrivateData, 8}, {Kind::PrivateData, 7}};
    ASSERT_EQ(c.fields.size(), fields.size());
    for (size_t f = 0; f < fields.size(); ++f) {
      EXPECT_EQ(c.fields[f].kind, fields[f].first) << f;
      EXPECT_EQ(c.fields[f].field, fields[f].second) << f;
      // Private data fields declare their byte size: field 7 takes 8 bytes, and the others take 4.
      if (c.fields[f].kind == Kind::PrivateData) {
        EXPECT_EQ(c.fields[f].bytes, c.fields[f].field == 7 ? 8 : 4);
      }
    }
    // The third field is the MIDI node, so its node type, name and channel mask are checked as
    // well.
    EXPECT_EQ(c.fields[2].nodeType, 3);
    EXPECT_EQ(c.fields[2].nodeName, "Transport");
    EXPECT_EQ(c.fields[2].channelMask, 0xffffu);
  }
}

TEST(AaxDescription, StemFormatOfEachChannelCount) {
  // Counts 1 to 8 map to distinct formats, while 0, 9 and -1 all give the same value.
  const uint32_t expected[] = {0xFF9C0000u, 0x1, 0x10002, 0x20003, 0x40004, 0x50005, 0x60006, 0x80007, 0xC0008, 0xFF9C0000u};
  for (int channels = 0; channels < 10; ++channels)
    EXPECT_EQ(static_cast<uint32_t>(ChannelCountToStemFormat(channels)), expected[channels]) << channels;
  EXPECT_EQ(static_cast<uint32_t>(ChannelCountToStemFormat(-1)), 0xFF9C0000u);
}

TEST(AaxDescription, NoDescriptorRegistersNothing) {
  AAX_CCollection collection;
  // With refuseDescriptors set, the collection hands out no descriptor, so DescribeEffect fails
  // before anything is registered, package names included.
  collection.refuseDescriptors = true;
  EXPECT_EQ(DescribeEffect(&collection, AaxProductEffect()), -20004);
  EXPECT_TRUE(collection.effects.empty());
  EXPECT_TRUE(collection.packageNames.empty());
}

// A failing call while describing keeps the effect out; the maker names and version still land.
TEST(AaxDescription, AFailedCallKeepsTheEffectOut) {
  AAX_CCollection collection;
  AaxEffectInfo info = AaxProductEffect();
  info.names = "Name\n\nHidden";  // an empty piece ends the list
  EXPECT_EQ(DescribeEffect(&collection, info), AAX_SUCCESS);
  EXPECT_EQ(collection.descriptors.front()->names, std::vector<std::string>{"Name"});

  // The collection subclass hands out descriptors whose components cannot make property maps,
  // which forces a failure partway through describing.
  struct NoPropertyMaps : AAX_CEffectDescriptor {
    struct Component : AAX_CComponentDescriptor {
      AAX_IPropertyMap* NewPropertyMap() override { return nullptr; }
    };
    AAX_IComponentDescriptor* NewComponentDescriptor() override {
      made.push_back(std::make_unique<Component>());
      return made.back().get();
    }
  };
  struct Collection : AAX_CCollection {
    AAX_IEffectDescriptor* NewDescriptor() override {
      descriptors.push_back(std::make_unique<NoPropertyMaps>());
      return descriptors.back().get();
    }
  } failing;
  EXPECT_NE(DescribeEffect(&failing, AaxProductEffect()), AAX_SUCCESS);
  EXPECT_TRUE(failing.effects.empty());
  EXPECT_EQ(failing.manufacturerNames.size(), 3u);
  EXPECT_EQ(failing.packageVersion, 0x10200u);
}

TEST_F(LoadedModule, UnloadsOnlyWhenEveryObjectIsReleased) {
  {
    aaxhost::Instance instance(*effect, *aaxhost::ComponentFor(*effect, 2));
    ASSERT_TRUE(instance.Create());
    aaxhost::Editor editor(*effect, instance);
    ASSERT_TRUE(editor.Create());
    // While an instance and its editor exist, the module must refuse to unload; the block ends
    // both before ExpectUnloads.
    EXPECT_NE(module.CanUnloadNow(), AAX_SUCCESS);
  }
  ExpectUnloads(module);
}

} // namespace
