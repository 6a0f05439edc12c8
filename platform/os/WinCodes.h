/*
 * Numeric codes for messages, keys, styles, flags and results shared by the headless window back
 * end, its dialogs and the programs driving it, together with constexpr helpers that pack two
 * 16-bit halves into a WParam or LParam, unpack them with or without sign, and build or split
 * 0x00BBGGRR colour values. The constants are plain values, combined with bitwise OR where they
 * are flags. The mouse helpers read signed coordinates and deltas, so negative values survive a
 * round trip through MakeLParam or MakeWParam.
 */
#pragma once
#include <cstdint>

// The numeric message, key, style and result codes of the original window system,
// kept with their original values so the editor's rules hold at message level.
// This is the one place they are defined.

namespace os {

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// Messages.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_SETTEXT = 0x000C;
inline constexpr uint32_t WM_GETTEXT = 0x000D;
inline constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_SETFONT = 0x0030;
inline constexpr uint32_t WM_GETFONT = 0x0031;
inline constexpr uint32_t WM_GETDLGCODE = 0x0087;
// SimulateKeyPress posts WM_KEYDOWN and then WM_KEYUP, while SimulateTyping posts one WM_CHAR per
// character to the focus window.
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_INITDIALOG = 0x0110;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_CTLCOLOREDIT = 0x0133;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
// Each button's messages come as a run of three (down, up, double-click): left 0x0201 to 0x0203,
// right 0x0204 to 0x0206, middle 0x0207 to 0x0209.
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
// Sent in place of the down message for a second press within 500 ms and 4 pixels, only on a
// window whose class has CS_DBLCLKS.
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
// The wParam carries the signed delta in its high word and the key flags in its low word; the
// lParam holds screen coordinates, not client ones.
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr uint32_t WM_MOUSEHOVER = 0x02A1;
// Sent once after TrackMouseEvent with TME_LEAVE when the pointer leaves the tracked window.
inline constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr uint32_t WM_USER = 0x0400;

// Edit box messages.
inline constexpr uint32_t EM_GETSEL = 0x00B0;
inline constexpr uint32_t EM_SETSEL = 0x00B1;
inline constexpr uint32_t EM_LIMITTEXT = 0x00C5;
inline constexpr uint32_t EM_GETLIMITTEXT = 0x00D5;

// Answers to WM_GETDLGCODE.
inline constexpr uint32_t DLGC_WANTARROWS = 0x0001;
inline constexpr uint32_t DLGC_WANTALLKEYS = 0x0004;
inline constexpr uint32_t DLGC_HASSETSEL = 0x0008;
inline constexpr uint32_t DLGC_WANTCHARS = 0x0080;

// Button and modifier flags in the wParam of mouse messages.
inline constexpr uint32_t MK_LBUTTON = 0x0001;
inline constexpr uint32_t MK_RBUTTON = 0x0002;
inline constexpr uint32_t MK_SHIFT = 0x0004;
inline constexpr uint32_t MK_CONTROL = 0x0008;
inline constexpr uint32_t MK_MBUTTON = 0x0010;
// One wheel notch.
inline constexpr int WHEEL_DELTA = 120;

// Virtual key codes. Digit keys are '0'..'9' (48..57), letter keys 'A'..'Z' (65..90).
inline constexpr uint32_t VK_LBUTTON = 0x01;
inline constexpr uint32_t VK_RBUTTON = 0x02;
inline constexpr uint32_t VK_MBUTTON = 0x04;
inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_SHIFT = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU = 0x12;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
// VK_END through VK_DOWN are consecutive (0x23 to 0x28), VK_END and VK_HOME first and then the
// four arrows.
inline constexpr uint32_t VK_END = 0x23;
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_DELETE = 0x2E;

// Window, window-class and edit box styles.
inline constexpr uint32_t WS_POPUP = 0x80000000u;
inline constexpr uint32_t WS_CHILD = 0x40000000u;
inline constexpr uint32_t WS_VISIBLE = 0x10000000u;
// Extended styles live in a separate word, so their small values never clash with the style bits
// above.
inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;
inline constexpr uint32_t WS_EX_MDICHILD = 0x00000040u;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;
// ES_LEFT is 0, so left alignment is the absence of ES_CENTER and ES_RIGHT; test those bits rather
// than comparing with ES_LEFT.
inline constexpr uint32_t ES_LEFT = 0x0000;
inline constexpr uint32_t ES_CENTER = 0x0001;
inline constexpr uint32_t ES_RIGHT = 0x0002;
inline constexpr uint32_t ES_MULTILINE = 0x0004;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x0080;

// WM_SIZE kind, SetWindowPos flags, GetAncestor kinds, mouse tracking flags.
inline constexpr WParam SIZE_RESTORED = 0;
inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_NOZORDER = 0x0004;
inline constexpr uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr uint32_t GA_PARENT = 1;
inline constexpr uint32_t GA_ROOT = 2;
// TME_CANCEL is the top bit and only has effect together with TME_LEAVE.
inline constexpr uint32_t TME_HOVER = 0x00000001u;
inline constexpr uint32_t TME_LEAVE = 0x00000002u;
inline constexpr uint32_t TME_CANCEL = 0x80000000u;
inline constexpr uint32_t HOVER_DEFAULT = 0xFFFFFFFFu;
// With PM_NOREMOVE PeekMessage reads the message and leaves it queued.
inline constexpr uint32_t PM_NOREMOVE = 0x0000;
inline constexpr uint32_t PM_REMOVE = 0x0001;

// Pop-up menus.
inline constexpr uint32_t MF_STRING = 0x0000;
inline constexpr uint32_t MF_GRAYED = 0x0001;
inline constexpr uint32_t MF_DISABLED = 0x0002;
inline constexpr uint32_t MF_CHECKED = 0x0008;
inline constexpr uint32_t MF_POPUP = 0x0010;
inline constexpr uint32_t MF_SEPARATOR = 0x0800;
inline constexpr uint32_t TPM_LEFTBUTTON = 0x0000;
inline constexpr uint32_t TPM_RIGHTBUTTON = 0x0002;
inline constexpr uint32_t TPM_RETURNCMD = 0x0100;

// Message boxes: button sets (low four bits of the type), icons, and the answers.
inline constexpr uint32_t MB_OK = 0x0000;
inline constexpr uint32_t MB_OKCANCEL = 0x0001;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr uint32_t MB_YESNOCANCEL = 0x0003;
inline constexpr uint32_t MB_YESNO = 0x0004;
inline constexpr uint32_t MB_RETRYCANCEL = 0x0005;
inline constexpr uint32_t MB_TYPEMASK = 0x000F;
inline constexpr uint32_t MB_ICONERROR = 0x0010;
inline constexpr uint32_t MB_ICONQUESTION = 0x0020;
inline constexpr uint32_t MB_ICONWARNING = 0x0030;
inline constexpr uint32_t MB_ICONINFORMATION = 0x0040;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// File and colour dialogs, shell and connectivity.
inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002u;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800u;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000u;
inline constexpr uint32_t CC_RGBINIT = 0x0001;
inline constexpr uint32_t CC_FULLOPEN = 0x0002;
inline constexpr uint32_t CC_ENABLEHOOK = 0x0010;
inline constexpr uint32_t CC_SOLIDCOLOR = 0x0080;
inline constexpr uint32_t CC_ANYCOLOR = 0x0100;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr intptr_t SE_ERR_FNF = 2;
inline constexpr intptr_t SE_ERR_NOASSOC = 31;
inline constexpr uint32_t INTERNET_CONNECTION_LAN = 0x02;

// Packing as the window procedures decode it.
constexpr uint32_t LoWord(uintptr_t v) { return static_cast<uint32_t>(v & 0xFFFF); }
constexpr uint32_t HiWord(uintptr_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFF); }
// Two 16-bit halves in the low 32 bits, zero-extended as the original macros do.
constexpr LParam MakeLParam(int lo, int hi) {
  return static_cast<LParam>((static_cast<uint32_t>(hi) & 0xFFFF) << 16 | (static_cast<uint32_t>(lo) & 0xFFFF));
}
constexpr WParam MakeWParam(int lo, int hi) { return static_cast<WParam>(MakeLParam(lo, hi)); }
// Signed pointer coordinates of a mouse message.
constexpr int XFromLParam(LParam l) { return static_cast<int16_t>(LoWord(static_cast<uintptr_t>(l))); }
constexpr int YFromLParam(LParam l) { return static_cast<int16_t>(HiWord(static_cast<uintptr_t>(l))); }
// Signed wheel delta of WM_MOUSEWHEEL (multiples of WHEEL_DELTA) and its key flags.
constexpr int WheelDeltaFromWParam(WParam w) { return static_cast<int16_t>(HiWord(w)); }
constexpr uint32_t KeyFlagsFromWParam(WParam w) { return LoWord(w); }

// Colour values of the colour dialog: 0x00BBGGRR.
constexpr uint32_t Rgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r) & 0xFF) | (static_cast<uint32_t>(g) & 0xFF) << 8 | (static_cast<uint32_t>(b) & 0xFF) << 16;
}
// The inverses of Rgb: for 0x000080FF RedOf is 255, GreenOf 128 and BlueOf 0.
constexpr int RedOf(uint32_t c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

} // namespace os
