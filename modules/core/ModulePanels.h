#pragma once
#include "framework/graphics/GuiRecords.h"

#include <span>

class IControl;
class Quill_PlugModule;

// How a panel control is placed, relative to the panel origin (x, y).
enum class PanelPlace : int {
  Background,  // moved to (x, y)
  Move,        // top-left moved to (x + left, y + top), size kept
  Bounds,      // given (x + left, y + top) .. (x + right, y + bottom)
  Display,     // given the module's display area; hidden when it is narrower than 2 pixels
};

// One panel control's place; slot is its position in the class's control slots.
struct PanelRow {
  PanelPlace place;
  int slot;
  PixelRect rect{};  // Move reads left and top only
};

// Places the module's panel controls by the rows, from its panel origin and display area. Slots
// without a control (no graphics) and rows whose slot lies outside are skipped. Placing twice
// with the same origin moves nothing.
void LayoutPanelRows(const Quill_PlugModule& module, std::span<IControl* const> slots, std::span<const PanelRow> rows);

// The routing modules' rows, by slot.
namespace panels {

// Background, split knob.
inline constexpr PanelRow kSplitter[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, {262, 38, 374, 151}},
};
// Background, path switch 1, path switch 2, mix knob.
inline constexpr PanelRow kMixer[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Move, 1, {152, 41}},
    {PanelPlace::Move, 2, {151, 128}},
    {PanelPlace::Bounds, 3, {262, 38, 374, 151}},
};
// Background, quality switch (2 frames), mode switch (3), rate switch (4), three text lines.
inline constexpr PanelRow kUpSample[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Move, 1, {189, 109}},
    {PanelPlace::Move, 2, {301, 109}},
    {PanelPlace::Move, 3, {415, 109}},
    {PanelPlace::Bounds, 4, {154, 49, 254, 79}},
    {PanelPlace::Bounds, 5, {266, 49, 366, 79}},
    {PanelPlace::Bounds, 6, {379, 49, 479, 79}},
};
// Background, two text lines.
inline constexpr PanelRow kDownSample[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, {266, 90, 366, 120}},
    {PanelPlace::Bounds, 2, {380, 90, 480, 120}},
};

} // namespace panels
