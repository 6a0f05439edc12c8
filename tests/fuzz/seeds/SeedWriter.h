#pragma once
// What the seed writers share: a product instance made as the fuzz targets make theirs, values
// set as a host's automation sets them, and every form a saved state takes on its way out (the
// state chunk, the AAX chunk data, the VST3 streams, a program file), each written into the
// seed folder of the target that reads it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "framework/plug/ByteBuffer.h"
#include "sdk/vst3/MemoryStream.h"

namespace seeds {

namespace fs = std::filesystem;

enum class Setting { Default, Min, Max };
inline const char* SettingName(Setting s) { return s == Setting::Min ? "min" : s == Setting::Max ? "max" : "default"; }

// A file name from a module or chain name: lower case, words joined by '-'.
inline std::string Slug(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (!s.empty() && s.back() != '-') s += '-';
  }
  while (!s.empty() && s.back() == '-') s.pop_back();
  return s;
}

class Folder {
public:
  explicit Folder(fs::path root) : root_(std::move(root)) {}
  void Write(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(root_ / target);
    std::ofstream(root_ / target / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ++written_;
  }
  fs::path Scratch() const { return root_ / ".scratch.fxp"; }
  int Written() const { return written_; }

private:
  fs::path root_;
  int written_ = 0;
};

// The settings folder of the run, so the builder's own settings are neither read nor written.
inline void UseScratchSettings() {
  static std::string folder = [] {
    std::string pattern = (fs::temp_directory_path() / "quill-seeds-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::perror("mkdtemp");
    return pattern;
  }();
  setenv("APPDATA", folder.c_str(), 1);
}

// Sets a parameter as a host's automation outside a block does: value, then the handler.
template <class Plug>
void Set(Plug& plug, int index, double value) {
  ScopedLock lock(plug.PlugLock());
  plug.ParameterAt(index)->Set(value);
  plug.HandleParamChange(index);
}

// Parameters [first, end) at their defaults, minima or maxima.
template <class Plug>
void SetRange(Plug& plug, int first, int end, Setting s) {
  for (int i = first; i < end; ++i) {
    const PlugParam& p = *plug.ParameterAt(i);
    Set(plug, i, s == Setting::Min ? p.Min() : s == Setting::Max ? p.Max() : p.Default());
  }
}

template <class Part>
std::vector<uint8_t> StreamOf(Part* part) {
  auto* s = new vst3::MemoryStream;
  part->getState(s);
  std::vector<uint8_t> bytes = s->Bytes();
  s->release();
  return bytes;
}

// Which forms a state is written in: the state chunk alone (its target looks at every module
// kind), or also through the bindings (whose targets need fewer, as each input costs a load),
// there with the controller's readers too.
enum class Forms { State, Bindings, BindingsAndController };

// The plug's state, named `name`, into the `product`'s targets: <product>_state, and with the
// bindings <product>_aax_chunk, <product>_vst3_state (first byte 0: the component reads it; 1 for
// the controller's copy and 2 with the controller's own state) and <product>_program_file.
template <class Plug>
void WriteForms(Plug& plug, Folder& folder, const std::string& product, const std::string& name, Forms forms) {
  ByteBuffer state;
  plug.SaveState(state);
  const std::vector<uint8_t> bytes(state.Data(), state.Data() + state.Size());
  folder.Write(product + "_state", name + ".bin", bytes);
  if (forms == Forms::State) return;
  folder.Write(product + "_aax_chunk", name, bytes);
  std::vector<uint8_t> component{0};
  const std::vector<uint8_t> processor = StreamOf(static_cast<vst3::IComponent*>(&plug));
  component.insert(component.end(), processor.begin(), processor.end());
  folder.Write(product + "_vst3_state", name, component);
  if (forms == Forms::BindingsAndController) {
    component[0] = 1;
    folder.Write(product + "_vst3_state", name + "-controller-copy", component);
    std::vector<uint8_t> controller{2};
    const std::vector<uint8_t> own = StreamOf(static_cast<vst3::IEditController*>(&plug));
    controller.insert(controller.end(), own.begin(), own.end());
    folder.Write(product + "_vst3_state", name + "-controller", controller);
  }
  if (plug.SaveFxpFile(folder.Scratch().c_str())) {
    std::ifstream in(folder.Scratch(), std::ios::binary);
    folder.Write(product + "_program_file", name + ".fxp",
                 {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
  fs::remove(folder.Scratch());
}

} // namespace seeds
