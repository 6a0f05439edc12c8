/*
 * Turns a host's self-description into a host number by substring search over a keyword table, and
 * a host number back into a display name through a table indexed by that number; the text is
 * lower-cased first, so the keywords, all lower-case, match whatever case the host used.
 */
#include "framework/plug/HostId.h"

#include <cctype>
#include <cstring>
#include <iterator>

namespace {

// One keyword and the host number its presence anywhere in the text selects.
struct Keyword {
  const char* text;
  HostId id;
};

// Order matters where texts overlap ("wavelab elements" before "wavelab").
constexpr Keyword kKeywords[] = {
    {"cubase", 3},      {"reaper", 1},          {"nuendo", 4},      {"cakewalk", 5},       {"samplitude", 8},
    {"fruity", 7},      {"live", 9},            {"melodyne", 12},   {"vstmanlib", 13},     {"aulab", 14},
    {"garageband", 22}, {"forte", 15},          {"chainer", 16},    {"audition", 17},      {"orion", 18},
    {"sawstudio", 20},  {"logic", 21},          {"digital", 23},    {"audiomulch", 25},    {"presonus", 26},
    {"vst3plugintesthost", 27}, {"protools", 2}, {"ardour", 28},    {"openmpt", 30},       {"renoise", 29},
    {"bitwig studio", 31}, {"standalone", 24},  {"twistedwave", 32}, {"wavelab elements", 33}, {"wavelab", 34},
};

// Indexed by host number; nullptr shows "Unknown".
constexpr const char* kDisplayNames[] = {
    nullptr,      "Reaper",   "ProTools",  "Cubase",    "Nuendo",   "Sonar",       "Vegas",
    "FLStudio",   "Samplitude", "Live",    nullptr,     nullptr,    nullptr,       "VSTScanner",
    "AULab",      "Forte",    "Chainer",   "Audition",  "Orion",    nullptr,       "SAWStudio",
    "Logic",      "GarageBand", "DigitalPerformer", "Standalone", "AudioMulch", "StudioOne",
    "VST3PluginTestHost", "Ardour", "Renoise", "OpenMPT", "Bitwig\xA0Studio", "Twisted Wave",
    "WaveLab Elements", "WaveLab",
};

} // namespace

void LowercaseCopy(char* out, size_t capacity, const char* text) {
  if (!out || capacity == 0) return;
  size_t i = 0;
  if (text) {
    for (; i + 1 < capacity && text[i]; ++i)
      out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  }
  out[i] = 0;
}

HostId LookupHostId(const char* hostText) {
  // Only the first 255 characters are searched; a null text becomes "" and matches nothing, giving
  // kHostUnknown.
  char lower[256];
  LowercaseCopy(lower, sizeof lower, hostText);
  // The first entry found wins, so a text that contains two keywords resolves to whichever stands
  // earlier in the table.
  for (const Keyword& k : kKeywords)
    if (std::strstr(lower, k.text)) return k.id;
  return kHostUnknown;
}

const char* HostDisplayName(HostId id) {
  // Negative numbers, kHostUninit among them, numbers at or past the table's end and the nullptr
  // gaps all read "Unknown".
  if (id < 0 || id >= static_cast<HostId>(std::size(kDisplayNames)) || !kDisplayNames[id]) return "Unknown";
  return kDisplayNames[id];
}
