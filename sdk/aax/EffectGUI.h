#pragma once
#include "sdk/aax/AAX.h"

class AAX_CEffectParameters;

// The plug-in's editor object. The host makes it through the description's procedure 1,
// Initialize hands it its effect (CreateViewContents follows), SetViewContainer opens the view in
// the host's container (CreateViewContainer) and, with null, closes it (DeleteViewContainer).
class AAX_CEffectGUI {
public:
  AAX_CEffectGUI();
  virtual ~AAX_CEffectGUI();
  AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
  AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

  AAX_Result Initialize(AAX_CEffectParameters* effect);
  AAX_Result SetViewContainer(AAX_IViewContainer* container);
  void Release() { delete this; }

  virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;

protected:
  virtual void CreateViewContents() = 0;
  virtual void CreateViewContainer() = 0;
  virtual void DeleteViewContainer() = 0;

  AAX_CEffectParameters* GetEffectParameters() const { return effect_; }
  AAX_IViewContainer* GetViewContainer() const { return container_; }
  // The container's native parent window, or null.
  void* GetViewContainerPtr() const { return container_ ? container_->GetPtr() : nullptr; }

private:
  AAX_CEffectParameters* effect_ = nullptr;
  AAX_IViewContainer* container_ = nullptr;
};
