/*
 * Hosts LV2 plug-ins through one process-wide URID table and one lilv world, both built on first
 * use. Load finds the plug-in, fills the option list, instantiates it with the feature list and
 * connects a buffer to every port. Set writes into a control buffer that is already connected,
 * Activate starts the instance once, and Run connects the caller's audio buffers before each
 * block. Impl holds the instance together with every buffer and feature it points at, so it must
 * outlive the instance.
 */
#include "Lv2Host.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// URIDs for the whole process; plug-ins map at instantiation, rarely while running.
struct UridTable {
  // A URI's id is its position in uris plus one, so ids start at 1, since LV2 reserves 0.
  std::unordered_map<std::string, LV2_URID> ids;
  std::vector<std::string> uris;

  LV2_URID Map(const char* uri) {
    // try_emplace inserts only unseen URIs: the first URI gets 1, a second distinct one gets 2,
    // and mapping the first again returns 1.
    auto [it, added] = ids.try_emplace(uri, static_cast<LV2_URID>(uris.size() + 1));
    if (added) uris.emplace_back(uri);
    return it->second;
  }
  // An id of 0, or one never handed out, gives null.
  const char* Unmap(LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }
};

UridTable& Urids() {
  static UridTable table;
  return table;
}

// The handle is ignored because the table is global; the map and unmap structs pass a null handle.
LV2_URID MapUri(LV2_URID_Map_Handle, const char* uri) { return Urids().Map(uri); }
const char* UnmapUri(LV2_URID_Unmap_Handle, LV2_URID id) { return Urids().Unmap(id); }

// Bundles are read once: the first load pays for it, outside any timing.
LilvWorld* World() {
  static LilvWorld* world = [] {
    LilvWorld* w = lilv_world_new();
    lilv_world_load_all(w);
    return w;
  }();
  return world;
}

struct Node {
  LilvNode* node;
  explicit Node(const char* uri) : node(lilv_new_uri(World(), uri)) {}
  ~Node() { lilv_node_free(node); }
};

// Bytes per atom buffer; the buffers are stored as uint64_t words for 8-byte alignment, 16384 / 8
// = 2048 words.
constexpr size_t kAtomCapacity = 16384;

}  // namespace

struct Lv2Plugin::Impl {
  const LilvPlugin* plugin = nullptr;
  LilvInstance* instance = nullptr;
  bool active = false;
  int maxBlock = 0;
  float rate = 0.0f;
  // Sized to the port count so that a port's index is its slot; ports keep pointers into it, so it
  // must not be resized after connecting.
  std::vector<float> controls;  // one value per port; only control ports are connected to theirs
  std::vector<std::vector<float>> scratch;         // cv and unknown ports
  std::vector<std::vector<uint64_t>> atomInputs;   // empty sequences
  std::vector<std::vector<uint64_t>> atomOutputs;  // reset to their capacity before each run
  // The port indices of the first two audio inputs and outputs, which Run connects on each block.
  uint32_t audioIn[2] = {0, 0}, audioOut[2] = {0, 0};
  LV2_URID chunk = Urids().Map(LV2_ATOM__Chunk);

  LV2_URID_Map map{nullptr, MapUri};
  LV2_URID_Unmap unmap{nullptr, UnmapUri};
  // Four options and a zeroed entry that ends the list.
  LV2_Options_Option options[5]{};
  LV2_Feature mapFeature{LV2_URID__map, &map}, unmapFeature{LV2_URID__unmap, &unmap},
      optionsFeature{LV2_OPTIONS__options, options}, bounded{LV2_BUF_SIZE__boundedBlockLength, nullptr};
  // The null entry ends the list passed to instantiate.
  const LV2_Feature* features[5] = {&mapFeature, &unmapFeature, &optionsFeature, &bounded, nullptr};

  // Deactivate is called only after Activate, keeping LV2's activate and deactivate pairing.
  ~Impl() {
    if (!instance) return;
    if (active) lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
  }

  // The options point at maxBlock and rate, so Load sets both before calling this and before
  // instantiating; the minimum, maximum and nominal block lengths all report maxBlock.
  void SetOptions() {
    const LV2_URID intType = Urids().Map(LV2_ATOM__Int), floatType = Urids().Map(LV2_ATOM__Float);
    options[0] = {LV2_OPTIONS_INSTANCE, 0, Urids().Map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType, &maxBlock};
    options[1] = {LV2_OPTIONS_INSTANCE, 0, Urids().Map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType, &maxBlock};
    options[2] = {LV2_OPTIONS_INSTANCE, 0, Urids().Map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intType,
                  &maxBlock};
    options[3] = {LV2_OPTIONS_INSTANCE, 0, Urids().Map(LV2_PARAMETERS__sampleRate), sizeof(float), floatType, &rate};
    options[4] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
  }

  // Every port gets a buffer: audio ports by order, controls at their defaults.
  bool ConnectPorts(std::string& error) {
    Node audio(LILV_URI_AUDIO_PORT), control(LILV_URI_CONTROL_PORT), input(LILV_URI_INPUT_PORT),
        atom(LV2_ATOM__AtomPort);
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    controls.assign(count, 0.0f);
    int ins = 0, outs = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
      // Found once and used for both audio and atom ports.
      const bool isInput = lilv_port_is_a(plugin, port, input.node);
      if (lilv_port_is_a(plugin, port, audio.node)) {
        int& n = isInput ? ins : outs;
        // Ports past the second are still counted, so the check below sees the real count; a
        // plug-in with two inputs and three outputs fails it.
        if (n < 2) (isInput ? audioIn : audioOut)[n] = i;
        ++n;
      } else if (lilv_port_is_a(plugin, port, control.node)) {
        LilvNode* def = nullptr;
        lilv_port_get_range(plugin, port, &def, nullptr, nullptr);
        // With no default the control stays at 0.
        if (def) controls[i] = lilv_node_as_float(def);
        lilv_node_free(def);
        lilv_instance_connect_port(instance, i, &controls[i]);
      } else if (lilv_port_is_a(plugin, port, atom.node)) {
        // Moving the inner vectors when the outer one grows keeps their heap buffers, so pointers
        // already connected stay valid; the same holds for scratch.
        auto& buffer = (isInput ? atomInputs : atomOutputs).emplace_back(kAtomCapacity / sizeof(uint64_t));
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
        // The header's size covers only the sequence body, which declares an empty sequence with
        // no events.
        sequence->atom = {sizeof(LV2_Atom_Sequence_Body), Urids().Map(LV2_ATOM__Sequence)};
        lilv_instance_connect_port(instance, i, buffer.data());
      } else {
        // Each such port gets maxBlock floats.
        lilv_instance_connect_port(instance, i, scratch.emplace_back(maxBlock).data());
      }
    }
    if (ins == 2 && outs == 2) return true;
    error = "not a stereo effect";
    return false;
  }
};

Lv2Plugin::Lv2Plugin(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Lv2Plugin::~Lv2Plugin() = default;

std::unique_ptr<Lv2Plugin> Lv2Plugin::Load(const std::string& uri, double rate, int maxBlock, std::string& error) {
  Node name(uri.c_str());
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(World()), name.node);
  if (!plugin) {
    error = uri + " is not installed";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->plugin = plugin;
  impl->maxBlock = maxBlock;
  impl->rate = static_cast<float>(rate);
  impl->SetOptions();
  impl->instance = lilv_plugin_instantiate(plugin, rate, impl->features);
  if (!impl->instance) {
    error = uri + " would not instantiate";
    return nullptr;
  }
  // On failure impl is destroyed, which frees the instance; it was never activated, so it is not
  // deactivated.
  if (!impl->ConnectPorts(error)) return nullptr;
  return std::unique_ptr<Lv2Plugin>(new Lv2Plugin(std::move(impl)));
}

// Only the slot changes; the plug-in reads the new value on its next run.
bool Lv2Plugin::Set(const char* symbol, float value) {
  LilvNode* s = lilv_new_string(World(), symbol);
  const LilvPort* port = lilv_plugin_get_port_by_symbol(impl_->plugin, s);
  lilv_node_free(s);
  if (!port) return false;
  impl_->controls[lilv_port_get_index(impl_->plugin, port)] = value;
  return true;
}

void Lv2Plugin::Activate() {
  // Repeated calls do nothing.
  if (impl_->active) return;
  lilv_instance_activate(impl_->instance);
  impl_->active = true;
}

void Lv2Plugin::Run(const float* inL, const float* inR, float* outL, float* outR, int frames) {
  LilvInstance* instance = impl_->instance;
  // Audio buffers are connected again on each block because the caller passes different pointers
  // each time; const_cast is needed because connecting takes a non-const pointer.
  lilv_instance_connect_port(instance, impl_->audioIn[0], const_cast<float*>(inL));
  lilv_instance_connect_port(instance, impl_->audioIn[1], const_cast<float*>(inR));
  lilv_instance_connect_port(instance, impl_->audioOut[0], outL);
  lilv_instance_connect_port(instance, impl_->audioOut[1], outR);
  for (auto& buffer : impl_->atomOutputs) {
    auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
    // Each output atom is reset to announce its free space: 16384 − 8 = 16376 bytes, typed Chunk
    // as LV2 expects of output atom buffers.
    atom->size = kAtomCapacity - sizeof(LV2_Atom);
    atom->type = impl_->chunk;
  }
  lilv_instance_run(instance, static_cast<uint32_t>(frames));
}
