/*
 * Holds the clipboard text in one process-wide optional behind a mutex; setting always succeeds
 * and reading returns a copy.
 */
#include "platform/os/Clipboard.h"

#include <mutex>

namespace os {
namespace {
std::mutex gMutex;
std::optional<std::string> gText;
} // namespace

bool SetClipboardText(const std::string& text) {
  std::lock_guard lock(gMutex);
  gText = text;
  return true;
}

std::optional<std::string> GetClipboardText() {
  std::lock_guard lock(gMutex);
  return gText;
}

void ClearClipboard() {
  std::lock_guard lock(gMutex);
  gText.reset();
}

} // namespace os
