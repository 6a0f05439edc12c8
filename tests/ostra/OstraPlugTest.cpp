// The plug-in object: a fresh instance, the default-module setting, and both deliverables as
// hosts see them.
#include "OstraFixture.h"

#include "bindings/aax/AaxDescription.h"
#include "framework/graphics/ITextControl.h"
#include "framework/plug/Utilities.h"
#include "sdk/aax/host/AaxTestHost.h"

#include <fstream>
#include <set>
#include <sstream>

namespace ostratest {
namespace {

// Parameters outside the module's range must be automatable unless listed as hostless; the
// module's own range is skipped, since its flags belong to the module.
TEST_F(OstraTest, FreshInstanceHasItsParametersAndLucidEq) {
  ASSERT_EQ(plug->NParams(), 109);
  // Layout (2) and Meter View (5) among them, together with the commands at 101–103, 107 and Redo
  // at 108.
  const std::set<int> hostless = {2, 5, 101, 102, 103, 107, 108};
  for (int i = 0; i < plug->NParams(); ++i) {
    if (i < Ostra::kModuleStart || i >= Ostra::kModuleEnd) {
      EXPECT_EQ(plug->ParameterAt(i)->CanAutomate(), !hostless.count(i)) << i;
    }
  }
  char text[PlugParam::kValueTextSize];
  const PlugParam& mix = *plug->ParameterAt(Ostra::kModuleMix);
  // Mix at its default prints as "100" with a "%" label.
  mix.FormatValueText(mix.Value(), false, text, true);
  EXPECT_STREQ(text, "100");
  EXPECT_STREQ(mix.Label(), "%");
  const struct {
    int index;
    const char* name;
    double value;
  } fixed[] = {{0, "In Gain", 0},         {1, "Out Gain", 0},         {2, "Layout", 2},
               {3, "History", 3},         {4, "dB Scale", -24},       {5, "Meter View", 0},
               {6, "Oversample Mode", 0}, {7, "Oversample Rate", 0},  {100, "Bypass", 0},
               {104, "Save to Clipboard", 0}, {106, "Set Default Module", 0}, {108, "Redo", 0}};
  // Each fixed parameter is checked by index for its name and its default value, which fixes the
  // order of the host-facing indices.
  for (const auto& f : fixed) {
    EXPECT_STREQ(plug->ParameterAt(f.index)->Name(), f.name);
    EXPECT_EQ(plug->ParameterAt(f.index)->Value(), f.value) << f.name;
  }
  EXPECT_STREQ(plug->Selector()->Label()->label.Get(), "Lucid EQ");
  // Module parameters start at index 9 and span 22 indices, end exclusive.
  EXPECT_EQ(plug->Module()->firstParam, 9);
  EXPECT_EQ(plug->Module()->endParam, 9 + 22);
  // The editor opens at 595×518, the size of layout 2, the default Layout value.
  EXPECT_EQ(plug->Editor()->Width(), 595);
  EXPECT_EQ(plug->Editor()->Height(), 518);
}

// Each case is a new process as far as the default module goes.
class DefaultModuleSetting : public ::testing::Test {
protected:
  // SettingsRoot runs before every case; the destructor writes the default module back and clears
  // the cached name, so each test begins like a new process.
  DefaultModuleSetting() { SettingsRoot(); }
  ~DefaultModuleSetting() override {
    WriteSetting("Lucid EQ");
    Ostra::ForgetDefaultModuleName();
  }
  // Writes the settings file in the XML form the plug-in reads, creating its folder first.
  static void WriteSetting(const char* name) {
    std::filesystem::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile()) << "<?xml version=\"1.0\"?>\n<Config>\n\t<default_mod>" << name
                                  << "</default_mod>\n</Config>\n";
  }
  static std::string FileText() {
    std::stringstream text;
    text << std::ifstream(SettingsFile()).rdbuf();
    return text.str();
  }
  // A new instance's module name; the instance goes again.
  static std::string StartModule() {
    // A whole instance is built and released through the VST3 component interface; only the name
    // of its starting module is kept.
    Ostra* plug = new Ostra;
    const std::string name = plug->Module()->Name();
    static_cast<vst3::IComponent*>(plug)->release();
    return name;
  }
};

TEST_F(DefaultModuleSetting, FirstInstanceReadsTheFileOnce) {
  const struct {
    const char* stored;  // nullptr: no file
    const char* made;
  } cases[] = {{nullptr, "Lucid EQ"}, {"Vexa", "Vexa"}, {"Down Sample", "Down Sample"}, {"vexa", "Lucid EQ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no file");
    Ostra::ForgetDefaultModuleName();
    std::filesystem::remove(SettingsFile());
    if (c.stored) WriteSetting(c.stored);
    EXPECT_EQ(StartModule(), c.made);
    // Afterward the file holds the stored name, kept even when unknown; with no file, one is
    // written holding the default.
    EXPECT_NE(FileText().find(std::string("<default_mod>") + (c.stored ? c.stored : "Lucid EQ") + "</default_mod>"),
              std::string::npos);
  }
}

TEST_F(DefaultModuleSetting, SetDefaultModuleWritesTheFileButNotThisProcess) {
  Ostra::ForgetDefaultModuleName();
  WriteSetting("Lucid EQ");
  Ostra* first = new Ostra;
  {
    ScopedLock paint(first->Editor()->Lock());
    first->Selector()->SetModuleByName("Vexa");
    // Set Default Module pressed from the editor as a button: 1 then back to 0.
    first->SetParameterFromGUI(Ostra::kSetDefaultModule, 1.0);
    first->SetParameterFromGUI(Ostra::kSetDefaultModule, 0.0);
  }
  EXPECT_NE(FileText().find("<default_mod>Vexa</default_mod>"), std::string::npos);
  // The name read by the process's first instance stays cached, so later instances still start
  // with the old default.
  EXPECT_EQ(StartModule(), "Lucid EQ") << "a second instance keeps the process's first default";
  static_cast<vst3::IComponent*>(first)->release();
  // Clearing the cached name makes the next instance read the file again, as in a new process.
  Ostra::ForgetDefaultModuleName();
  EXPECT_EQ(StartModule(), "Vexa") << "the next process starts with it";
}

// Host values for the three command parameters are ignored, both when set and when preset
// activation re-applies them, so neither the clipboard nor the settings file changes.
TEST_F(OstraTest, HostValuesOfTheSettingsCommandsDoNothing) {
  CopyTextToClipboard("untouched");
  const std::string file = [] {
    std::stringstream text;
    text << std::ifstream(SettingsFile()).rdbuf();
    return text.str();
  }();
  // Each command is set to 1 from the host side only; from the editor the same value would act.
  for (int index : {Ostra::kSaveClipboard, Ostra::kLoadClipboard, Ostra::kSetDefaultModule}) HostSet(index, 1.0);
  plug->OnPresetActivated();
  EXPECT_EQ(ReadClipboardText(), "untouched");
  std::stringstream now;
  now << std::ifstream(SettingsFile()).rdbuf();
  EXPECT_EQ(now.str(), file);
}

TEST(OstraAax, ModuleDescribesOstraAndOpensItsView) {
  SettingsRoot();
  aaxhost::Module module;
  ASSERT_TRUE(module.Load(QUILL_OSTRA_AAX_MODULE));
  ASSERT_EQ(module.Startup(), AAX_SUCCESS);
  ASSERT_EQ(module.Register(), AAX_SUCCESS);
  const AAX_CEffectDescriptor* effect = module.Collection().Effect("com.Quill-Audio.aax.Ostra");
  ASSERT_NE(effect, nullptr);
  // The effect lists two names for hosts, in this order.
  EXPECT_EQ(effect->names, (std::vector<std::string>{"Braid-Uno", "Ostra"}));
  EXPECT_EQ(effect->components.size(), 2u);
  {
    aaxhost::Instance instance(*effect, *aaxhost::ComponentFor(*effect, 2));
    ASSERT_TRUE(instance.Create());
    AAX_CTypeID chunk = 0;
    EXPECT_EQ(instance.Effect()->GetChunkIDFromIndex(0, &chunk), AAX_SUCCESS);
    EXPECT_EQ(chunk, 0x51374F73u);
    aaxhost::Editor editor(*effect, instance);
    ASSERT_TRUE(editor.Create());
    // The editor opens at the layout-2 size, vertical 518 and horizontal 595.
    EXPECT_EQ(editor.Size().vert, 518);
    EXPECT_EQ(editor.Size().horz, 595);
    // A state saved through the host reads back.
    const std::vector<uint8_t> saved = instance.SaveChunk();
    // A saved chunk must be non-empty and restore with success.
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(instance.RestoreChunk(saved), AAX_SUCCESS);
  }
  EXPECT_EQ(module.Shutdown(), AAX_SUCCESS);
}

// The host compares a chunk it just took with the instance that gave it: equal for every module
// kind, whatever the state's length modulo 8; a changed value is not.
TEST_F(OstraTest, AaxCompareFindsEveryModulesOwnChunkEqual) {
  aaxhost::Module module;
  ASSERT_TRUE(module.Load(QUILL_OSTRA_AAX_MODULE));
  ASSERT_EQ(module.Startup(), AAX_SUCCESS);
  ASSERT_EQ(module.Register(), AAX_SUCCESS);
  const AAX_CEffectDescriptor* effect = module.Collection().Effect("com.Quill-Audio.aax.Ostra");
  ASSERT_NE(effect, nullptr);
  {
    aaxhost::Instance instance(*effect, *aaxhost::ComponentFor(*effect, 2));
    ASSERT_TRUE(instance.Create());
    // The list begins with one name, then adds each menu entry, keeping the text after "->" as the
    // module name.
    std::vector<std::string> names{"Down Sample"};
    for (size_t i = 0; i < kOstraMenuModules.size(); ++i) {
      const std::string text = Quill_OstraSelector::MenuText(static_cast<int>(i));
      names.push_back(text.substr(text.find("->") + 2));
    }
    std::set<size_t> remainders;
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      Swap(name.c_str());
      const std::vector<uint8_t> state = State();
      // State lengths modulo 8 are gathered so the test proves it covered several paddings against
      // the host's 8-byte compare.
      remainders.insert(state.size() % 8);
      // A freshly saved chunk supplies the header; the header is kept, the instance's own state
      // appended and fSize set to its length, giving the record the host would build.
      std::vector<uint8_t> record = instance.SaveChunk();
      ASSERT_GE(record.size(), size_t{AAX_CHUNK_HEADER_SIZE});
      record.resize(AAX_CHUNK_HEADER_SIZE);
      record.insert(record.end(), state.begin(), state.end());
      reinterpret_cast<AAX_SPlugInChunk*>(record.data())->fSize = static_cast<int32_t>(state.size());
      ASSERT_EQ(instance.RestoreChunk(record), AAX_SUCCESS);
      const std::vector<uint8_t> own = instance.SaveChunk();
      // Restoring and saving again must reproduce the record byte for byte.
      EXPECT_EQ(own, record);
      EXPECT_TRUE(instance.CompareChunk(own));
      // AAX parameter ids are the 1-based index as text, so Out Gain is kOutGain + 1; after the
      // change the same chunk must compare unequal.
      ASSERT_EQ(instance.Automate(std::to_string(Ostra::kOutGain + 1).c_str(), 0.9), AAX_SUCCESS);
      EXPECT_FALSE(instance.CompareChunk(own));
    }
    EXPECT_GT(remainders.size(), 1u) << "lengths should cover several remainders modulo 8";
  }
  EXPECT_EQ(module.Shutdown(), AAX_SUCCESS);
}

} // namespace
} // namespace ostratest
