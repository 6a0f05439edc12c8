/*
 * Thin wrappers over the platform layer for folders, the module path and the clipboard, plus
 * locale-independent number and text helpers and a process-wide counter.
 */
#include "framework/plug/Utilities.h"

#include "platform/os/Clipboard.h"
#include "platform/os/Files.h"
#include "platform/os/ModulePath.h"

#include <atomic>
#include <fmt/format.h>
#include <locale>
#include <sstream>

std::string UserDataFolder() { return os::UserDataFolderPath(); }

int CreateUserDataFolder() { return static_cast<int>(os::MakeDirectory(os::UserDataFolderPath())); }

std::string PluginFilePath() { return os::ModuleFilePath(); }

void StoreModuleInstance(void* handle) { os::SetModuleInstance(handle); }

bool CopyTextToClipboard(const std::string& text) { return os::SetClipboardText(text); }

std::string ReadClipboardText() {
  // With no clipboard text this is an empty string, which CleanText leaves empty.
  std::string text = os::GetClipboardText().value_or(std::string());
  CleanText(text, false);
  return text;
}

void CleanText(std::string& text, bool removeWhitespace) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Read as unsigned so every byte of a multi-byte character compares above 126 and is dropped.
    const auto c = static_cast<unsigned char>(ch);
    // Tab, line feed and the other whitespace below 32 go with the control characters.
    if (c > 126 || c < 32) continue;
    if (removeWhitespace && c == ' ') continue;
    out.push_back(ch);
  }
  text.swap(out);
}

double TextToNumber(const char* text) {
  if (!text) return 0.0;
  std::istringstream in{std::string(text)};
  // With the classic locale a dot is the decimal point whatever the user's locale, matching
  // NumberToText; "0.5abc" reads as 0.5.
  in.imbue(std::locale::classic());
  double value = 0.0;
  if (!(in >> value)) return 0.0;
  return value;
}

std::string NumberToText(double value) { return fmt::format("{:g}", value); }

int NextInstanceNumber() {
  static std::atomic<int> next{1};
  // fetch_add returns the value before the increment, so the first caller gets 1.
  return next.fetch_add(1);
}
