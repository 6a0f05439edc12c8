#pragma once
#include <cstddef>

// The plug-in format the binding loaded us in.
enum PluginFormat : int { kFormatVST = 0, kFormatVST3 = 1, kFormatAU = 2, kFormatRTAS = 3, kFormatAAX = 4 };

// The recognised host: -1 before it is known, 0 when no keyword matched.
using HostId = int;
constexpr HostId kHostUninit = -1;
constexpr HostId kHostUnknown = 0;
constexpr HostId kHostReaper = 1;
constexpr HostId kHostProTools = 2;
constexpr HostId kHostCubase = 3;
constexpr HostId kHostNuendo = 4;
constexpr HostId kHostVst3TestHost = 27;

// First keyword (in table order) found in the lower-cased text decides; 0 for none.
HostId LookupHostId(const char* hostText);
// The host's display name; "Unknown" for numbers without one.
const char* HostDisplayName(HostId id);
// Copies text lower-cased into out (capacity bytes, always NUL-terminated).
void LowercaseCopy(char* out, size_t capacity, const char* text);
