/*
 * Runs the preset browser on top of a Quill_ScrollText list that it creates over the list
 * rectangle and adds to the graphics. It sends mouse events to that list, opens the search box and
 * the right-click menu, and turns menu choices and accepted text entries into PresetDatabase
 * calls. Each of those calls rereads the rows through ListPresets and swaps them in with TakeRows,
 * then broadcasts the returned status through the hub. Commands from outside the drawing thread
 * are only set as bits by Request; the next NeedsRedraw runs them under the paint lock. currentId_
 * and currentName_ follow the preset last loaded or saved, and the Save menu item writes to that
 * preset.
 */
#include "products/braid/Quill_ScrollPresetControl.h"

#include <algorithm>
#include <iterator>

#include "framework/graphics/ChoiceMenu.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/Utilities.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "platform/os/WinCodes.h"
#include "products/braid/Braid.h"
#include "products/braid/BraidPresets.h"
#include "products/braid/ZipArchiveWriter.h"

namespace {

// Asked by SaveCurrent before it overwrites the selected row's state.
constexpr const char* kUpdateQuestion = "Do you want to update this preset.";
constexpr const char* kUpdateCaption = "Update ?";
// Initial text of the name entry that SaveCurrent opens when no row is selected.
constexpr const char* kNewName = "{NEW}";

// The menu in position order; nullptr is a separator, `named` items end with the selected name.
// Items from kLoadItem on need a selected row.
struct MenuRow {
  const char* label;
  bool named;
};
// Each index is a menu position, matched by the k...Item constants that ActOnMenu switches on.
constexpr MenuRow kMenuRows[] = {
    {"Presets ...", false},
    {nullptr, false},
    {"Save setting to FXP", false},
    {"Load setting from FXP", false},
    {nullptr, false},
    {"Save setting to clipboard", false},
    {"Load setting from clipboard", false},
    {nullptr, false},
    {"Save", false},
    {"Load-> ", true},
    {"Rename-> ", true},
    {"Edit tags", false},
    {"Save Copy As...", false},
    {"Delete-> ", true},
};
// Sixteen rows would fail this unless kDeleteItem moved too, so the table and the item constants
// cannot drift apart.
static_assert(std::size(kMenuRows) == Quill_ScrollPresetControl::kDeleteItem + 1);

// A long name is cut so the menu keeps its width.
std::string MenuName(const std::string& name) {
  // A name longer than kMenuNameLength keeps its first 12 characters plus "...", so the item is 15
  // characters long.
  return name.size() > Quill_ScrollPresetControl::kMenuNameLength ? name.substr(0, 12) + "..." : name;
}

// Used to spot a success text: "Lead preset saved" ends with PresetText::kSaved, " preset saved".
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The row's index, -1 when the list holds no row with the id.
int IndexOf(const std::vector<PresetRow>& rows, int32_t id) {
  const auto at = std::find_if(rows.begin(), rows.end(), [id](const PresetRow& r) { return r.id == id; });
  // A negative id always gives -1, so "nothing selected" never matches a row.
  return id >= 0 && at != rows.end() ? static_cast<int>(at - rows.begin()) : -1;
}

std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  // Keeps the trailing separator: "C:\a\p.dll" gives "C:\a\"; a bare file name gives an empty
  // folder.
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

} // namespace

// The control spans from the top of the search box to the bottom of the list, across the list's
// width; SetRects rebuilds the same span.
Quill_ScrollPresetControl::Quill_ScrollPresetControl(const PresetBrowserSetup& setup)
    : IControl(setup.plug, {setup.listRect.left, setup.searchRect.top, setup.listRect.right, setup.listRect.bottom}),
      ZeroObject(setup.hub), braid_(setup.plug), database_(UserDataFolder() + setup.fileName),
      pluginFolder_(FolderOf(PluginFilePath())), searchRect_(setup.searchRect) {
  text = setup.textStyle;
  text.align = 0;
  textEntryLength = kEntryLength;
  // Added before this control, so it lies beneath it and every mouse event comes here first.
  list_ = new Quill_ScrollText(setup.plug, &rows_, setup.listRect, &text, setup.thumbColour, setup.barColour, this);
  if (IGraphics* g = Graphics()) g->AddControl(list_);
  // Passes false so that building the control never asks to create a missing file.
  if (database_.Exists()) ListPresets("*", false);
}

// ---- mouse and drawing

void Quill_ScrollPresetControl::HandleMousePress(int x, int y, const MouseKeys& keys) {
  // A right click opens the menu wherever it lands; a left click in the search box edits the
  // current filter.
  if (keys.right) ShowPresetMenu(x, y);
  else if (searchRect_.Contains(x, y)) OpenEntry(Entry::Search, searchRect_, searchText_);
  else list_->HandleMousePress(x, y, keys);
}

// The list's thumb drag ends with the release.
void Quill_ScrollPresetControl::HandleMouseRelease(int x, int y, const MouseKeys& keys) {
  list_->HandleMouseRelease(x, y, keys);
}

void Quill_ScrollPresetControl::HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) {
  list_->HandleMouseDrag(x, y, dx, dy, keys);
}

void Quill_ScrollPresetControl::HandleDoubleClick(int x, int y, const MouseKeys&) {
  const int row = list_->RowAtPoint(x, y, 1);
  // The row index is checked against rows_, so a click below the last row loads nothing.
  if (row >= 0 && row < static_cast<int>(rows_.size())) LoadPreset(rows_[static_cast<size_t>(row)].id);
}

void Quill_ScrollPresetControl::HandleWheel(int x, int y, const MouseKeys& keys, int notches) {
  list_->HandleWheel(x, y, keys, notches);
}

void Quill_ScrollPresetControl::HandleMouseOver(int x, int y, const MouseKeys& keys) {
  list_->HandleMouseOver(x, y, keys);
}

void Quill_ScrollPresetControl::HandleMouseLeave() { list_->HandleMouseLeave(); }

bool Quill_ScrollPresetControl::Draw(IGraphics& graphics) {
  // Only the search text is drawn here; the list draws itself as its own control.
  if (searchText_.empty()) return true;
  PixelRect r = searchRect_;
  return graphics.DrawTextInRect(text, searchText_.c_str(), r, false, true);
}

void Quill_ScrollPresetControl::SetHidden(bool hide) {
  // The list is a separate control, so it has to be hidden and shown along with this one.
  IControl::SetHidden(hide);
  list_->SetHidden(hide);
}

bool Quill_ScrollPresetControl::NeedsRedraw() {
  // Each redraw poll also runs the commands requested since the last poll.
  RunRequested();
  return !hidden;
}

void Quill_ScrollPresetControl::SetRects(PixelRect listRect, PixelRect searchRect) {
  list_->SetArea(listRect);
  searchRect_ = searchRect;
  drawRect = targetRect = {listRect.left, searchRect.top, listRect.right, listRect.bottom};
  MarkDirty(false);
}

// ---- text entry

void Quill_ScrollPresetControl::OpenEntry(Entry purpose, PixelRect rect, const std::string& initial, int32_t id) {
  // The purpose and id are kept until the entry is accepted, and AcceptEnteredText acts on them.
  entry_ = purpose;
  entryId_ = id;
  if (IGraphics* g = Graphics()) g->OpenTextEntry(this, text, rect, initial.c_str(), nullptr);
}

PixelRect Quill_ScrollPresetControl::RowEntryRect() const {
  // With no selection the entry covers the whole control; otherwise it takes the selected row's
  // height, 10 pixels short of the right edge.
  if (list_->SelectedId() < 0) return drawRect;
  const PixelRect row = list_->SelectionRect(0);
  return {drawRect.left, row.top, drawRect.right - 10, row.bottom};
}

void Quill_ScrollPresetControl::AcceptEnteredText(const char* entered) {
  std::string s = entered ? entered : "";
  // Null input becomes empty. Rename then ignores it, SaveNew and SaveCopyAs refuse it further on,
  // EditTags stores empty tags and Search lists every row.
  if (s.size() > kMaxEnteredText) s.resize(kMaxEnteredText);
  switch (entry_) {
    case Entry::SaveNew: SavePreset(s); break;
    case Entry::SaveCopyAs: CopyPreset(s, entryId_); break;
    case Entry::Rename:
      if (!s.empty()) UpdatePreset(PresetDatabase::Update::Rename, entryId_, s);
      break;
    case Entry::EditTags: UpdatePreset(PresetDatabase::Update::Tags, entryId_, s); break;
    case Entry::Search:
      searchText_ = s;
      ListPresets(s);
      break;
  }
}

// ---- dialogs

int Quill_ScrollPresetControl::Ask(const char* question, const char* caption) {
  IGraphics* g = Graphics();
  // With no graphics, every question counts as cancelled.
  return g ? g->ShowMessageBox(question, caption, os::MB_OKCANCEL) : os::IDCANCEL;
}

std::string Quill_ScrollPresetControl::AskForFile(bool save, const char* extension, bool fromPluginFolder) {
  IGraphics* g = Graphics();
  if (!g) return {};
  // FXP files start in the plugin's folder; database and zip files start on the desktop.
  GrowString file(""), folder(fromPluginFolder ? pluginFolder_.c_str() : "");
  if (!fromPluginFolder) g->GetDesktopPath(folder);
  g->ChooseFile(file, save ? 1 : 0, folder, extension);
  return file.Get();
}

void Quill_ScrollPresetControl::ShowStatus(const std::string& status) {
  // The status goes out through the hub, to whatever shows the message line.
  if (ZeroHub* hub = Hub()) hub->Broadcast(ZeroMsg::ShowStatus, status.c_str(), nullptr);
}

bool Quill_ScrollPresetControl::EnsureDatabase() {
  if (database_.Exists()) return true;
  // Only an OK creates the file; a cancel returns false with no status.
  if (Ask(PresetText::kCreateQuestion, PresetText::kCreateCaption) != os::IDOK) return false;
  const std::string status = database_.Create();
  if (status == PresetText::kFolderFailed) {
    if (IGraphics* g = Graphics())
      g->ShowMessageBox(PresetText::kFolderBoxText, PresetText::kFolderBoxCaption, os::MB_OK);
  }
  ShowStatus(status);
  // Reports success by checking the file again, so a failed create returns false after its status
  // is shown.
  return database_.Exists();
}

// ---- button actions

void Quill_ScrollPresetControl::Request(Command command) {
  // Requests only set bits: asking for the same command twice before the next poll runs it once.
  requested_.fetch_or(static_cast<uint32_t>(command), std::memory_order_relaxed);
}

void Quill_ScrollPresetControl::RunRequested() {
  // Takes and clears every bit in one step; a request that arrives later waits for the next poll.
  // The commands then run in a fixed order whatever order they were requested in.
  const uint32_t requested = requested_.exchange(0, std::memory_order_relaxed);
  if (!requested) return;
  IGraphics* g = Graphics();
  ScopedLock paint(g ? &g->Lock() : nullptr);
  auto asked = [requested](Command c) { return (requested & static_cast<uint32_t>(c)) != 0; };
  if (asked(Command::LoadSelected)) LoadSelectedPreset();
  if (asked(Command::SaveCurrent)) SaveCurrent();
  if (asked(Command::Import)) MergeDatabase();
  if (asked(Command::Export)) ExportDatabase();
}

bool Quill_ScrollPresetControl::LoadSelectedPreset() {
  const int32_t id = list_->SelectedId();
  if (id < 0) return false;
  LoadPreset(id);
  return true;
}

void Quill_ScrollPresetControl::SaveCurrent() {
  if (!EnsureDatabase()) return;
  const int32_t id = list_->SelectedId();
  if (id < 0) {
    // Clears the selection first, so TakeRows finds no id to keep and the list stays unselected
    // while the new name is typed.
    list_->selectedRow = -1;
    ListPresets(searchText_);
    OpenEntry(Entry::SaveNew, searchRect_, kNewName);
    return;
  }
  const std::string name = list_->SelectedName();
  // Taken before the update, because the update relists and may reorder the rows.
  const PixelRect nameRect = list_->SelectionRect(1);
  if (Ask(kUpdateQuestion, kUpdateCaption) != os::IDOK) return;
  UpdatePreset(PresetDatabase::Update::State, id, "");
  // After the state is stored, a rename entry holding the old name lets the user keep or change
  // it.
  OpenEntry(Entry::Rename, nameRect, name, id);
}

void Quill_ScrollPresetControl::LoadStateFromClipboard() {
  ShowStatus(BraidPresets::LoadStateFromClipboard(*braid_));
}

// ---- menu

void Quill_ScrollPresetControl::ShowPresetMenu(int x, int y) {
  IGraphics* g = Graphics();
  if (!g) return;
  // A missing file is offered for creation here and listed once it exists.
  if (!database_.Exists() && EnsureDatabase()) ListPresets("*", false);
  // The rows as shown: the submenu's choice names one of them.
  const std::vector<PresetRow> shown = rows_;
  ChoiceMenu menu, presets;
  for (const PresetRow& row : shown) presets.AddTextItem(row.name.c_str());
  const int32_t selectedId = list_->SelectedId();
  const std::string name = MenuName(list_->SelectedName());
  // Without a selection the menu stops before kLoadItem, so Save is its last item.
  const int items = selectedId >= 0 ? kDeleteItem + 1 : kLoadItem;
  for (int i = 0; i < items; ++i) {
    const MenuRow& row = kMenuRows[i];
    if (i == kPresetsItem) menu.AppendSubmenu(row.label, &presets);
    else if (!row.label) menu.AddSeparator();
    else menu.AddTextItem(row.named ? (row.label + name).c_str() : row.label);
  }
  const PixelRect anchor = selectedId >= 0 ? list_->SelectionRect(0) : PixelRect{x, y, x + 1, y + 1};
  // The popup anchors at the selected row's top-left corner, or at the click point when no row is
  // selected.
  ChoiceMenu* chosen = g->ShowPopupMenu(menu, {anchor.left, anchor.top, anchor.left + 1, anchor.top + 1});
  if (!chosen) return;
  // The message line is cleared only when something was chosen; a dismissed menu leaves it as it
  // was.
  ShowStatus("");
  if (chosen == &presets) {
    if (chosen->chosenIndex >= 0 && chosen->chosenIndex < static_cast<int>(shown.size()))
      LoadPreset(shown[static_cast<size_t>(chosen->chosenIndex)].id);
    return;
  }
  // selectedId was read before the menu opened, so the action applies to the row that was selected
  // when the menu was shown.
  ActOnMenu(chosen->chosenIndex, selectedId);
}

void Quill_ScrollPresetControl::ActOnMenu(int position, int32_t selectedId) {
  switch (position) {
    case kSaveFxpItem: ShowStatus(BraidPresets::SaveFxp(*braid_, AskForFile(true, "fxp", true))); break;
    case kLoadFxpItem: ShowStatus(BraidPresets::LoadFxp(*braid_, AskForFile(false, "fxp", true))); break;
    case kCopyItem: BraidPresets::CopyStateToClipboard(*braid_); break;
    case kPasteItem: LoadStateFromClipboard(); break;
    case kSaveItem:
      // The current preset gets the new state even when another row is selected; with no current
      // preset, Save asks for a new name instead.
      if (currentId_ < 0) OpenEntry(Entry::SaveNew, RowEntryRect(), "");
      else UpdatePreset(PresetDatabase::Update::State, currentId_, "");
      break;
    case kLoadItem: LoadPreset(selectedId); break;
    case kRenameItem: OpenEntry(Entry::Rename, RowEntryRect(), list_->SelectedName(), selectedId); break;
    case kTagsItem: OpenEntry(Entry::EditTags, RowEntryRect(), list_->SelectedTags(), selectedId); break;
    case kSaveCopyItem:
      if (selectedId >= 0) OpenEntry(Entry::SaveCopyAs, drawRect, "", selectedId);
      break;
    case kDeleteItem: DeletePreset(selectedId); break;
    default: break;
  }
}

// ---- database operations

void Quill_ScrollPresetControl::TakeRows(std::vector<PresetRow>&& rows) {
  // The selection follows the id: after a re-sort it points at the same preset, and it becomes -1
  // when that preset is gone.
  const int32_t selectedId = list_->SelectedId();
  {
    // The list reads rows_ through its pointer. The database work has already finished outside the
    // lock, so only the swap holds it.
    ScopedLock lock(braid_->PlugLock());
    rows_.swap(rows);
  }
  list_->selectedRow = IndexOf(rows_, selectedId);
  list_->UpdateRowCount();
  list_->MarkDirty(false);
}

void Quill_ScrollPresetControl::ListPresets(const std::string& filter, bool ask) {
  // A missing file stops here unless ask is set and the user creates it.
  if (!database_.Exists() && !(ask && EnsureDatabase())) return;
  PresetDatabase::List list = database_.ListPresets(filter);
  if (!list.status.empty()) ShowStatus(list.status);
  // The rows are taken even on failure, so an unreadable file empties the list.
  TakeRows(std::move(list.rows));
}

void Quill_ScrollPresetControl::TakeState(std::string& stateText, std::string& modules) {
  stateText = BraidPresets::StateText(*braid_);
  ScopedLock lock(braid_->PlugLock());
  // The state text is taken before the plug lock; only the module names are read under it.
  modules = braid_->Chain()->GetModuleNames();
}

void Quill_ScrollPresetControl::LoadPreset(int32_t id) {
  if (id < 0) return;
  const PresetDatabase::Loaded row = database_.LoadPreset(id);
  if (!row.status.empty()) {
    ShowStatus(row.status);
    return;
  }
  // A refused state changes nothing, and the current preset stays the one loaded before.
  if (!row.found || !BraidPresets::LoadStateText(*braid_, row.stateText)) {
    ShowStatus(PresetText::kLoadFailed);
    return;
  }
  // Only a row that was found and accepted becomes the current preset.
  currentId_ = row.id;
  currentName_ = row.name;
  ShowStatus(row.name + PresetText::kLoaded);
}

void Quill_ScrollPresetControl::SavePreset(const std::string& name) {
  if (name.empty() || !EnsureDatabase()) return;
  std::string stateText, modules;
  TakeState(stateText, modules);
  // New presets are always stored as global.
  const PresetDatabase::Saved saved = database_.SavePreset(name, stateText, true, modules);
  if (saved.saved) {
    currentId_ = saved.id;
    currentName_ = name;
  }
  ListPresets(searchText_);
  ShowStatus(saved.status);
}

void Quill_ScrollPresetControl::UpdatePreset(PresetDatabase::Update mode, int32_t id, const std::string& entered) {
  if (id < 0) return;
  std::string stateText, modules;
  if (mode == PresetDatabase::Update::State) TakeState(stateText, modules);
  // The message names the row written, in its new name when renamed.
  std::string name = mode == PresetDatabase::Update::Rename ? entered : std::string();
  if (name.empty()) {
    const int row = IndexOf(rows_, id);
    // Names the row for the message: the entered name when renaming, else the listed row, else
    // currentName_ when the id is the current one. Example: tags edited on current id 7 while a
    // filter hides it use currentName_.
    name = row >= 0 ? rows_[static_cast<size_t>(row)].name : id == currentId_ ? currentName_ : std::string();
  }
  const std::string status = database_.UpdatePreset(mode, true, id, entered, stateText, modules, name);
  // Success is read from the status text. A State update makes the row current; a Rename or Tags
  // update only refreshes the name when the row already is current.
  if (EndsWith(status, PresetText::kSaved) && (mode == PresetDatabase::Update::State || id == currentId_)) {
    currentId_ = id;
    currentName_ = name;
  }
  ListPresets(searchText_);
  ShowStatus(status);
}

void Quill_ScrollPresetControl::CopyPreset(const std::string& newName, int32_t id) {
  if (newName.empty() || id < 0) return;
  // A copy never becomes the current preset.
  const std::string status = database_.CopyPreset(newName, id);
  ListPresets(searchText_);
  ShowStatus(status);
}

void Quill_ScrollPresetControl::DeletePreset(int32_t id) {
  if (id < 0) return;
  if (Ask(PresetText::kDeleteQuestion, PresetText::kDeleteCaption) != os::IDOK) return;
  const std::string status = database_.DeletePreset(id);
  if (status.empty()) {
    // Any successful delete clears the current preset, not only when its id was the one deleted.
    currentId_ = -1;
    currentName_.clear();
  }
  ListPresets(searchText_);
  ShowStatus(status);
}

void Quill_ScrollPresetControl::MergeDatabase() {
  // Merging never offers to create the file; with no file there is nothing to merge into.
  if (!database_.Exists()) return;
  const std::string status = database_.MergeFrom(AskForFile(false, "db", false));
  ListPresets(searchText_);
  ShowStatus(status);
}

void Quill_ScrollPresetControl::ExportDatabase() {
  if (!database_.Exists()) {
    // Without a file, export reports the save failure before any file dialog opens.
    ShowStatus(BraidPresets::kSaveFileFailed);
    return;
  }
  ShowStatus(ExportPresetFile(database_, AskForFile(true, "zip", false)));
}
