#pragma once
#include <string>

namespace os {

// The per-user data folder with its trailing separator:
// $APPDATA when set, else $XDG_CONFIG_HOME, else $HOME/.config, then "/Quill-Audio/".
std::string UserDataFolderPath();

enum class MakeDirResult { Created = 0, Exists = 1, Failed = -1 };
// Creates the directory and any missing parents.
MakeDirResult MakeDirectory(const std::string& path);

// True for an existing directory (symbolic links followed).
bool IsDirectory(const std::string& path);
bool FileExists(const std::string& path);

} // namespace os
