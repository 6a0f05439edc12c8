#pragma once
#include <string>

// The folders the editor asks for, mapped to their Linux counterparts.

namespace os {

// Everything up to and including the last '/'; empty when there is none or the path ends with one.
std::string FolderOfPath(const std::string& path);
// Folder of the running executable (the host), ending in '/'; empty when it cannot be read.
std::string HostFolder();
// Folder of the shared object that holds this code (the plug-in), ending in '/'; empty on failure.
std::string PluginFolder();
// The user's desktop: $XDG_DESKTOP_DIR, else its entry in user-dirs.dirs, else ~/Desktop when it
// exists, else the home folder. No trailing '/'; empty when no home folder is known.
std::string DesktopFolder();
// The same for documents ($XDG_DOCUMENTS_DIR, ~/Documents).
std::string DocumentsFolder();
// common: the first absolute entry of $XDG_DATA_DIRS, else /usr/local/share.
// Otherwise the user's data folder: $XDG_DATA_HOME when absolute, else ~/.local/share. No trailing '/'.
std::string AppDataFolder(bool common);

} // namespace os
