#include "platform/os/Files.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace os {
namespace {

// Only the first 260 characters of the base folder are used, as on the original platform.
constexpr size_t kMaxBaseLength = 260;

} // namespace

std::string UserDataFolderPath() {
  std::string base;
  if (const char* appData = std::getenv("APPDATA"); appData && *appData) {
    base = appData;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  }
  if (base.size() > kMaxBaseLength) base.resize(kMaxBaseLength);
  return base + "/Quill-Audio/";
}

MakeDirResult MakeDirectory(const std::string& path) {
  if (path.empty()) return MakeDirResult::Failed;
  if (IsDirectory(path)) return MakeDirResult::Exists;
  // Parents first, so a first start on a bare home folder still works.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    const std::string parent = path.substr(0, pos);
    if (!IsDirectory(parent) && ::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) return MakeDirResult::Failed;
  }
  if (IsDirectory(path)) return MakeDirResult::Created;
  if (::mkdir(path.c_str(), 0755) == 0) return MakeDirResult::Created;
  return IsDirectory(path) ? MakeDirResult::Exists : MakeDirResult::Failed;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace os
