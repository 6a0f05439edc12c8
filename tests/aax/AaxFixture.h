#pragma once
#include "tests/aax/AaxHostFixture.h"
#include "tests/aaxplugin/AaxTestPlugin.h"

using InProcessHost = InProcessEffect<AaxTestPlugin>;

#ifdef QUILL_TEST_AAX_MODULE
// The test module loaded, started and registered; effect stays null when any step failed.
struct LoadedTestModule : LoadedAaxModule {
  LoadedTestModule() : LoadedAaxModule(QUILL_TEST_AAX_MODULE, AaxProductEffect().effectId) {}
};
#endif
