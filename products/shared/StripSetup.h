#pragma once
// The steps both strips take when an instance is built: the plug's configuration, the fixed
// parameters, the followers joining the hub, the editor with its history and window, and both
// A/B sides holding the start state.
#include <array>
#include <memory>

#include "controls/FFTWaveSwitcher.h"
#include "controls/Relaxed.h"
#include "dsp/VU_Envelope.h"
#include "framework/graphics/HeadlessEditorWindow.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/plug/ABCompare.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/UndoHistory.h"
#include "framework/plug/ZeroObject.h"
#include "platform/os/ModulePath.h"

// The maker's configuration with the product's name, id and declared parameter count.
inline PlugConfig StripPlugConfig(const char* name, int32_t uniqueId, int params) {
  return {.params = params,
          .channelIO = "1-1 2-2",
          .presets = 20,
          .effectName = name,
          .productName = "",
          .makerName = "Quill-Audio",
          .versionWord = 0x10200,
          .uniqueId = uniqueId,
          .makerId = MakeFourCC("Qnlb"),
          .latency = 4096,
          .stateInChunks = true};
}

// A parameter the strip sets up itself, at its index.
struct FixedParamRow {
  int index;
  ParamRow row;
};

// The rows in their order; on reaching the A/B copy parameter the history binds to the plug with
// its undo and redo parameters.
template <size_t N>
void SetupFixedParams(IPlugBase& plug, const FixedParamRow (&rows)[N], UndoHistory& undo, int abCopy, int undoParam,
                      int redoParam) {
  for (const FixedParamRow& p : rows) {
    plug.ParameterAt(p.index)->Setup(p.row);
    if (p.index == abCopy) {
      undo.Bind(&plug);
      undo.SetButtons(undoParam, redoParam);
    }
  }
}

template <size_t N>
void JoinFollowers(std::array<VU_Envelope, N>& followers, ZeroHub& hub) {
  for (VU_Envelope& f : followers) {
    f.Reset();
    f.JoinHub(&hub);
  }
}

// The editor of the whole size, recording edits in the history, over a black panel.
inline IGraphicsWin* NewStripEditor(IPlugBase* plug, int width, int height, int frameRate, UndoHistory* history) {
  auto* editor = new IGraphicsWin(plug, width, height, frameRate);
  editor->moduleInstance = os::ModuleInstance();
  editor->history = history;
  editor->historyEnabled = true;
  editor->AddBackgroundPanel({255, 0, 0, 0});
  return editor;
}

// Both sides hold the start state, A current; stored under the editor's lock, as every state
// save takes it before the plug lock.
inline void StoreBothSides(ABCompare& ab, IPlugBase* plug, CriticalSection& graphicsLock) {
  ab.Bind(plug);
  {
    ScopedLock paint(graphicsLock);
    ab.StoreSide(1);
    ab.StoreSide(0);
  }
  ab.SetCurrentSide(0);
}

// A strip's editor window: the analyzer's displays are fed while it is open, and only then.
class StripEditorWindow : public HeadlessEditorWindow {
public:
  StripEditorWindow(IGraphicsWin* editor, Relaxed<bool>& open) : HeadlessEditorWindow(editor), open_(open) {}
  ~StripEditorWindow() override { open_ = false; }
  bool CreateEditorWindow(void* parent) override { return Track(HeadlessEditorWindow::CreateEditorWindow(parent)); }
  bool CreateX11Window(unsigned long parentXid) override {
    return Track(HeadlessEditorWindow::CreateX11Window(parentXid));
  }
  void HandleEvents() override {
    HeadlessEditorWindow::HandleEvents();
    Track(true);
  }
  void DestroyEditorWindow() override {
    HeadlessEditorWindow::DestroyEditorWindow();
    Track(true);
  }

private:
  bool Track(bool result) {
    open_ = IsOpen();
    return result;
  }
  Relaxed<bool>& open_;
};

// After the editor's first layout: the history's buttons (bound before they existed), every
// control showing its parameter, the headless window opened, both A/B sides holding the start
// state and the status line cleared.
template <class Plug>
void OpenStripEditor(Plug& plug, IGraphicsWin* editor, UndoHistory& undo, std::unique_ptr<HeadlessEditorWindow>& window,
                     ABCompare& ab, CriticalSection& graphicsLock, ZeroHub& hub) {
  undo.UpdateButtons();
  {
    ScopedLock lock(plug.PlugLock());
    plug.PushParamsToEditor();
  }
  window = std::make_unique<StripEditorWindow>(editor, plug.Analyzer()->editorOpen);
  plug.SetEditorWindow(window.get());
  StoreBothSides(ab, &plug, graphicsLock);
  hub.Broadcast(ZeroMsg::ShowStatus, "", nullptr);
}

// The window closes before the editor or anything it shows goes.
template <class Plug>
void CloseStripEditor(Plug& plug, std::unique_ptr<HeadlessEditorWindow>& window) {
  plug.SetEditorWindow(nullptr);
  window.reset();
}
