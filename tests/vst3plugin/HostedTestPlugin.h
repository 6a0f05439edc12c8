#pragma once
#include <gtest/gtest.h>

#include "tests/vst3plugin/TestEditor.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

// Loads the built Test.vst3 as a host does: stereo, 48 kHz, blocks of 64, active; and asks it for
// its editor probe (released by the caller).
inline ::testing::AssertionResult OpenTestPlugin(const char* bundle, Vst3Module& module, PluginInstance& instance,
                                                 testeditor::IEditorProbe*& probe) {
  if (!module.Open(bundle)) return ::testing::AssertionFailure() << module.Error();
  const Vst3Module::ClassEntry* cls = module.FindClass(vst3::kVstAudioEffectClass);
  if (!cls) return ::testing::AssertionFailure() << "no audio effect class";
  if (!(instance.Create(*cls) && instance.SetChannels(2, 2) && instance.Setup(48000., 64, false) &&
        instance.Activate()))
    return ::testing::AssertionFailure() << instance.Error();
  probe = vst3::QueryInterface<testeditor::IEditorProbe>(instance.Component());
  if (!probe) return ::testing::AssertionFailure() << "no editor probe";
  return ::testing::AssertionSuccess();
}
