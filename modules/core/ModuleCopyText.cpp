/*
 * Turns one module's settings into Base64 text and back, and runs the copy, paste and A/B actions
 * that Request queues. A record holds the name as an int32 length plus bytes, then the own state,
 * then one float64 per parameter. Request ORs action bits into an atomic and defers the work.
 * RunPendingActions takes all bits at once and handles them under the editor-then-plug lock, in
 * the order copy, paste, A/B compare, A/B switch.
 */
#include "framework/graphics/IGraphics.h"
#include "framework/plug/Base64.h"
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/Utilities.h"
#include "modules/core/ChainState.h"
#include "modules/core/Quill_PlugModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool Quill_PlugModule::AppendValues(ByteBuffer& record) {
  const int32_t n = static_cast<int32_t>(std::strlen(identity.name));
  record.PutValue(n);
  record.PutBytes(identity.name, n);
  WriteOwnState(record);
  for (int i = 0; i < ParamCount(); ++i) {
    const PlugParam* p = Param(i);
    record.PutValue(p ? p->Value() : 0.0);
  }
  return true;
}

std::string Quill_PlugModule::MakeCopyText() {
  ByteBuffer record;
  AppendValues(record);
  std::string text(static_cast<size_t>(Base64EncodedSize(record.Size())), '\0');
  Base64Encode(record.Data(), text.data(), record.Size());
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool Quill_PlugModule::ApplyCopyText(const std::string& text) {
  ByteBuffer record;
  // The decode buffer is capped at 1 MiB of text and then shrunk to the decoded size.
  record.Resize(static_cast<int>(std::min<size_t>(text.size(), 1 << 20)));
  record.Resize(Base64Decode(text.c_str(), record.Data(), record.Size()));

  // The whole record is checked before anything applies.
  int32_t n = 0;
  if (record.GetValue(n, 0) < 0 || n < 1 || int64_t{n} > int64_t{record.Size()} - 4) return false;
  // The stored name must match this module's name exactly, so text copied from another class is
  // refused.
  if (std::strlen(identity.name) != static_cast<size_t>(n) || std::memcmp(record.Data() + 4, identity.name, n) != 0)
    return false;
  int p = 4 + n, ownState = -1;
  double x = 0.0;
  if (record.GetValue(x, p) >= 0 && IsOwnStateMarker(x)) {
    ownState = p + 8;
    if ((p = CheckOwnState(identity.cls, record, ownState)) < 0) return false;
  }
  // Example: a 5-byte name, no own state and 10 parameters need 9 + 80 = 89 bytes.
  if (int64_t{p} + 8 * int64_t{ParamCount()} > record.Size()) return false;

  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  if (ownState >= 0) ReadOwnState(record, ownState);
  for (int i = 0; i < ParamCount(); ++i, p += 8) {
    if (i >= kParamCopy && i <= kParamABCopy) continue;  // never presses a button or switches sides
    record.GetValue(x, p);
    PlugParam* param = Param(i);
    if (!param || std::isnan(x)) continue;
    ShowParamValue(i, x);
    if (plug) plug->HandleParamChange(firstParam + i);
  }
  return true;
}

void Quill_PlugModule::ShowParamValue(int offset, double value) {
  PlugParam* param = Param(offset);
  if (!param) return;
  value = std::clamp(value, param->Min(), param->Max());
  param->Set(value);
  if (graphics) graphics->ApplyPlugValueToParam(firstParam + offset, value, false);
}

void Quill_PlugModule::Request(PendingAction action) {
  pendingActions_.fetch_or(action, std::memory_order_relaxed);
  if (plug) plug->DeferWork(DeferredKind::ModuleActions);
}

void Quill_PlugModule::RunPendingActions() {
  const uint8_t actions = pendingActions_.exchange(0, std::memory_order_relaxed);
  if (!actions || !plug) return;
  IPlugBase::EditorThenPlugLock lock(*plug);
  if (actions & kCopy) {
    plug->SetParameterFromGUI(firstParam + kParamCopy, 0.0);  // first, so the text holds no pressed button
    CopyTextToClipboard(MakeCopyText());
  }
  if (actions & kPaste) {
    std::string text = ReadClipboardText();
    CleanText(text, false);
    ApplyCopyText(text);
    plug->SetParameterFromGUI(firstParam + kParamPaste, 0.0);
    if (graphics) graphics->ApplyPlugValueToParam(firstParam + kParamCopy, 0.0, false);
  }
  if (actions & kABCompare) {
    // Compare stores the current settings on both sides.
    std::string& current = abSide == 0 ? abStoreA : abStoreB;
    current = MakeCopyText();
    (abSide == 0 ? abStoreB : abStoreA) = current;
    ShowParamValue(kParamABCompare, abSide);
  }
  if (actions & kABSwitch) {
    const PlugParam* p = Param(kParamABCopy);
    const int side = p ? static_cast<int>(p->Value()) : abSide;
    if (side != abSide) {
      (side == 0 ? abStoreB : abStoreA) = MakeCopyText();
      ApplyCopyText(side == 0 ? abStoreA : abStoreB);
      ShowParamValue(kParamABCompare, side);
    }
    abSide = side;
    if (graphics) graphics->ApplyPlugValueToParam(firstParam + kParamABCopy, side, false);
  }
}
