/*
 * Turns ChoiceMenu trees into native pop-up menus and maps the picked command back to the menu
 * holding it. It also shows message boxes, a file chooser, a colour chooser and a web page through
 * the platform dialogs. Message boxes are owned by the host's top-level window. That window is
 * looked up on the first call, by walking up from the parent window or by searching this process's
 * windows for the remembered class name, and is then cached in messageOwner. The custom colour
 * slots are allocated once and kept across colour dialogs.
 */
#include "framework/graphics/IGraphicsWin.h"

#include "platform/os/Dialogs.h"
#include "platform/os/Folders.h"

#include <cstdio>
#include <string>
#include <vector>

// Pop-up menus and the system dialogs: message boxes, file and colour choosers, web pages.

using namespace os;

namespace {

// Input and result of the window enumeration: the class name and process to match, and the first
// window that matched.
struct OwnerSearch {
  const char* className = nullptr;
  uint32_t processId = 0;
  WindowHandle found = WindowHandle::None;
};

bool MatchHostWindow(WindowHandle w, void* context) {
  auto* search = static_cast<OwnerSearch*>(context);
  // Returning true lets the enumeration go on; the first window of this process with the wanted
  // class stops it and is kept.
  if (GetWindowProcessId(w) != search->processId || GetClassName(w) != search->className) return true;
  search->found = w;
  return false;
}

uintptr_t ColourDialogHook(WindowHandle dialog, uint32_t message, WParam, LParam lParam) {
  // At WM_INITDIALOG the lParam is the ChooseColorRecord given to ChooseColor, and its custData
  // carries the prompt pointer.
  if (message != WM_INITDIALOG || !lParam) return 0;
  const auto* record = reinterpret_cast<const ChooseColorRecord*>(lParam);
  // A null prompt keeps the dialog's own title.
  if (const auto* prompt = reinterpret_cast<const char*>(record->custData)) SetWindowText(dialog, prompt);
  return 0;
}

} // namespace

// ---- menus

MenuHandle IGraphicsWin::BuildNativeMenu(ChoiceMenu& menu, int& next, int depth) {
  // Ids are handed out depth-first. With 3 items where item 1 is a 2-item submenu, this menu
  // reserves ids 0 to 2 and the submenu gets 3 and 4; id 1 goes unused.
  const MenuHandle native = CreatePopupMenu();
  const int first = next;
  next += menu.ItemCount();
  GrowString label;
  for (int i = 0; i < menu.ItemCount(); ++i) {
    ChoiceMenuItem* item = menu.GetItem(i);
    menu.ItemLabel(i, label);
    // A separator still uses up its id, so later items keep the numbering ResolveCommand expects.
    if (item->flags & ChoiceMenuItem::kSeparator) {
      AppendMenu(native, MF_SEPARATOR, 0, "");
    } else if (item->submenu) {
      // Numbered as ChoiceMenu::ResolveCommand numbers them, which stops at the same depth.
      if (depth >= 32) continue;
      // next is shared through the recursion, so each submenu's ids follow the ranges already
      // reserved.
      const MenuHandle sub = BuildNativeMenu(*item->submenu, next, depth + 1);
      // For MF_POPUP the item's id is the submenu handle.
      AppendMenu(native, MF_POPUP, static_cast<uintptr_t>(sub), label.Get());
    } else {
      uint32_t flags = MF_STRING;
      if (item->flags & ChoiceMenuItem::kGreyed) flags |= MF_GRAYED;
      if (item->flags & ChoiceMenuItem::kDisabled) flags |= MF_DISABLED;
      if (item->flags & ChoiceMenuItem::kTicked) flags |= MF_CHECKED;
      // The command id is the flat number first + i that ResolveCommand maps back.
      AppendMenu(native, flags, static_cast<uintptr_t>(first + i), label.Get());
    }
  }
  return native;
}

ChoiceMenu* IGraphicsWin::ShowPopupMenu(ChoiceMenu& menu, PixelRect rect) {
  ReleaseMouseCapture();
  // Without a window no menu is shown and nothing is chosen.
  if (!HasWindow()) return nullptr;
  int next = 0;
  const MenuHandle native = BuildNativeMenu(menu, next, 0);
  // The menu opens at the rectangle's bottom-left corner, converted from client to screen
  // coordinates.
  Point p{rect.left, rect.bottom};
  ClientToScreen(window, p);
  ChoiceMenu* chosen = nullptr;
  Message command;
  // The pick arrives as a posted WM_COMMAND, which is removed here; only a high word of 0 (a menu
  // command) is resolved.
  if (TrackPopupMenu(native, TPM_LEFTBUTTON, p.x, p.y, window) != 0 &&
      PeekMessage(command, window, WM_COMMAND, WM_COMMAND, PM_REMOVE) && HiWord(command.wParam) == 0)
    chosen = menu.ResolveCommand(static_cast<int>(LoWord(command.wParam)));
  // The native menu, submenus included, is rebuilt and destroyed on every call.
  DestroyMenu(native);
  InvalidateAll();
  return chosen;
}

// ---- dialogs

int IGraphicsWin::ShowMessageBox(const char* text, const char* caption, int type) {
  // The owner is looked up only while none is cached.
  if (messageOwner == WindowHandle::None) {
    if (parentWindow != WindowHandle::None && IsWindow(parentWindow)) {
      WindowHandle top = parentWindow;
      while (GetParent(top) != WindowHandle::None) top = GetParent(top);
      messageOwner = top;
      // The class name (at most 128 characters) is kept so that a lookup without a parent can
      // search for it.
      hostClassName.Set(GetClassName(top).substr(0, 128).c_str());
    } else if (*hostClassName.Get()) {
      processId = GetCurrentProcessId();
      OwnerSearch search{hostClassName.Get(), processId};
      EnumWindows(&MatchHostWindow, &search);
      messageOwner = search.found;
    }
  }
  // type is passed as the MessageBox flags, and the pressed button's id is returned.
  return MessageBox(messageOwner, text, caption, static_cast<uint32_t>(type));
}

void IGraphicsWin::ChooseFile(GrowString& file, int action, GrowString& folder, const char* extensions) {
  // Without a window the caller gets an empty file name.
  if (!HasWindow()) {
    file.Set("");
    return;
  }
  char path[256] = {};
  // The start name is cut to 255 characters; the dialog writes the chosen path back into this
  // buffer.
  std::snprintf(path, sizeof(path), "%s", file.Get());
  // An empty folder starts the dialog on the desktop.
  if (!*folder.Get()) GetDesktopPath(folder);
  char initialDir[256] = {};
  std::snprintf(initialDir, sizeof(initialDir), "%s", folder.Get());

  OpenFileName ofn;
  ofn.owner = window;
  ofn.file = path;
  ofn.maxFile = sizeof(path) - 1;
  ofn.initialDir = initialDir;
  ofn.flags = OFN_PATHMUSTEXIST;

  std::vector<char> filter;
  char defExt[16] = {};
  // A list such as "wav aif" gives the pattern "*.wav;*.aif" and the default extension "wav". Runs
  // of blanks are skipped.
  if (extensions && *extensions) {
    std::string pattern, first;
    const char* s = extensions;
    while (*s) {
      while (*s == ' ') ++s;
      const char* e = s;
      while (*e && *e != ' ') ++e;
      if (e > s) {
        const std::string ext(s, e);
        if (first.empty()) first = ext;
        if (!pattern.empty()) pattern += ';';
        pattern += "*." + ext;
      }
      s = e;
    }
    // The pattern is cut to 126 characters and serves as both description and filter. Each is
    // followed by a terminator, and the list ends with a second one.
    pattern = pattern.substr(0, 126);
    std::snprintf(defExt, sizeof(defExt), "%s", first.c_str());
    filter.assign(pattern.begin(), pattern.end());
    filter.push_back('\0');
    filter.insert(filter.end(), pattern.begin(), pattern.end());
    filter.push_back('\0');
    filter.push_back('\0');
    ofn.filter = filter.data();
    ofn.defExt = defExt;
  }
  bool chosen;
  // Action 1 saves and asks before overwriting; any other value opens a file that must exist.
  if (action == 1) {
    ofn.flags |= OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileName(ofn);
  } else {
    ofn.flags |= OFN_FILEMUSTEXIST;
    chosen = GetOpenFileName(ofn);
  }
  // On cancel or error the file name is cleared and the folder is left as it was.
  if (!chosen) {
    file.Set("");
    return;
  }
  const std::string dir = FolderOfPath(path);
  // The folder follows the chosen file, cut to 256 characters, so the next dialog starts there.
  if (!dir.empty()) folder.Set(dir.substr(0, 256).c_str());
  file.Set(path);
}

bool IGraphicsWin::ChooseColour(ArgbColour& colour, const char* prompt) {
  if (!HasWindow()) return false;
  // The 16 custom colour slots are created on first use and reused, so the user's custom colours
  // survive between dialogs.
  if (!customColours) customColours = std::make_unique<std::array<uint32_t, 16>>();
  ChooseColorRecord record;
  record.owner = window;
  // Only red, green and blue go through the dialog; the colour's alpha is left untouched.
  record.rgbResult = Rgb(colour.red, colour.green, colour.blue);
  record.customColours = customColours->data();
  // CC_RGBINIT starts the dialog on the current colour, and CC_ENABLEHOOK lets the hook set the
  // prompt as title.
  record.flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR;
  record.custData = reinterpret_cast<LParam>(prompt);
  record.hook = &ColourDialogHook;
  // Cancelling returns false with the colour unchanged.
  if (!ChooseColor(record)) return false;
  colour.red = RedOf(record.rgbResult);
  colour.green = GreenOf(record.rgbResult);
  colour.blue = BlueOf(record.rgbResult);
  return true;
}

bool IGraphicsWin::OpenWebPage(const char* url, const char* caption, const char* confirmText, const char* errorText) {
  // The confirmation is asked only when text is given; any answer but Yes gives false.
  if (confirmText && MessageBox(window, confirmText, caption, MB_YESNO) != IDYES) return false;
  // The page is opened only while a connection is reported; ShellExecute results above 32 mean
  // success.
  if (InternetGetConnectedState(nullptr) && ShellExecute(window, "open", url, nullptr, nullptr, SW_SHOWNORMAL) > 32)
    return true;
  // On failure the error text, when given, is shown with an OK button.
  if (errorText) MessageBox(window, errorText, caption, MB_OK);
  return false;
}
