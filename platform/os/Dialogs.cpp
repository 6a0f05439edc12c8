/*
 * Maps the platform's dialog, shell and menu calls onto the current responder. Each call builds a
 * request from the caller's record, asks CurrentResponder() and writes the answer back into the
 * record or buffer. File answers are completed and checked before they are copied out. The colour
 * dialog runs the caller's hook on a temporary window to learn its title. Menus live in a
 * process-wide store keyed by handle numbers counting up from 0x1000. TrackPopupMenu snapshots a
 * tree into entries and accepts only an enabled leaf id that is not a separator.
 */
#include "platform/os/Dialogs.h"

#include "platform/os/Responder.h"
#include "platform/os/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace os {

namespace {

// Title of the colour dialog before its hook renames it.
constexpr const char* kColourDialogTitle = "Color";
// Deeper menu trees than this are not shown (and no cycle can loop).
constexpr int kMaxMenuDepth = 16;

// The filter is a run of NUL-terminated description and pattern pairs closed by an empty string:
// "Images\0*.png\0\0" gives one filter.
std::vector<FileFilter> ParseFilter(const char* filter) {
  std::vector<FileFilter> filters;
  if (!filter) return filters;
  while (*filter) {
    FileFilter f;
    f.description = filter;
    filter += f.description.size() + 1;
    f.pattern = filter;
    filter += f.pattern.size() + 1;
    filters.push_back(std::move(f));
    // A pair with an empty pattern is kept but stops the loop, since the next read would start
    // past the list's closing NUL.
    if (filters.back().pattern.empty()) break;
  }
  return filters;
}

// The user's answer as the dialog would hand it back: relative names land in the start folder,
// a name without an extension gets the default one.
std::string CompletePath(std::string path, const FileRequest& request) {
  namespace fs = std::filesystem;
  // Folder "/home/u", answer "doc" and default extension "txt" give "/home/u/doc.txt"; an absolute
  // answer keeps its own folder.
  if (!path.empty() && path.front() != '/' && !request.initialFolder.empty()) {
    const bool slash = request.initialFolder.back() == '/';
    path = request.initialFolder + (slash ? "" : "/") + path;
  }
  const std::string name = fs::path(path).filename().string();
  // Only the final name is checked for a dot, so "a.b/doc" still gets the extension.
  if (!request.defaultExtension.empty() && !name.empty() && name.find('.') == std::string::npos)
    path += "." + request.defaultExtension;
  return path;
}

bool RunFileDialog(OpenFileName& ofn, bool save) {
  namespace fs = std::filesystem;
  // With no buffer or zero capacity no path could be handed back, so the responder is not asked.
  if (!ofn.file || ofn.maxFile == 0) return false;
  FileRequest request;
  request.save = save;
  request.owner = ofn.owner;
  // The initial name stops at the first NUL or at maxFile, whichever comes first.
  request.initialFile.assign(ofn.file, ::strnlen(ofn.file, ofn.maxFile));
  request.initialFolder = ofn.initialDir ? ofn.initialDir : "";
  request.filters = ParseFilter(ofn.filter);
  request.defaultExtension = ofn.defExt ? ofn.defExt : "";
  request.flags = ofn.flags;
  const auto answer = CurrentResponder().ChooseFile(request);
  if (!answer || answer->empty()) return false;
  const std::string path = CompletePath(*answer, request);
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  // The checks use the completed path; an error from the filesystem query counts as not existing.
  if ((ofn.flags & OFN_PATHMUSTEXIST) && !parent.empty() && !fs::is_directory(parent, ec)) return false;
  if ((ofn.flags & OFN_FILEMUSTEXIST) && !fs::is_regular_file(path, ec)) return false;
  // The path and its NUL must fit in maxFile; a longer answer fails rather than being cut.
  if (path.size() + 1 > ofn.maxFile) return false;
  std::memcpy(ofn.file, path.c_str(), path.size() + 1);
  return true;
}

// --- Menus ---

struct MenuItemRecord {
  uint32_t flags = 0;
  uintptr_t id = 0;
  MenuHandle submenu = MenuHandle::None;
  std::string text;
};

// next is the handle the next CreatePopupMenu returns; handles are not reused after DestroyMenu.
struct MenuStore {
  std::map<uintptr_t, std::vector<MenuItemRecord>> menus;
  uintptr_t next = 0x1000;
};

// Freed when the module holding this code unloads (a host's dlclose), not left behind.
MenuStore& Menus() {
  static MenuStore store;
  return store;
}

std::vector<MenuItemRecord>* FindMenu(MenuHandle menu) {
  auto& m = Menus().menus;
  auto it = m.find(static_cast<uintptr_t>(menu));
  return it == m.end() ? nullptr : &it->second;
}

std::vector<MenuEntry> BuildEntries(MenuHandle menu, int depth) {
  std::vector<MenuEntry> entries;
  const auto* items = FindMenu(menu);
  // Past depth 16 a popup item keeps its flag but gets an empty submenu.
  if (!items || depth > kMaxMenuDepth) return entries;
  for (const auto& item : *items) {
    MenuEntry e{item.text, item.flags, item.id, {}};
    if (item.flags & MF_POPUP) e.submenu = BuildEntries(item.submenu, depth + 1);
    entries.push_back(std::move(e));
  }
  return entries;
}

// Popup items are searched recursively and never match by themselves. The first leaf with the id
// that is not a separator decides, and it must be neither grayed nor disabled.
bool IsSelectable(const std::vector<MenuEntry>& entries, uintptr_t id) {
  for (const auto& e : entries) {
    if (e.flags & MF_POPUP) {
      if (IsSelectable(e.submenu, id)) return true;
      continue;
    }
    if (e.id != id || (e.flags & MF_SEPARATOR)) continue;
    return !(e.flags & (MF_GRAYED | MF_DISABLED));
  }
  return false;
}

} // namespace

namespace detail {
// Replacing the whole store also restarts handle numbering at 0x1000.
void ResetMenus() { Menus() = MenuStore{}; }
} // namespace detail

int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t type) {
  // Without a caption the box is titled "Error", as on the original platform.
  return CurrentResponder().MessageBox({owner, text ? text : "", caption ? caption : "Error", type});
}

bool GetOpenFileName(OpenFileName& ofn) { return RunFileDialog(ofn, false); }

bool GetSaveFileName(OpenFileName& ofn) { return RunFileDialog(ofn, true); }

bool ChooseColor(ChooseColorRecord& record) {
  ColourRequest request;
  request.owner = record.owner;
  // Without CC_RGBINIT the request starts from 0; the top byte is masked off in either case.
  request.initial = (record.flags & CC_RGBINIT) ? (record.rgbResult & 0xFFFFFF) : 0;
  // Exactly 16 custom colours are read from the caller's array.
  if (record.customColours) std::copy_n(record.customColours, 16, request.customColours.begin());
  request.flags = record.flags;
  request.title = kColourDialogTitle;
  if ((record.flags & CC_ENABLEHOOK) && record.hook) {
    // The hook sees a real dialog window, so it can retitle it.
    const WindowHandle dialog = CreateWindowEx(0, detail::kDialogClassName, kColourDialogTitle, WS_POPUP, 0, 0, 0,
                                               0, WindowHandle::None, 0, nullptr, nullptr);
    if (dialog != WindowHandle::None) {
      // The hook gets the record's address as lParam, and whatever title it gives the window
      // becomes the request's title.
      record.hook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LParam>(&record));
      request.title = GetWindowText(dialog);
      DestroyWindow(dialog);
    }
  }
  const auto answer = CurrentResponder().ChooseColour(request);
  if (!answer) return false;
  // Only the low 24 bits are stored. Custom colours are written back only when both the answer and
  // the caller have them.
  record.rgbResult = answer->colour & 0xFFFFFF;
  if (answer->customColours && record.customColours)
    std::copy(answer->customColours->begin(), answer->customColours->end(), record.customColours);
  return true;
}

intptr_t ShellExecute(WindowHandle owner, const char* verb, const char* target, const char* /*parameters*/,
                      const char* /*directory*/, int /*show*/) {
  if (!target || !*target) return SE_ERR_FNF;
  const bool opened = CurrentResponder().ShellOpen({owner, verb && *verb ? verb : "open", target});
  // A successful open returns the fixed value 42; a refused one returns SE_ERR_NOASSOC.
  return opened ? 42 : SE_ERR_NOASSOC;
}

bool InternetGetConnectedState(uint32_t* flags) {
  const bool connected = CurrentResponder().IsConnected();
  // A connection is always reported as LAN, since the responder answers only yes or no.
  if (flags) *flags = connected ? INTERNET_CONNECTION_LAN : 0;
  return connected;
}

MenuHandle CreatePopupMenu() {
  auto& store = Menus();
  const uintptr_t handle = store.next++;
  // operator[] creates the empty item list, so the handle works with AppendMenu at once.
  store.menus[handle];
  return static_cast<MenuHandle>(handle);
}

bool AppendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu, const char* text) {
  auto* items = FindMenu(menu);
  if (!items) return false;
  MenuItemRecord item{flags, 0, MenuHandle::None, {}};
  // A separator keeps only its flags; its id and text are dropped.
  if (flags & MF_SEPARATOR) {
    items->push_back(item);
    return true;
  }
  item.text = text ? text : "";
  if (flags & MF_POPUP) {
    item.submenu = static_cast<MenuHandle>(idOrSubmenu);
    // A popup item must name an existing menu, or nothing is appended; DestroyMenu of the parent
    // later destroys that submenu too.
    if (!FindMenu(item.submenu)) return false;
  } else {
    item.id = idOrSubmenu;
  }
  items->push_back(std::move(item));
  return true;
}

int GetMenuItemCount(MenuHandle menu) {
  const auto* items = FindMenu(menu);
  // -1 tells an unknown handle apart from an empty menu.
  return items ? static_cast<int>(items->size()) : -1;
}

bool DestroyMenu(MenuHandle menu) {
  auto& m = Menus().menus;
  auto it = m.find(static_cast<uintptr_t>(menu));
  if (it == m.end()) return false;
  // The items are moved out before erase so the submenu handles survive for the recursive
  // destroys.
  const std::vector<MenuItemRecord> items = std::move(it->second);
  m.erase(it); // before the submenus, so a menu that holds itself ends here
  for (const auto& item : items)
    if (item.flags & MF_POPUP) DestroyMenu(item.submenu);
  return true;
}

uintptr_t TrackPopupMenu(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) {
  const auto* items = FindMenu(menu);
  // An unknown or empty menu, or an owner that is not a window, returns 0 without asking the
  // responder.
  if (!items || items->empty() || !IsWindow(owner)) return 0;
  MenuRequest request{owner, {x, y}, flags, BuildEntries(menu, 0)};
  const auto choice = CurrentResponder().TrackMenu(request);
  // A choice outside the tree, on a disabled item or on a separator counts as no choice.
  const bool chosen = choice && IsSelectable(request.items, *choice);
  if (flags & TPM_RETURNCMD) return chosen ? *choice : 0;
  // Without TPM_RETURNCMD the chosen id's low 16 bits are posted as WM_COMMAND. In this mode 1 is
  // returned whether or not anything was chosen.
  if (chosen) PostMessage(owner, WM_COMMAND, MakeWParam(static_cast<int>(*choice & 0xFFFF), 0), 0);
  return 1;
}

} // namespace os
