#pragma once
#include "framework/graphics/ChoiceMenu.h"
#include "framework/graphics/GraphicsCaches.h"
#include "framework/graphics/GuiRecords.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/GrowString.h"
#include "framework/plug/IGraphicsLink.h"
#include "framework/plug/PointerList.h"
#include "platform/os/ScopedLock.h"
#include "platform/bitmapkit/Bitmap.h"
#include "platform/bitmapkit/Font.h"

#include <initializer_list>

class IHostViewContainer;
class IPlugBase;
class PlugParam;
class UndoHistory;

// The editor's graphics core: one per plug-in instance. Owns the ordered control list (index 0
// is drawn first) and the drawing surface, offers the drawing operations controls use inside
// Draw, and loads images and fonts through the process-wide caches. The window layer derives
// from it and implements the platform operations.
class IGraphics : public IGraphicsLink {
public:
  // No surface yet; a frame rate of 0 or less gives 120.
  IGraphics(IPlugBase* plug, int width, int height, int frameRate);
  // Deletes the key catcher, every control from the last to the first, and the surface.
  // Images, strips and fonts stay in the caches.
  ~IGraphics() override;
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // Platform operations, implemented by the window layer.
  // Copies the rectangle of the surface to the window.
  virtual bool BlitToWindow(PixelRect rect) = 0;
  // DrawTextInRect measuring only, not single-line.
  virtual bool MeasureText(TextStyle& style, const char* text, PixelRect& rect);
  virtual void CancelTextEntry() = 0;
  // Stores the size, makes a new surface of that size, then IPlugBase::ResizeEditor.
  virtual void Resize(int width, int height);
  virtual bool HasWindow() { return GetNativeWindow() != nullptr; }
  virtual const char* GetDrawingApiName() { return ""; }
  virtual int ShowMessageBox(const char* text, const char* caption, int type) = 0;
  // Shows the menu; returns the (sub)menu holding the chosen item with its chosenIndex set,
  // or nullptr when nothing was chosen.
  virtual ChoiceMenu* ShowPopupMenu(ChoiceMenu& menu, PixelRect rect) = 0;
  virtual void OpenTextEntry(IControl* control, TextStyle& style, PixelRect rect, const char* initialText,
                             PlugParam* param) = 0;
  virtual void GetHostPath(GrowString& out) = 0;
  virtual void GetPluginPath(GrowString& out) = 0;
  virtual void GetDesktopPath(GrowString& out) = 0;
  virtual void GetDocumentsPath(GrowString& out) = 0;
  virtual void GetAppDataPath(GrowString& out, bool common) = 0;
  virtual void GetUserAppDataPath(GrowString& out) = 0;
  virtual void ChooseFile(GrowString& file, int action, GrowString& folder, const char* extensions) = 0;
  virtual bool ChooseColour(ArgbColour& colour, const char* prompt) = 0;
  virtual bool OpenWebPage(const char* url, const char* caption, const char* confirmText, const char* errorText) = 0;
  virtual int NoOpQuery() { return 0; }
  virtual void* CreateEditorWindow(void* parent) = 0;
  virtual void NoOpHookA() {}
  virtual void NoOpHookB() {}
  virtual void DestroyEditorWindow() = 0;
  virtual void* GetNativeWindow() = 0;
  // The process clipboard's text; false and "" when it holds none.
  virtual bool ReadClipboardText(GrowString& out);
  virtual void HidePointer() {}
  virtual void RestorePointer() {}
  virtual void NoOpHookC() = 0;
  // A new image decoded from the module's PNG resource of that id and name, or nullptr; the
  // caller owns it. Only names whose text after the last full stop is "png" (any case) load.
  virtual kit::Bitmap* LoadImageResource(int resourceId, const char* fileName);

  // Surfaces and controls.
  // Creates the surface, width x height, all transparent black.
  void CreateDrawSurfaces() override;
  // Appends the control (the list owns it from now on), renumbers every listIndex and returns
  // the new control's. A null control is not added; the result then refers to a dummy -1.
  int& AddControl(IControl* control);
  // Loads a one-frame strip and appends an opaque IBitmapControl at (x, y); returns its
  // position. listIndex is not renumbered here.
  int AddImageControl(int paramIdx, int resourceId, const char* resourceName, int x, int y);
  // Inserts a full-size IPanelControl of the colour at position 0 and renumbers.
  void AddBackgroundPanel(ArgbColour colour);
  // Deletes the first entry equal to the control and closes the gap (no renumbering of
  // listIndex; the capture and hover positions follow); returns count - 1. An absent control
  // removes nothing. A control's own event handler may remove it (or any other): the dispatch
  // that called it reads nothing of it afterwards.
  int RemoveControl(IControl* control);
  int ControlCount() const { return controls_.Count(); }
  // nullptr outside the list.
  IControl* GetControl(int index) const { return controls_.Get(index); }

  // Images and fonts.
  // A new strip of the image with this id and name: from the image cache, else decoded once and
  // cached (two products' images under one id are two images).
  // Every call registers and returns a new strip (two calls share one image). A missing or
  // broken image gives an empty strip that draws nothing; it is not cached, so a later call
  // tries again.
  BitmapStrip* LoadImageStrip(int resourceId, const char* resourceName, int frames, bool framesHorizontal);
  // Adds the strip's image to the image cache as a derived image (id -1).
  void CacheImage(BitmapStrip& strip);
  // Removes the strip's image from the cache and frees it, unless a registered strip still
  // draws from it; a freed strip is left empty. Nothing for an image that is not cached.
  void ReleaseImage(BitmapStrip& strip);
  // A new cached image of the rectangle of the strip's image; frames kept, stacked.
  BitmapStrip CropBitmap(BitmapStrip& strip, PixelRect rect);
  // A new cached image of the whole strip scaled (bilinear) to width x height; frames kept, stacked.
  BitmapStrip ScaleBitmap(BitmapStrip& strip, int width, int height);
  // The font for the style's size, orientation, style and face (quality is not part of the key),
  // created once per process; stored in style.font. nullptr when it cannot be made.
  kit::Font* GetCachedFont(TextStyle& style);
  // Draws (or measures) the text in rect. Null or empty text: nothing, true. No font: false.
  // Measuring places the extent in rect by align: 0 {left, top, left + w, top + h}; 1 centred
  // on the rectangle's middle; 2 {right - w, top, right, top + h}.
  bool DrawTextInRect(TextStyle& style, const char* text, PixelRect& rect, bool measureOnly, bool singleLine);

  // Drawing primitives on the surface; image blits are clipped to the paint rectangle.
  // Frame is 1-based; frames below 2 draw the first frame. An empty strip draws nothing (false).
  bool DrawFrame(BitmapStrip& strip, PixelRect dest, int frame, const BlendSpec* blend = nullptr);
  bool DrawImageRegion(BitmapStrip& strip, PixelRect dest, int srcX, int srcY, const BlendSpec* blend = nullptr);
  bool FillRectangle(ArgbColour colour, PixelRect rect, const BlendSpec* blend = nullptr);
  bool FillCircle(ArgbColour colour, int cx, int cy, float radius, const BlendSpec* blend = nullptr, bool antialias = true);
  // Four one-pixel lines along the edges, right and bottom included.
  bool DrawRectOutline(ArgbColour colour, PixelRect rect);
  // thickness outlines, each one pixel further in; nothing below 1.
  bool DrawRectBorder(ArgbColour colour, PixelRect rect, int thickness);
  // A line between the truncated end points.
  bool DrawLine(ArgbColour colour, float x1, float y1, float x2, float y2, const BlendSpec* blend = nullptr,
                bool antialias = false);
  bool DrawLineBlended(ArgbColour colour, int x1, int y1, int x2, int y2, float weight);
  // count + 1 parallel lines, shifted down for flat lines and right for steep ones; returns false.
  bool DrawThickLine(ArgbColour colour, float x1, float y1, float x2, float y2, int count,
                     const BlendSpec* blend = nullptr, bool antialias = false);
  bool DrawHorizontalLine(ArgbColour colour, int y, int x1, int x2);
  bool DrawHorizontalLineBlended(ArgbColour colour, int y, int x1, int x2, float weight);
  bool DrawVerticalLine(ArgbColour colour, int x, int y1, int y2);
  bool DrawVerticalLineBlended(ArgbColour colour, int x, int y1, int y2, float weight);
  bool DrawVerticalLineWithMode(ArgbColour colour, int x, int y1, int y2, float weight, int kitMode);
  // A band `width` thick below the polyline through (xOrigin + i, values[i]), i < count; reads
  // only the count values given (the last point keeps the slope before it).
  bool DrawValueCurve(ArgbColour colour, int xOrigin, const float* values, int count, float width);

  // Mouse and keys, from the window (editor pixels). The target of an event is the topmost
  // control that is not hidden, not greyed and hit; a pass-through target hands the event to
  // every other visible, non-pass-through control whose target rectangle holds the point.
  // Ends an open host edit, then captures the target, begins a host edit on its parameter and
  // presses it. VST3 right clicks on a bound control open the host's menu instead; a host view
  // container may take the press (the edit then stays unbegun).
  void DispatchMousePress(int x, int y, MouseKeys& keys);
  // The captured control (else the one hit) is released; an edit begun by the press gets an undo
  // step (not for pass-through targets) and its end. A release without a begun edit ends nothing.
  void DispatchMouseRelease(int x, int y, MouseKeys& keys);
  // Drags the captured control by the movement since the last event; no capture or no move:
  // nothing.
  void DispatchMouseDrag(int x, int y, MouseKeys& keys);
  // A doubleClickAsPress target is captured and pressed (true: the window takes the capture);
  // any other gets its double-click, bracketed as a host edit with an undo step when bound.
  bool DispatchDoubleClick(int x, int y, MouseKeys& keys);
  // The captured control (else the one hit) takes the wheel turn.
  void DispatchWheel(int x, int y, MouseKeys& keys, int notches);
  // With mouse-over on: the captured control (else the topmost visible one hit, greyed ones with
  // hoverWhenGrayed included) gets the move, the previous hover control its leave. Returns
  // mouseOverEnabled (true: the window should report the pointer leaving).
  bool DispatchMouseOver(int x, int y, MouseKeys& keys);
  // HandleMouseLeave on every control (also those after one that removes itself), then no
  // hover control.
  void DispatchMouseLeave();
  // The captured control (else the one hit) unless it is the background at position 0, else the
  // key catcher; false when nobody handled the key.
  bool DispatchKey(int x, int y, int key);
  // Hands an event on to the controls beneath the sender (the sender skipped) by the
  // pass-through rule; coordinates and amounts are truncated. keys nullptr: no buttons.
  void ForwardMouseEvent(IControl* sender, double x, double y, MouseKeys* keys, int kind, double dx, double dy,
                         double notches);
  // Drops the capture (before a pop-up menu takes the mouse); lastY stays.
  void ReleaseMouseCapture();
  // The parameter whose host edit a press began and a release has not ended yet, -1 when none.
  int OpenEditParam() const { return editParam_; }

  // Paint cycle.
  // Unites the draw rectangles of the controls that need a redraw into rect; true when any does.
  bool CollectDirtyRect(PixelRect& rect);
  // Draws the controls overlapping rect, layer by layer in list order, cleans every control
  // of each layer pass, then BlitToWindow(rect). An empty list draws nothing and returns true.
  bool PaintRect(PixelRect rect);
  // MarkDirty(false) on every control.
  void MarkAllDirty();
  void SetStrictDrawing(bool on);

  // Values between plug and controls.
  // ApplyPlugValue on the control at that position; nothing outside the list.
  void ApplyPlugValueToControl(int index, double normalised);
  // Every control bound to the parameter takes the value (plain values are normalised through
  // the parameter first); every control linked to it takes it as a linked value.
  void ApplyPlugValueToParam(int paramIdx, double value, bool isNormalised) override;
  // ApplyUserValue on every control bound to the parameter.
  void ApplyUserValueToParam(int paramIdx, double normalised);
  // Sets clampLo and clampHi of every control bound to the parameter (normalising plain values).
  void ClampParamControls(int paramIdx, double lo, double hi, bool isNormalised);
  void SetParamControlsGrayed(int paramIdx, bool grayed) override;
  void SetParamControlsHidden(int paramIdx, bool hidden);
  // The value prompt: a menu of the display texts, in their order, for list parameters and bool
  // ones with texts (the chosen entry's value is applied), else a text entry on the current value.
  void PromptForParamValue(IControl* control, PlugParam* param, PixelRect* rect);
  // Applies a committed text entry: display text or number for a parameter (negated when the
  // parameter negates its display), else the control's AcceptEnteredText.
  void CommitTextEntry(IControl* control, PlugParam* param, const char* text);

  IPlugBase* GetPlug() const { return plug_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int FrameRate() const { return frameRate_; }
  kit::Bitmap& Surface() { return surface_; }
  const kit::Bitmap& Surface() const { return surface_; }
  // The graphics lock: painting and every Dispatch hold it. Whoever changes the control list
  // off the editor thread (a chain restore on the host's state thread) takes it first. Order
  // everywhere: graphics lock, then plug lock; never the graphics lock under the plug lock.
  CriticalSection& Lock() { return lock_; }
  CriticalSection* EditorLock() override { return &lock_; }

  // Set by the window layer, the bindings and the product directly.
  PixelRect paintRect{};
  bool pointerHidden = false;
  int savedPointerX = -1, savedPointerY = -1;
  IHostViewContainer* hostViewContainer = nullptr;  // not owned; set by a binding
  int captureIndex = -1;
  int hoverIndex = -1;
  int lastX = 0, lastY = 0;
  bool mouseOverEnabled = false;
  bool strictDrawing = true;
  bool tooltipsEnabled = false;
  IControl* keyCatcher = nullptr;  // owned
  bool historyEnabled = false;
  UndoHistory* history = nullptr;  // not owned

protected:
  // Opens a host edit of the parameter; one is open at a time (a press's, or a committed entry's).
  void BeginEdit(int paramIdx);
  // Ends the open edit, if any; with an undo step first when asked and history is on.
  void EndEdit(bool recordUndo);
  // Size, weight, slant and face of the style's font; orientation and quality left at their defaults.
  static kit::FontSpec TextFontSpec(const TextStyle& style);
  // No capture and no last pointer position.
  void DropCapture();

private:
  // A list position that follows removals while event handlers run: once the control there is
  // removed, the position holds the one that moved up into its place. Positions register for
  // their scope, so they nest as the calls do; RemoveControl updates them, so none is const.
  class HeldPosition {
  public:
    HeldPosition(IGraphics& graphics, int index);
    ~HeldPosition();
    HeldPosition(const HeldPosition&) = delete;
    HeldPosition& operator=(const HeldPosition&) = delete;
    // The control still at the position; nullptr once it was removed or outside the list.
    IControl* Control() const;
    // On to the next control: the one after it, or the one that took a removed one's place.
    void Advance();
    // The list entry at `removed` is gone.
    void OnRemoved(int removed);
    int Index() const { return index_; }
    HeldPosition* Outer() const { return outer_; }

  private:
    IGraphics& graphics_;
    HeldPosition* outer_;
    int index_;
    bool gone_ = false;
  };

  CriticalSection lock_;
  PointerList<IControl> controls_;
  IPlugBase* plug_ = nullptr;
  kit::Bitmap surface_;
  int width_ = 0, height_ = 0;
  int frameRate_ = 120;
  int noControlIndex_ = -1;
  int editParam_ = -1;  // host edit begun by a press, not yet ended
  HeldPosition* held_ = nullptr;  // innermost registered position

  // Topmost control position hit by the pointer, not hidden and not greyed (hovering: greyed
  // ones with hoverWhenGrayed count too); -1 when none.
  int FindTarget(int x, int y, bool hovering = false);
  // The captured control's position, else FindTarget.
  int CapturedOrTarget(int x, int y);
  // handle on the control at index, or on the controls beneath it when it passes events through.
  template <typename Handle> void HandleOrForward(int index, int x, int y, Handle handle);
  // Renumbers every listIndex from the list order.
  void RenumberControls();
  // Plain values of the parameter made normalised in place; false (values kept) without it.
  bool NormaliseValues(int paramIdx, std::initializer_list<double*> values) const;
  // Ends the edit and capture of a press whose release never came; the position hit, -1 when none.
  int NewClickTarget(int x, int y);
  // The control at index takes the mouse, from (x, y).
  void CaptureAt(int index, int x, int y);
  // apply on every control bound to the parameter.
  template <typename Apply> void ForEachBoundControl(int paramIdx, Apply apply);
  // visit on every control in list order; one removed meanwhile neither is visited later nor
  // makes the walk skip the next.
  template <typename Visit> void ForEachControl(Visit visit) {
    for (HeldPosition at(*this, 0); IControl* c = at.Control(); at.Advance()) visit(c);
  }
  // Calls handle on every control but the one at position skip (-1: none) that takes forwarded
  // events at (x, y).
  template <typename Handle> void ForwardToControlsBeneath(int skip, int x, int y, Handle handle);
};
