#pragma once
// The steps both strips take when an instance is built: the plug's configuration, the followers
// joining the hub, the editor with its history, and both A/B sides holding the start state.
#include <array>

#include "dsp/VU_Envelope.h"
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
