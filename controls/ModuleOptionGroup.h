#pragma once
#include "controls/CaptionedEntry.h"
#include "framework/graphics/IControl.h"

#include <vector>

// The captioned option group on a module panel: option controls with a caption above each, moved
// together by the module header layout. The group draws the captions in its text style; it takes
// no mouse. The controls belong to the graphics' list.
class ModuleOptionGroup : public IControl {
public:
  // At (x, y), the captions in the style.
  ModuleOptionGroup(IPlugBase* plug, int x, int y, const TextStyle& style);

  // Attaches a control with a caption above it (fewer than 2 characters: none), adding it to the
  // graphics' list unless it is there; or refreshes an attached control's caption and position.
  // Returns the new control's index in the list, -1 for one already attached.
  int AddCaptionedControl(IControl* control, const char* caption);
  // Moves every control and caption by the group's move to (x, y); area becomes the header area.
  void MoveTo(int x, int y, PixelRect area);
  using IControl::MoveTo;
  // The captions.
  bool Draw(IGraphics& graphics) override;
  // The captions and every attached control.
  void SetHidden(bool hide) override;

  PixelRect headerArea{};
  int32_t x = 0, y = 0;
  std::vector<CaptionedEntry> entries;

private:
  // The group draws over its captions.
  void CoverCaptions();
};
