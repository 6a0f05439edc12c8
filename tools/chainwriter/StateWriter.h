#pragma once
// Writes a demo state file for one product: builds an instance as a host holds it (stereo,
// 48 kHz, in a scratch per-user folder so the builder's own settings are neither read nor
// written), lets the caller set it up through the product's own classes, and saves processor
// and controller state as quill-host reads them.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/MemoryStream.h"
#include "tools/host/PluginInstance.h"

namespace statewriter {

// The processor's or the controller's state, as a host asks for it.
template <class Part>
std::vector<uint8_t> Written(Part* part) {
  auto* s = new vst3::MemoryStream;
  part->getState(s);
  std::vector<uint8_t> bytes = s->Bytes();
  s->release();
  return bytes;
}

// Runs the tool: 0 when the set-up held and the file was written, 1 otherwise, 2 on bad usage.
template <class Plug, class SetUp>
int Run(int argc, char** argv, const char* tool, SetUp setUp) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.state\n", tool);
    return 2;
  }
  const std::string pattern = std::filesystem::temp_directory_path() / (std::string(tool) + "-XXXXXX");
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back('\0');
  if (!mkdtemp(folder.data())) return 1;
  setenv("APPDATA", folder.data(), 1);

  bool ok = false;
  {
    auto* plug = new Plug;
    auto* host = new vst3::HostApplication(tool);
    plug->initialize(static_cast<vst3::IHostApplication*>(host));
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, 48000.0};
    plug->setupProcessing(setup);
    plug->setActive(true);
    if (setUp(*plug)) {
      const std::vector<uint8_t> processor = Written(static_cast<vst3::IComponent*>(plug));
      const std::vector<uint8_t> controller = Written(static_cast<vst3::IEditController*>(plug));
      ok = !processor.empty() && WriteStateFile(argv[1], processor, controller);
    }
    plug->setActive(false);
    plug->terminate();
    static_cast<vst3::IComponent*>(plug)->release();
    host->release();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder.data(), ignored);
  if (!ok) std::fprintf(stderr, "%s: could not set up the instance or write %s\n", tool, argv[1]);
  return ok ? 0 : 1;
}

// Sets a parameter as a host's automation outside a block does: value, then the handler.
template <class Plug>
void Set(Plug& plug, int index, double value) {
  ScopedLock lock(plug.PlugLock());
  plug.ParameterAt(index)->Set(value);
  plug.HandleParamChange(index);
}

}  // namespace statewriter
