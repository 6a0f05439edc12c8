// quill-host: loads a VST3 bundle through its exports, as a host does, and runs audio through it.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "sdk/vst3/String16.h"
#include "tools/host/AudioFile.h"
#include "tools/host/EditorCapture.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/ShowEditor.h"
#include "tools/host/Vst3Module.h"

#ifndef QUILL_DEFAULT_PLUGIN
// An empty default leaves Parse requiring --plugin, a --list bundle or QUILL_PLUGIN.
#define QUILL_DEFAULT_PLUGIN ""
#endif

using namespace vst3;

namespace {

constexpr const char* kUsage =
    "usage: quill-host [options] IN.wav OUT.wav\n"
    "       quill-host [options] --signal OUT.wav\n"
    "       quill-host [options] --editor PNG\n"
    "       quill-host [options] --show [IN.wav]\n"
    "       quill-host --list [BUNDLE]\n"
    "options:\n"
    "  --plugin BUNDLE     the .vst3 bundle to load (default: $QUILL_PLUGIN, else the build's own)\n"
    "  --signal            process the built-in test signal instead of a file\n"
    "  --rate HZ           sample rate of the built-in signal (48000)\n"
    "  --mono              the built-in signal in mono\n"
    "  --block N           largest block size (512)\n"
    "  --double            process 64-bit samples instead of 32-bit\n"
    "  --set ID=VALUE      set a parameter (id as a number or four characters) to a normalized value\n"
    "  --load-state FILE   restore the plug-in's state from FILE before processing\n"
    "  --save-state FILE   save the plug-in's state to FILE after processing\n"
    "  --allow-truncated   process what a cut input file holds instead of failing\n"
    "  --params            print the parameter list with the values after the --set values\n"
    "  --editor PNG        open the editor, apply the --set values and draw it into a PNG file\n"
    "  --show              open the editor in a window on the X display and play the built-in signal\n"
    "                      (or IN.wav) through the plug-in in a loop until the window is closed\n"
    "  --quiet             no progress bar\n"
    "A render is the same every time: the plug-in runs in offline mode, and its noise is seeded\n"
    "from $QUILL_RANDOM_SEED (1 when it is not set).\n";

// Filled by Parse; sets keeps the --set pairs in command-line order, duplicates included, and Run
// queues them in that order.
struct Options {
  std::string plugin, in, out, loadState, saveState, editorPng;
  bool list = false, signal = false, mono = false, use64 = false, params = false, quiet = false, show = false;
  bool allowTruncated = false;
  double rate = 48000.;
  int block = 512;
  std::vector<std::pair<ParamID, double>> sets;
};

// Run-time failures give exit status 1; main returns 2 for usage errors.
int Fail(const std::string& message) {
  std::fprintf(stderr, "quill-host: %s\n", message.c_str());
  return 1;
}

// A number id (decimal, 0x hex or 0 octal) that fits 32 bits, or four characters.
bool ParseId(const std::string& text, ParamID& id) {
  // Four characters whose first is not a digit are packed big-endian, so "gain" becomes
  // 0x6761696E; "1234" goes on to the number path instead.
  if (text.size() == 4 && !std::isdigit(static_cast<unsigned char>(text[0]))) {
    id = 0;
    for (char c : text) id = (id << 8) | static_cast<unsigned char>(c);
    return true;
  }
  // Demanding a leading digit rejects signs and leading spaces that strtoull would otherwise
  // accept.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  // The range check rejects values such as 4294967296 that fit an unsigned long long but not 32
  // bits; *end rejects trailing text such as "12x".
  if (*end || errno == ERANGE || v > std::numeric_limits<ParamID>::max()) return false;
  id = static_cast<ParamID>(v);
  return true;
}

// The whole text as a finite number: nothing before or after it, no empty text.
bool ParseNumber(const std::string& text, double& x) {
  // strtod would skip leading whitespace, so it is refused here; trailing text fails through *end,
  // and isfinite rejects "inf" and "nan".
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  x = std::strtod(text.c_str(), &end);
  return !*end && std::isfinite(x);
}

// Returns an error message, or the empty text.
std::string Parse(int argc, char** argv, Options& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Consumes the next argument and advances i, so an option's value is never read as an option;
    // false when the option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--list") o.list = true;
    else if (a == "--signal") o.signal = true;
    else if (a == "--mono") o.mono = true;
    else if (a == "--double") o.use64 = true;
    else if (a == "--params") o.params = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--show") o.show = true;
    else if (a == "--allow-truncated") o.allowTruncated = true;
    else if (a == "--plugin") { if (!value(o.plugin)) return "--plugin needs a bundle"; }
    else if (a == "--load-state") { if (!value(o.loadState)) return "--load-state needs a file"; }
    else if (a == "--save-state") { if (!value(o.saveState)) return "--save-state needs a file"; }
    else if (a == "--editor") { if (!value(o.editorPng)) return "--editor needs a file"; }
    else if (a == "--rate") {
      if (!value(v) || !ParseNumber(v, o.rate) || !(o.rate >= 8000. && o.rate <= 768000.))
        return "--rate needs 8000 to 768000";
    } else if (a == "--block") {
      double n = 0.;
      // strtod accepts "512.0" and "1e3"; the floor comparison rejects fractions such as 512.5.
      if (!value(v) || !ParseNumber(v, n) || !(n >= 1. && n <= 65536.) || n != std::floor(n))
        return "--block needs 1 to 65536";
      o.block = static_cast<int>(n);
    } else if (a == "--set") {
      size_t eq;
      ParamID id = 0;
      // The id is everything before the first '=' and the value everything after it, so "gain=0.5"
      // gives id "gain" and 0.5.
      if (!value(v) || (eq = v.find('=')) == std::string::npos || !ParseId(v.substr(0, eq), id))
        return "--set needs ID=VALUE (an id of 32 bits or four characters)";
      double x = 0.;
      if (!ParseNumber(v.substr(eq + 1), x) || !(x >= 0. && x <= 1.))
        return "--set needs a normalized value from 0 to 1";
      o.sets.emplace_back(id, x);
    } else if (a == "-h" || a == "--help") return "help";
    else if (a.size() > 1 && a[0] == '-' && a != "-") return "unknown option " + a;
    else positional.push_back(a);
  }
  // The modes are decided in this order: show, list, signal, then input and output files; --show
  // without a file turns the built-in signal on.
  if (o.show) {
    if (positional.size() > 1 || (o.signal && !positional.empty()) || !o.editorPng.empty())
      return "--show plays the built-in signal or one input file";
    if (positional.empty()) o.signal = true;
    else o.in = positional[0];
  } else if (o.list) {
    if (positional.size() > 1) return "--list takes one bundle";
    if (positional.size() == 1) o.plugin = positional[0];
  } else if (o.signal) {
    if (positional.size() != 1) return "--signal takes one output file";
    o.out = positional[0];
  } else if (positional.size() == 2) {
    o.in = positional[0];
    o.out = positional[1];
  } else if ((!o.params && o.editorPng.empty()) || !positional.empty()) {
    return "expected IN.wav OUT.wav";
  }
  // The plug-in comes from --plugin, else QUILL_PLUGIN, else the build default; a bundle given to
  // --list replaces --plugin.
  if (o.plugin.empty())
    if (const char* env = std::getenv("QUILL_PLUGIN")) o.plugin = env;
  if (o.plugin.empty()) o.plugin = QUILL_DEFAULT_PLUGIN;
  if (o.plugin.empty()) return "no plug-in given (--plugin BUNDLE)";
  return "";
}

std::string UidText(const Uid& id) {
  char text[40];
  // Four eight-digit hex words with three spaces take 35 characters, within the 40-byte buffer.
  std::snprintf(text, sizeof text, "%08X %08X %08X %08X", id.Word(0), id.Word(1), id.Word(2), id.Word(3));
  return text;
}

std::string IdText(ParamID id) {
  // Only ids of four lower-case letters print quoted, matching the packing ParseId reads; every
  // other id prints in decimal.
  char c[4] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
  bool printable = true;
  for (char ch : c) printable = printable && ch >= 'a' && ch <= 'z';
  char text[32];
  if (printable) std::snprintf(text, sizeof text, "'%.4s'", c);
  else std::snprintf(text, sizeof text, "%u", id);
  return text;
}

void PrintClasses(Vst3Module& module) {
  const PFactoryInfo& f = module.FactoryInfo();
  // The precisions bound the factory's fixed-size fields, which may lack a terminator.
  std::printf("module  %s\nvendor  %.64s\nurl     %.256s\nemail   %.128s\nflags   %d\n", module.LibraryPath().c_str(),
              f.vendor, f.url, f.email, f.flags);
  for (const Vst3Module::ClassEntry& c : module.Classes()) {
    std::printf("class   %s\n  id          %s\n  category    %s\n  cardinality 0x%X\n", c.name.c_str(),
                UidText(c.cid).c_str(), c.category.c_str(), static_cast<unsigned>(c.cardinality));
    if (c.hasInfo2)
      std::printf("  subcategory %s\n  vendor      %s\n  version     %s\n  sdk         %s\n  flags       %u\n",
                  c.subCategories.c_str(), c.vendor.c_str(), c.version.c_str(), c.sdkVersion.c_str(), c.classFlags);
    // An effect is made once to count the parameters it offers the host.
    if (c.category == kVstAudioEffectClass) {
      // The instance is destroyed at the end of each iteration, so only one exists at a time; a
      // class that fails to create just prints no count.
      PluginInstance instance(module);
      if (instance.Create(c) && instance.Controller())
        std::printf("  parameters  %d\n", static_cast<int>(instance.Controller()->getParameterCount()));
    }
  }
}

void PrintParameters(const PluginInstance& instance) {
  std::printf("parameters:\n");
  for (const PluginInstance::ParamRow& r : instance.Parameters()) {
    std::printf("  %-8s %-28s %-8s steps %-4d default %.4f  value %.4f  \"%s\"%s%s%s\n", IdText(r.info.id).c_str(),
                ToUtf8(r.info.title).c_str(), ToUtf8(r.info.units).c_str(), r.info.stepCount,
                r.info.defaultNormalizedValue, r.value, r.text.c_str(),
                (r.info.flags & ParameterInfo::kCanAutomate) ? " automatable" : "",
                (r.info.flags & ParameterInfo::kIsBypass) ? " bypass" : "",
                (r.info.flags & ParameterInfo::kIsProgramChange) ? " program-change" : "");
  }
}

void Progress(int done, int total) {
  const int width = 40;
  // The products are taken in long long so done times 40 or 100 cannot overflow an int. Example:
  // 240000 of 480000 fills 20 of 40 marks and shows 50%; a total of 0 shows a full bar.
  int filled = total > 0 ? static_cast<int>(static_cast<long long>(done) * width / total) : width;
  std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", width - filled, "",
               total > 0 ? static_cast<int>(static_cast<long long>(done) * 100 / total) : 100);
  // Earlier calls end with no newline and start with \r, so each one overwrites the same line
  // until the last.
  if (done >= total) std::fprintf(stderr, "\n");
}

int Run(const Options& o, Vst3Module& module) {
  const Vst3Module::ClassEntry* cls = module.FindClass(kVstAudioEffectClass);
  if (!cls) return Fail("'" + o.plugin + "' offers no audio effect class");

  AudioData input;
  std::string error;
  long long declared = 0;
  if (o.signal) input = TestSignal(o.rate, o.mono ? 1 : 2);
  else if (!o.in.empty() && !ReadAudioFile(o.in, input, error, &declared)) return Fail(error);
  // declared stays 0 for the built-in signal, so only a file whose header claims more frames than
  // were read counts as cut.
  if (declared > input.Frames()) {
    const std::string cut = "'" + o.in + "' is truncated: " + std::to_string(input.Frames()) + " of " +
                            std::to_string(declared) + " declared frames read";
    if (!o.allowTruncated) return Fail(cut + " (--allow-truncated processes what is there)");
    std::fprintf(stderr, "quill-host: %s; processing what is there\n", cut.c_str());
  }
  // Without any input, as in a --params or --editor run, two channels are assumed.
  int channels = input.channels.empty() ? 2 : static_cast<int>(input.channels.size());

  // The plug-in's deferred work runs on this thread between blocks, as in a host's main loop, so
  // a render is the same every time, and so are the latency restarts the host handles.
  PluginInstance instance(module);
  // true gives the instance a host context with a run loop, turned by TurnRunLoop and by
  // ShowEditor's editor loop.
  if (!instance.Create(*cls, "quill-host", true) || !instance.SetChannels(channels, channels))
    return Fail(instance.Error());
  // Each --set id is checked against the parameter list before set-up, so a mistyped id stops the
  // run instead of being queued.
  const std::vector<PluginInstance::ParamRow> rows = instance.Parameters();
  for (const auto& set : o.sets)
    if (std::none_of(rows.begin(), rows.end(), [&](const auto& r) { return r.info.id == set.first; }))
      return Fail("the plug-in has no parameter " + IdText(set.first) + " (--params lists them)");
  if (!instance.Setup(input.sampleRate, o.block, o.use64)) return Fail(instance.Error());
  // Restored after the set-up, so nothing the set-up does can undo what the state brings.
  if (!o.loadState.empty()) {
    std::vector<uint8_t> p, c;
    if (!ReadStateFile(o.loadState, p, c)) return Fail("cannot read the state file '" + o.loadState + "'");
    if (!instance.LoadState(p, c)) return Fail(instance.Error());
  }
  // Latency is first read here, at activation, as KnownLatency reports it.
  if (!instance.Activate()) return Fail(instance.Error());

  std::printf("plug-in %s (%s)\n", cls->name.c_str(), module.LibraryPath().c_str());
  std::printf("%s", instance.BusLayout().c_str());

  // The editor opens before the audio runs, so the --set values reach it as a host's
  // automation does: through the process call.
  EditorCapture editor;
  if (!o.editorPng.empty()) {
    if (!editor.Open(instance.Controller())) return Fail(editor.Error());
    editor.Run(editor.LongestPeriod());
  }
  // Every value is queued at offset 0; they go out with the next Process call, whether from
  // ShowEditor, the silent block below or the first block of the render.
  for (auto [id, value] : o.sets) instance.QueueParameter(id, value);
  if (o.show) {
    if (!ShowEditor(instance, input, o.block, error)) return Fail(error);
    return 0;
  }

  // Only a run with values and no output file needs this block; a render carries them in its first
  // block.
  if (o.out.empty() && !o.sets.empty()) {
    // No audio to run: one silent block carries the values.
    const std::vector<double> silence(static_cast<size_t>(o.block));
    std::vector<std::vector<double>> ignored(static_cast<size_t>(channels), silence);
    // All input channels point at the same silent buffer, which Process only reads; the output
    // lands in ignored and is thrown away.
    std::vector<const double*> in(static_cast<size_t>(channels), silence.data());
    std::vector<double*> out;
    for (auto& c : ignored) out.push_back(c.data());
    if (!instance.Process(in.data(), out.data(), o.block)) return Fail(instance.Error());
  }

  if (!o.out.empty()) {
    int frames = input.Frames();
    AudioData output;
    output.sampleRate = input.sampleRate;
    // The output is sized to the whole input, so each block writes straight into its place and the
    // last block may be shorter than o.block.
    output.channels.assign(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames)));
    std::vector<const double*> in(static_cast<size_t>(channels));
    std::vector<double*> out(static_cast<size_t>(channels));
    // The bar is shown only for inputs over ten seconds and only when stderr is a terminal.
    bool showProgress = !o.quiet && frames > 10 * input.sampleRate && isatty(2);
    for (int pos = 0; pos < frames; pos += o.block) {
      int n = std::min(o.block, frames - pos);
      for (int c = 0; c < channels; ++c) {
        in[static_cast<size_t>(c)] = input.channels[static_cast<size_t>(c)].data() + pos;
        out[static_cast<size_t>(c)] = output.channels[static_cast<size_t>(c)].data() + pos;
      }
      if (!instance.Process(in.data(), out.data(), n)) return Fail(instance.Error());
      // The bar is redrawn every 64th block; the final call after the loop completes it and ends
      // the line.
      if (showProgress && (pos / o.block) % 64 == 0) Progress(pos, frames);
    }
    if (showProgress) Progress(frames, frames);
    if (!WriteAudioFile(o.out, output, error)) return Fail(error);
    for (int c = 0; c < channels; ++c) {
      double peak = 0;
      for (double s : output.channels[static_cast<size_t>(c)]) peak = std::max(peak, std::fabs(s));
      // A silent channel has peak 0 and prints -inf dBFS rather than taking log10 of zero.
      std::printf("output %d peak %.2f dBFS\n", c, peak > 0 ? 20. * std::log10(peak) : -INFINITY);
    }
    std::printf("wrote %s: %d frames, %d channel%s, %.0f Hz\n", o.out.c_str(), frames, channels,
                channels == 1 ? "" : "s", input.sampleRate);
  }
  // The --set values arrived with the first block; what they asked the host to restart for is
  // handled before the latency is told.
  instance.TurnRunLoop();
  // Printed after the run loop turned, so the values include the --set values the blocks
  // delivered.
  if (o.params) PrintParameters(instance);
  std::printf("latency %u samples\n", instance.KnownLatency());

  if (!o.saveState.empty()) {
    std::vector<uint8_t> p, c;
    // Saved after processing, so the state holds the --set values and whatever the loaded state
    // brought.
    if (!instance.SaveState(p, c)) return Fail(instance.Error());
    if (!WriteStateFile(o.saveState, p, c)) return Fail("cannot write the state file '" + o.saveState + "'");
    std::printf("saved state to %s (%zu + %zu bytes)\n", o.saveState.c_str(), p.size(), c.size());
  }
  if (!o.editorPng.empty()) {
    // A few redraw periods let the editor show the values the blocks brought.
    editor.Run(3 * editor.LongestPeriod() + 10);
    // The PNG shows the editor as it stands after the blocks and the extra redraw periods.
    if (!editor.WritePng(o.editorPng)) return Fail(editor.Error());
    std::printf("wrote %s: the editor, %d x %d pixels\n", o.editorPng.c_str(), editor.Canvas().width,
                editor.Canvas().height);
    editor.Close();
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error = Parse(argc, argv, o);
  // Help goes to stdout with exit status 0; other parse errors print the usage to stderr and exit
  // with 2.
  if (error == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "quill-host: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Noise seeded from the clock would make every render differ; the plug-ins' seed hook fixes it.
  ::setenv("QUILL_RANDOM_SEED", "1", 0);
  Vst3Module module;
  // The module stays open for the whole run and is closed by its destructor when main returns.
  if (!module.Open(o.plugin)) return Fail(module.Error());
  // --list only prints the factory and its classes; no audio is read or processed.
  if (o.list) {
    PrintClasses(module);
    return 0;
  }
  return Run(o, module);
}
