#pragma once
#include <optional>
#include <string>

namespace os {

// A process-wide plain-text clipboard; the editor thread is its only user in practice.
bool SetClipboardText(const std::string& text);
// Empty when the clipboard holds no text.
std::optional<std::string> GetClipboardText();
void ClearClipboard();

} // namespace os
