/*
 * Turns the plug's saved state into base64 text and back, and moves that text through the
 * clipboard or hands the plug's program-file calls a chosen path. Each call returns one of the
 * header's status strings for the editor to show. A program file that loads is followed by
 * OnPresetActivated, so the restored parameters are applied.
 */
#include "products/braid/BraidPresets.h"

#include <cstdint>
#include <vector>

#include "framework/plug/Base64.h"
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/Utilities.h"

namespace BraidPresets {

std::string StateText(IPlugBase& plug) {
  ByteBuffer chunk;
  if (!plug.SaveState(chunk)) return {};
  std::vector<char> text(static_cast<size_t>(Base64EncodedSize(chunk.Size())));
  Base64Encode(chunk.Data(), text.data(), chunk.Size());
  return text.data();
}

bool LoadStateText(IPlugBase& plug, std::string text) {
  CleanText(text, false);
  if (text.empty()) return false;
  // Base64 gives at most three bytes for every four characters, so a buffer as long as the text
  // always holds the result.
  std::vector<uint8_t> bytes(text.size());
  const int32_t decoded = Base64Decode(text.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  ByteBuffer chunk;
  // A failed decode (negative) or an empty one (zero) returns before the state is touched.
  if (decoded <= 0 || !chunk.PutBytes(bytes.data(), decoded)) return false;
  // The reader starts at position 0 and answers the end position, or a negative value when it
  // refuses the chunk.
  return plug.LoadState(chunk, 0) >= 0;
}

bool CopyStateToClipboard(IPlugBase& plug) { return CopyTextToClipboard(StateText(plug)); }

std::string LoadStateFromClipboard(IPlugBase& plug) {
  return LoadStateText(plug, ReadClipboardText()) ? kPasted : kLoadFailed;
}

std::string SaveFxp(IPlugBase& plug, const std::optional<std::string>& path) {
  if (!path || path->empty()) return kCancelled;
  return plug.SaveFxpFile(path->c_str()) ? kFxpSaved : kSaveFileFailed;
}

std::string LoadFxp(IPlugBase& plug, const std::optional<std::string>& path) {
  if (!path || path->empty()) return kCancelled;
  if (!plug.LoadFxpFile(path->c_str())) return kLoadFailed;
  plug.OnPresetActivated();
  return kFxpLoaded;
}

} // namespace BraidPresets
