/*
 * Calls AAX_CountObject with +1 on construction and -1 on destruction, and holds the effect and
 * container for the subclass hooks.
 */
#include "sdk/aax/EffectGUI.h"

#include "sdk/aax/EffectParameters.h"

AAX_CEffectGUI::AAX_CEffectGUI() { AAX_CountObject(1); }

AAX_CEffectGUI::~AAX_CEffectGUI() { AAX_CountObject(-1); }

AAX_Result AAX_CEffectGUI::Initialize(AAX_CEffectParameters* effect) {
  if (!effect) return AAX_ERROR_NULL_OBJECT;
  effect_ = effect;
  // This runs after effect_ is set, so CreateViewContents can use GetEffectParameters.
  CreateViewContents();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container) {
  // A null container closes the view only when one is open.
  if (container) {
    container_ = container;
    CreateViewContainer();
  } else if (container_) {
    DeleteViewContainer();
    container_ = nullptr;
  }
  return AAX_SUCCESS;
}
