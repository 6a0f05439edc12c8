#pragma once
#include "controls/CaptionedEntry.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

#include <vector>

// One control of the settings panel: its caption, its parameter and, when the item edits a
// value outside the panel, a pointer to that value.
struct PanelItem : CaptionedEntry {
  int32_t paramIdx = -1;
  double* valuePtr = nullptr;  // not owned
};

// What a settings panel info line shows (AddInfoLine).
enum class InfoLineKind : int { Version = 0, Host = 1, Format = 2, Arch = 3, FreeText = 4 };

// The editor's settings panel: a button area that opens a coloured panel of captioned controls
// and information lines. While it is open every other control of the editor lets the mouse pass;
// a click on the panel outside its controls closes it. Value 0 closed, 1 open. The panel's
// controls belong to the graphics' list, as every control does. Editor thread.
class Quill_GlobalSettings : public IControl, public ZeroObject {
public:
  Quill_GlobalSettings(IPlugBase* plug, int paramIdx, int originX, int originY, PixelRect buttonRect,
                       PixelRect panelRect, ArgbColour panelColour, const TextStyle& style, ZeroHub* hub);

  // Closed: opens (items shown, the control covers the panel and the button, layer 2). Open: the
  // first item under the point takes the press and nothing else happens; a press on no item
  // closes (items hidden, every control's own pass-through flag back). Redraws the editor.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override { HandleMousePress(x, y, keys); }
  // Closed: nothing. Open: on the first frame makes the rest of the editor let the mouse pass and
  // copies the items' outside values into their parameters (under the plug lock); every frame
  // the panel, each caption and each item, and asks for the next frame.
  bool Draw(IGraphics& graphics) override;
  // Hides or shows the items; the panel's own flag stays.
  void SetHidden(bool hide) override;

  // A hidden line of text at (x, y): "Effect Version: v1.2.0", "DAW Host: " + the host's name,
  // "Plugin Format: " + the format's name, "Arch: " + x64 or x86, or the text. Returns its index
  // in the graphics' list (-1 without graphics).
  int AddInfoLine(int x, int y, InfoLineKind kind, const char* text);
  int AddInfoLine(int x, int y, int kind, const char* text) {
    return AddInfoLine(x, y, static_cast<InfoLineKind>(kind), text);
  }
  // Adds a control (hidden until the panel opens) with a caption above it and, for a bound
  // control, the outside value it edits; or refreshes an item's caption and position. Returns the
  // control's index in the graphics' list; -1 when it was an item already.
  int AddItem(IControl* control, const char* caption, double* valuePtr);
  // The panel's top-left goes to (x, y); the closed button becomes buttonRect; the items move back
  // by the origin given to the constructor, which becomes (0, 0).
  void SetArea(int x, int y, PixelRect buttonRect);

  // The text an info line of this kind shows.
  std::string InfoLineText(InfoLineKind kind, const char* text) const;

  struct SavedMouseFlag {
    IControl* control;
    bool passThroughMouse;
  };

  PixelRect panelRect{};
  PixelRect buttonRect{};
  ArgbColour panelColour{};
  int32_t originX = 0, originY = 0;
  bool inert = false;
  std::vector<SavedMouseFlag> savedMouseFlags;
  std::vector<PanelItem> items;

private:
  void Close();
  bool IsItem(const IControl* control) const;
  void MakeInert();
  // Writes the saved flags back to the controls still in the graphics' list.
  void RestoreMouseFlags();
  void CopyOutsideValues();
};
