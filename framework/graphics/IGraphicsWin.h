#pragma once
#include "framework/graphics/IGraphics.h"
#include "platform/bitmapkit/Font.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Window.h"

#include <array>
#include <cstdint>
#include <memory>

// The editor on the window back end: a child window of the host's window with a redraw timer,
// whose messages become the dispatch calls of IGraphics, plus the pop-up menus, the one-line
// text entry, dialogs, message boxes, clipboard and folder queries. Window thread only.
//
// Opening it from a host: make (or take) a parent window, CreateEditorWindow(parent), then keep
// calling os::PumpMessages() and os::FireDueTimers() on the editor's thread (the back end has no
// message loop of its own); the pixels are os::GetWindowFramebuffer(window).
class IGraphicsWin : public IGraphics {
public:
  static constexpr const char* kWindowClassName = "IPlugWndClass";
  static constexpr uintptr_t kTimerId = 2;
  static constexpr intptr_t kEntryBoxId = 99;

  // 0 idle, 1 editing (the box has the focus), 2 repainted while open, 3 cancel, 4 commit.
  enum TextEntryState : int32_t { kEntryIdle = 0, kEntryEditing = 1, kEntryRepainted = 2, kEntryCancel = 3,
                                  kEntryCommit = 4 };

  IGraphicsWin(IPlugBase* plug, int width, int height, int frameRate = 0) : IGraphics(plug, width, height, frameRate) {}
  // Closes the window (dropping an open entry) before the controls go.
  ~IGraphicsWin() override;

  // Copies the rectangle of the surface into the window's framebuffer; true.
  bool BlitToWindow(PixelRect rect) override;
  // The next timer tick removes the box without applying its text.
  void CancelTextEntry() override { entryState = kEntryCancel; }
  // A new size: surface and plug first, then the window (not in AAX) and its child-window
  // parents (not in VST3 or RTAS) grow by the difference; the same size does nothing.
  void Resize(int width, int height) override;
  bool HasWindow() override { return window != os::WindowHandle::None; }
  const char* GetDrawingApiName() override { return "Windows GDI"; }
  // Owned by the host's top-level window (found once); returns the button pressed.
  int ShowMessageBox(const char* text, const char* caption, int type) override;
  // Drops the mouse capture, shows the menu under rect and returns the (sub)menu of the choice
  // with its chosenIndex set; nullptr when dismissed or without a window.
  ChoiceMenu* ShowPopupMenu(ChoiceMenu& menu, PixelRect rect) override;
  // A one-line box over rect (one pixel larger) holding initialText selected, with the control's
  // entry length as its limit; its text is applied at the timer tick after Enter or leaving the
  // box. Nothing without a control or window, or while a box is open.
  void OpenTextEntry(IControl* control, TextStyle& style, PixelRect rect, const char* initialText,
                     PlugParam* param) override;
  // Folders: the host executable's and this module's end in '/'; the others have no trailing '/'.
  void GetHostPath(GrowString& out) override;
  void GetPluginPath(GrowString& out) override;
  void GetDesktopPath(GrowString& out) override;
  void GetDocumentsPath(GrowString& out) override;
  void GetAppDataPath(GrowString& out, bool common) override;
  void GetUserAppDataPath(GrowString& out) override { GetAppDataPath(out, false); }
  // action 1 saves (asks before overwriting), any other opens an existing file; extensions are
  // blank-separated without dots, the first is the default. Chosen: file = the path, folder =
  // its folder; cancelled or no window: file = "" (an empty folder became the desktop).
  void ChooseFile(GrowString& file, int action, GrowString& folder, const char* extensions) override;
  // True with red, green and blue set when chosen (alpha kept); the custom colours stay for the
  // object's life.
  bool ChooseColour(ArgbColour& colour, const char* prompt) override;
  // Asks first when confirmText is given (anything but Yes: false); offline or a failed open
  // shows errorText when given and returns false.
  bool OpenWebPage(const char* url, const char* caption, const char* confirmText, const char* errorText) override;
  // Opens the editor in parent (a os::WindowHandle as void*); an open one moves to the new parent
  // keeping its offset and size. Returns the window, nullptr on failure.
  void* CreateEditorWindow(void* parent) override;
  // Ends the host edit of a press under way (with its undo step), drops an open entry, destroys
  // the window; the last one unregisters the window class.
  void DestroyEditorWindow() override;
  void* GetNativeWindow() override { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }
  void HidePointer() override;
  void RestorePointer() override;
  void NoOpHookC() override {}

  static os::LResult WindowProc(os::WindowHandle w, uint32_t message, os::WParam wParam, os::LParam lParam);
  static os::LResult TextEntryProc(os::WindowHandle w, uint32_t message, os::WParam wParam, os::LParam lParam);
  // Open editor windows in this process.
  static int OpenCount();
  // The key number of a WM_KEYDOWN virtual key, -1 for keys the editor does not map.
  static int MapVirtualKey(os::WParam key);

  void* moduleInstance = nullptr;
  os::WindowHandle window = os::WindowHandle::None;
  os::WindowHandle entryBox = os::WindowHandle::None;
  os::WindowHandle tooltipWindow = os::WindowHandle::None;  // tooltips are never switched on
  IControl* entryControl = nullptr;
  PlugParam* entryParam = nullptr;
  os::WindowProc entryPreviousProc = nullptr;
  int32_t entryState = kEntryIdle;
  bool tooltipShown = false;
  int32_t tooltipIndex = -1;
  std::unique_ptr<std::array<uint32_t, 16>> customColours;
  uint32_t processId = 0;
  os::WindowHandle parentWindow = os::WindowHandle::None;
  os::WindowHandle messageOwner = os::WindowHandle::None;
  GrowString hostClassName;

private:
  os::LResult HandleMessage(uint32_t message, os::WParam wParam, os::LParam lParam);
  void TimerStep();
  void RemoveTextEntry();
  // DestroyEditorWindow without host calls (for the destructor).
  void CloseWindow();
  MouseKeys KeysOf(os::WParam wParam) const;
  os::MenuHandle BuildNativeMenu(ChoiceMenu& menu, int& next, int depth);
  bool EntryOpen() const { return entryBox != os::WindowHandle::None; }
  // The entry's control is still in the control list.
  bool EntryControlListed() const;
  // The whole editor area is to be repainted.
  void InvalidateAll();

  std::unique_ptr<kit::Font> entryFont_;  // lives as long as the box
};
