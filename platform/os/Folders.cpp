/*
 * Maps the editor's folder requests to Linux locations. Home comes from an absolute $HOME, or else
 * from the password database. UserDir tries an absolute environment variable, then the matching
 * line of user-dirs.dirs, then a named subfolder of home if it exists, and finally home itself.
 * Results from these helpers have no trailing slash, while the host and plug-in folders keep
 * theirs.
 */
#include "platform/os/Folders.h"

#include "platform/os/Files.h"
#include "platform/os/ModulePath.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace os {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Home() {
  // A relative or empty $HOME is ignored in favour of the account's entry.
  if (std::string home = Env("HOME"); IsAbsolute(home)) return WithoutTrailingSlash(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // Only a found entry with an absolute pw_dir is used; otherwise the result is empty and callers
  // treat that as no home folder.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      IsAbsolute(found->pw_dir))
    return WithoutTrailingSlash(found->pw_dir);
  return {};
}

// A line KEY="$HOME/Name" or KEY="/abs/path" of the user's user-dirs.dirs.
std::string UserDirEntry(const std::string& key, const std::string& home) {
  // Falls back to ~/.config when $XDG_CONFIG_HOME is unset or relative. A missing file simply
  // yields no lines.
  std::string config = Env("XDG_CONFIG_HOME");
  if (!IsAbsolute(config)) config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    // Only lines that start with KEY= match, and the first such line decides the result.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // A leading $HOME is replaced textually: "$HOME/Music" becomes home + "/Music". A value that
    // is still relative gives an empty result.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return IsAbsolute(value) ? WithoutTrailingSlash(value) : std::string();
  }
  return {};
}

std::string UserDir(const char* key, const char* fallbackName) {
  const std::string home = Home();
  if (home.empty()) return {};
  if (std::string env = Env(key); IsAbsolute(env)) return WithoutTrailingSlash(env);
  if (std::string entry = UserDirEntry(key, home); !entry.empty()) return entry;
  const std::string fallback = home + "/" + fallbackName;
  // When the fallback folder is missing, the home folder itself is returned.
  return IsDirectory(fallback) ? fallback : home;
}

} // namespace

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/a/b.so" gives "/a/"; "/a/" and "b" give empty.
  if (slash == std::string::npos || slash + 1 == path.size()) return {};
  return path.substr(0, slash + 1);
}

std::string HostFolder() {
  std::vector<char> buffer(4096);
  // One byte is held back because readlink does not terminate with a NUL; the result is built from
  // the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return FolderOfPath(std::string(buffer.data(), static_cast<size_t>(n)));
}

std::string PluginFolder() { return FolderOfPath(ModuleFilePath()); }

std::string DesktopFolder() { return UserDir("XDG_DESKTOP_DIR", "Desktop"); }

std::string DocumentsFolder() { return UserDir("XDG_DOCUMENTS_DIR", "Documents"); }

std::string AppDataFolder(bool common) {
  if (common) {
    const std::string dirs = Env("XDG_DATA_DIRS");
    size_t start = 0;
    // Uses <= so the last entry after the final ':' is still checked. For "rel::/usr/share", the
    // relative and empty entries are skipped and /usr/share is returned.
    while (start <= dirs.size()) {
      const size_t end = std::min(dirs.find(':', start), dirs.size());
      const std::string entry = dirs.substr(start, end - start);
      if (IsAbsolute(entry)) return WithoutTrailingSlash(entry);
      start = end + 1;
    }
    return "/usr/local/share";
  }
  if (std::string data = Env("XDG_DATA_HOME"); IsAbsolute(data)) return WithoutTrailingSlash(data);
  const std::string home = Home();
  return home.empty() ? std::string() : home + "/.local/share";
}

} // namespace os
