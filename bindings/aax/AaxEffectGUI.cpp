/*
 * Puts the plug-in's editor window into the host's view. The plug is found once, when the contents
 * are made, and open_ records whether a window actually opened, so closing undoes only that.
 */
#include "bindings/aax/AaxEffectGUI.h"

#include "bindings/aax/IPlugAAX.h"
#include "framework/graphics/EditorWindowLink.h"

AAX_CEffectGUI_IPLUG::~AAX_CEffectGUI_IPLUG() {
  if (open_) DeleteViewContainer();
}

void AAX_CEffectGUI_IPLUG::CreateViewContents() {
  // The effect parameters object is taken to be an IPlugAAX. The cast goes through its
  // AAX_CIPlugParameters base so the pointer is adjusted for where that base sits inside IPlugAAX.
  plug_ = static_cast<IPlugAAX*>(static_cast<AAX_CIPlugParameters*>(GetEffectParameters()));
}

AAX_Result AAX_CEffectGUI_IPLUG::GetViewSize(AAX_Point* size) const {
  EditorWindowLink* editor = plug_ ? plug_->GetEditorWindow() : nullptr;
  if (size && editor) {
    size->vert = static_cast<float>(editor->EditorHeight());
    size->horz = static_cast<float>(editor->EditorWidth());
  }
  return AAX_SUCCESS;
}

void AAX_CEffectGUI_IPLUG::CreateViewContainer() {
  void* parent = GetViewContainerPtr();
  EditorWindowLink* editor = plug_ ? plug_->GetEditorWindow() : nullptr;
  if (!parent || !editor) return;
  // Host parameter changes move the editor's controls under these locks; opening marks them all.
  IPlugBase::EditorThenPlugLock lock(*plug_);
  plug_->AttachViewContainer(GetViewContainer());
  // The container is attached before the window opens and detached again if opening fails, so the
  // plug keeps no container without an open view.
  open_ = editor->CreateEditorWindow(parent);
  if (!open_) plug_->AttachViewContainer(nullptr);
}

void AAX_CEffectGUI_IPLUG::DeleteViewContainer() {
  if (!plug_) return;
  IPlugBase::EditorThenPlugLock lock(*plug_);
  if (EditorWindowLink* editor = plug_->GetEditorWindow(); editor && open_) editor->DestroyEditorWindow();
  plug_->AttachViewContainer(nullptr);
  open_ = false;
}
