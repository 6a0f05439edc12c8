#pragma once
#include "sdk/aax/EffectGUI.h"

class IPlugAAX;

// The editor object: opens the effect's own editor window in the host's view container. The
// editor stays with the effect, so closing and reopening shows the same controls.
class AAX_CEffectGUI_IPLUG : public AAX_CEffectGUI {
public:
  ~AAX_CEffectGUI_IPLUG() override;
  // The editor's height and width; the size is left alone without an editor. Always 0.
  AAX_Result GetViewSize(AAX_Point* size) const override;

protected:
  void CreateViewContents() override;
  // With a parent window and an editor: the container goes to the editor, then its window opens.
  // Opening and closing hold the editor's and the plug lock, as host changes to its controls do.
  void CreateViewContainer() override;
  // Closes the window and forgets the container.
  void DeleteViewContainer() override;

private:
  IPlugAAX* plug_ = nullptr;
  bool open_ = false;
};
