#pragma once
#include "framework/graphics/IGraphics.h"

#include <string>
#include <string_view>
#include <vector>

// A control placed in a container with a caption shown centred just above it. The control
// belongs to the graphics' control list, never to the container.
struct CaptionedEntry {
  static constexpr int kCaptionMax = 31;  // longer captions are cut

  IControl* control = nullptr;
  int32_t x = 0, y = 0;  // the control's top-left when attached or last moved
  std::string caption;
  PixelRect captionRect{};  // empty when there is no caption
};

// The caption's place for a control: {cx - 1, top - S - 4, cx + 1, top - 2} measured for the
// caption in the style (S its size, cx the control's middle), so it sits centred just above.
// Empty for captions of fewer than 2 characters or without graphics to measure with.
PixelRect CaptionRectAbove(IGraphics* graphics, TextStyle& style, const PixelRect& controlRect,
                           const std::string& caption);

// Draws the entry's caption in its place with the style; nothing for an entry without one.
void DrawCaption(IGraphics& graphics, TextStyle& style, const CaptionedEntry& entry);

// The control's position in the graphics' list, -1 when it is not there.
int IndexInGraphics(const IGraphics& graphics, const IControl* control);

// Attaches a control to a container's entries, or refreshes the caption and position of one
// already attached. A new control is added to the graphics' list unless it is there already
// (the list would delete it twice). Returns the new control's index in the list; -1 for a control
// already attached, or when there is no graphics (nothing attached then).
template <typename Entry>
int AttachCaptioned(IGraphics* graphics, std::vector<Entry>& entries, IControl* control, const char* caption,
                    TextStyle& style, Entry fresh) {
  if (!graphics || !control) return -1;
  Entry* entry = nullptr;
  for (Entry& e : entries)
    if (e.control == control) entry = &e;
  int result = -1;
  if (!entry) {
    result = IndexInGraphics(*graphics, control);
    if (result < 0) result = graphics->AddControl(control);
    if (result < 0) return -1;  // the graphics could not take it and deleted it
    fresh.control = control;
    entries.push_back(std::move(fresh));
    entry = &entries.back();
  }
  entry->x = control->drawRect.left;
  entry->y = control->drawRect.top;
  entry->caption = std::string_view(caption ? caption : "").substr(0, CaptionedEntry::kCaptionMax);
  entry->captionRect = CaptionRectAbove(graphics, style, control->drawRect, entry->caption);
  return result;
}
