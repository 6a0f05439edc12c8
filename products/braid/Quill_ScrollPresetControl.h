#pragma once
#include "controls/Quill_ScrollText.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"
#include "products/braid/PresetDatabase.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class Braid;
class ChoiceMenu;

// What the preset browser is made with.
struct PresetBrowserSetup {
  Braid* plug = nullptr;
  const char* fileName = PresetDatabase::kFileName;  // in the per-user folder
  PixelRect listRect{};
  PixelRect searchRect{};
  TextStyle textStyle{};
  ArgbColour thumbColour{};
  ArgbColour barColour{};
  ZeroHub* hub = nullptr;
};

// The preset browser: a search box above a scrolling list of the preset file's rows (a child
// Quill_ScrollText, added to the graphics beneath this control, which hands it the mouse), a
// right-click menu with every preset action, and the actions of the Load, Save, Import and
// Export buttons. Every load takes the chosen row by id.
//
// Threads: editor thread only, under the graphics lock the dispatch holds. Database work, file
// and message dialogs run without the plug lock (a block waits for none of them); the state
// calls take the locks themselves, and a new row list, built aside, is swapped in under the plug
// lock. A missing preset file is offered for creation when the user works with the browser,
// never while the instance is made.
class Quill_ScrollPresetControl : public IControl, public ZeroObject {
public:
  static constexpr int kEntryLength = 100;
  static constexpr size_t kMaxEnteredText = 256;
  // Names longer than this are cut to 12 characters and "..." in the menu.
  static constexpr size_t kMenuNameLength = 15;

  // What an open text entry is for.
  enum class Entry : int32_t { SaveNew = 0, SaveCopyAs = 2, Rename = 3, EditTags = 4, Search = 5 };
  // Menu positions, separators counted.
  enum MenuItem : int {
    kPresetsItem = 0, kSaveFxpItem = 2, kLoadFxpItem = 3, kCopyItem = 5, kPasteItem = 6, kSaveItem = 8,
    kLoadItem = 9, kRenameItem = 10, kTagsItem = 11, kSaveCopyItem = 12, kDeleteItem = 13,
  };
  // Button actions, run at the editor's next tick where no plug lock is held.
  enum class Command : uint32_t { LoadSelected = 1, SaveCurrent = 2, Import = 4, Export = 8 };

  // Adds the child list to the graphics and lists the preset file when it is there (no question).
  explicit Quill_ScrollPresetControl(const PresetBrowserSetup& setup);

  // Right button: the menu. In the search box: a text entry of the search. Elsewhere the list's.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // Loads the row under the pointer; nothing over an empty place.
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  void HandleMouseOver(int x, int y, const MouseKeys& keys) override;
  void HandleMouseLeave() override;
  // The search text, clipped to the search box.
  bool Draw(IGraphics& graphics) override;
  // The committed text (at most 256 characters) for the open entry's purpose.
  void AcceptEnteredText(const char* text) override;
  // Hides or shows the list with the browser.
  void SetHidden(bool hide) override;
  // Runs the requested button actions; true while shown (the list's marquee moves every frame).
  bool NeedsRedraw() override;

  // The list moves; the control spans the search box's top to the list's bottom.
  void SetRects(PixelRect listRect, PixelRect searchRect);
  // A button action for the next tick (the button handler holds the plug lock).
  void Request(Command command);
  // The requested actions, in the order of Command.
  void RunRequested();

  // The Load button: the selected row; false when none is selected.
  bool LoadSelectedPreset();
  // The Save button: with a selected row, asks "Update ?" and stores the state into it, then
  // offers to rename it; without one, a text entry of "{NEW}" over the search box for a new name.
  void SaveCurrent();
  // The state from the clipboard: "Loaded Preset" or "Error Loading Preset".
  void LoadStateFromClipboard();
  // The right-click menu, anchored on the selected row, else at the point.
  void ShowPresetMenu(int x, int y);

  // Database operations; each reports in the message line and lists the file again for the
  // search shown, so the list always matches the search box.
  // Asks to create a missing file when `ask`; lists the rows for the filter ("*" or "": all).
  void ListPresets(const std::string& filter, bool ask = true);
  void LoadPreset(int32_t id);
  // Only for a non-empty name.
  void SavePreset(const std::string& name);
  // Rename and Tags set that column; State stores the current state and module names. The row
  // becomes the current preset when its state was stored.
  void UpdatePreset(PresetDatabase::Update mode, int32_t id, const std::string& text);
  void CopyPreset(const std::string& newName, int32_t id);
  // Asks "Delete ?" first; Cancel keeps the row.
  void DeletePreset(int32_t id);
  // Asks for another preset file and appends its new rows.
  void MergeDatabase();
  // Asks for a zip path and writes the preset file into it.
  void ExportDatabase();

  const std::vector<PresetRow>& Rows() const { return rows_; }
  Quill_ScrollText* List() const { return list_; }
  const PresetDatabase& Database() const { return database_; }
  int32_t CurrentId() const { return currentId_; }
  const std::string& CurrentName() const { return currentName_; }
  const std::string& SearchText() const { return searchText_; }
  PixelRect SearchRect() const { return searchRect_; }

private:
  // True when the file is there, after asking to create it when it is not.
  bool EnsureDatabase();
  void ShowStatus(const std::string& text);
  // Swaps the rows in under the plug lock; the selection follows its row.
  void TakeRows(std::vector<PresetRow>&& rows);
  // The state as text and the chain's module names, read together.
  void TakeState(std::string& stateText, std::string& modules);
  // Loads a chosen row and reports.
  void LoadRow(const PresetRow& row);
  void ActOnMenu(int position, int32_t selectedId);
  // A text entry for `purpose` over rect holding the text; the entry's target row is kept.
  void OpenEntry(Entry purpose, PixelRect rect, const std::string& text, int32_t id = -1);
  // The selected row's anchor widened to the control (less 10 pixels at the right), else the control.
  PixelRect RowEntryRect() const;
  // File dialogs: the chosen path, "" when cancelled.
  std::string AskForFile(bool save, const char* extension, bool fromPluginFolder);
  int Ask(const char* text, const char* caption);

  Braid* braid_ = nullptr;
  PresetDatabase database_;
  std::string pluginFolder_;
  std::vector<PresetRow> rows_;
  Quill_ScrollText* list_ = nullptr;  // owned by the graphics
  PixelRect searchRect_{};
  std::string searchText_;
  int32_t currentId_ = -1;
  std::string currentName_;
  Entry entry_ = Entry::SaveNew;
  int32_t entryId_ = -1;
  std::atomic<uint32_t> requested_{0};
};
