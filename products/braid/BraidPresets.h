#pragma once
#include <optional>
#include <string>

class IPlugBase;

// The whole state as text, and its exchange through the clipboard and program files. Every call
// runs on the editor's thread without the plug lock: the state calls take it themselves, after the
// graphics lock (the order everywhere). A text or file the state reader refuses changes nothing.
namespace BraidPresets {

inline constexpr const char* kPasted = "Loaded Preset";
inline constexpr const char* kLoadFailed = "Error Loading Preset";
inline constexpr const char* kFxpSaved = "Saved to FXP";
inline constexpr const char* kFxpLoaded = "Loaded from FXP";
inline constexpr const char* kSaveFileFailed = "Error saving file";  // program files and the export
inline constexpr const char* kCancelled = "Cancelled";

// The saved state as base64 text, sized from the state (no length limit).
std::string StateText(IPlugBase& plug);
// Cleans the text (bytes above 126 and control characters dropped), decodes it into a chunk as
// long as the bytes decoded and restores it: true when the state reader accepted it.
bool LoadStateText(IPlugBase& plug, std::string text);

// Puts the state's text on the clipboard.
bool CopyStateToClipboard(IPlugBase& plug);
// Restores the state from the clipboard's text: "Loaded Preset" or "Error Loading Preset".
std::string LoadStateFromClipboard(IPlugBase& plug);

// The plug's program file calls hold the plug lock around state calls that take the graphics
// lock, so these two take the graphics lock first.
// The current program written to the chosen path (nullopt or empty: cancelled, nothing written):
// "Saved to FXP", "Error saving file" or "Cancelled".
std::string SaveFxp(IPlugBase& plug, const std::optional<std::string>& path);
// The program file at the chosen path restored, then the preset activated: "Loaded from FXP",
// "Error Loading Preset" (nothing changes) or "Cancelled".
std::string LoadFxp(IPlugBase& plug, const std::optional<std::string>& path);

} // namespace BraidPresets
