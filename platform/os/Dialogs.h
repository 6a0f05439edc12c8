#pragma once
#include "platform/os/Window.h"

#include <cstdint>

// The modal system dialogs and shell calls, with the original calling conventions. Each one asks
// the current responder (Responder.h) and returns when it has answered.

namespace os {

enum class MenuHandle : uintptr_t { None = 0 };

// --- Message box ---
// The button the user pressed (IDOK, IDCANCEL, IDYES, IDNO, ...).
int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t type);

// --- File dialogs ---
struct OpenFileName {
  WindowHandle owner = WindowHandle::None;
  // Pairs of description and pattern ("*.a;*.b"), each NUL-terminated, the list ended by a second NUL.
  const char* filter = nullptr;
  char* file = nullptr;    // in: initial name; out: the chosen full path
  uint32_t maxFile = 0;    // room in `file`, NUL included
  const char* initialDir = nullptr;
  const char* defExt = nullptr; // appended (with a dot) to a chosen name without an extension
  uint32_t flags = 0;           // OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST, OFN_OVERWRITEPROMPT
};
// False when cancelled, when the chosen path breaks OFN_PATHMUSTEXIST / OFN_FILEMUSTEXIST
// (the user could not have picked it), or when it does not fit `file`.
bool GetOpenFileName(OpenFileName& ofn);
bool GetSaveFileName(OpenFileName& ofn);

// --- Colour dialog ---
using DialogHookProc = uintptr_t (*)(WindowHandle dialog, uint32_t message, WParam wParam, LParam lParam);
struct ChooseColorRecord {
  WindowHandle owner = WindowHandle::None;
  uint32_t rgbResult = 0;              // 0x00BBGGRR; the start colour with CC_RGBINIT, the choice after
  uint32_t* customColours = nullptr;   // 16 entries, read and (when the user changed them) written
  uint32_t flags = 0;                  // CC_ flags; CC_ENABLEHOOK calls `hook`
  LParam custData = 0;
  DialogHookProc hook = nullptr;       // gets WM_INITDIALOG with lParam = this record
};
// True with rgbResult set when a colour was chosen; false when cancelled.
bool ChooseColor(ChooseColorRecord& record);

// --- Shell and connectivity ---
// More than 32 when the target was opened, SE_ERR_NOASSOC otherwise.
intptr_t ShellExecute(WindowHandle owner, const char* verb, const char* target, const char* parameters,
                      const char* directory, int show);
// True when the machine counts as online; flags (may be nullptr) get INTERNET_CONNECTION_LAN then, else 0.
bool InternetGetConnectedState(uint32_t* flags);

// --- Pop-up menus ---
MenuHandle CreatePopupMenu();
// Appends an item: MF_SEPARATOR, MF_POPUP (idOrSubmenu is a MenuHandle), or a command with id;
// MF_GRAYED, MF_DISABLED and MF_CHECKED apply. False for a dead menu or submenu.
bool AppendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu, const char* text);
int GetMenuItemCount(MenuHandle menu);
// Destroys the menu and, as the original does, its submenus.
bool DestroyMenu(MenuHandle menu);
// Shows the menu at a screen point and asks the responder. A choice of a greyed, disabled or missing
// item counts as none. With TPM_RETURNCMD: the chosen command, 0 for none. Otherwise: posts
// WM_COMMAND (low word = command, high word 0) to owner for a choice and returns nonzero whether or
// not something was chosen; 0 for a dead menu or owner or an empty menu.
uintptr_t TrackPopupMenu(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner);

} // namespace os
