/*
 * Manages the chain behind the selector strip: a sorted catalogue of insertable modules, the
 * ordered chain entries, and the parameter pool from which each module's block is taken. Insertion
 * creates a module through the factory and finds or checks room for its block under the plug lock.
 * The module is set up fully before its entry is added, positions are renumbered, routing is
 * assigned by tile row and rates are set again. Section openers bring their companion right after
 * them, and drops or changes that would nest sections are refused by the drop rules. Deletion
 * marks entries with kRemoved and erases them together.
 */
#include "modules/core/Quill_PlugModSelector.h"

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/ChainState.h"
#include "modules/core/ModuleFactory.h"
#include "platform/os/WinCodes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr const char* kNoRoomText = "Cannot insert a new module.  Too many parameters - sorry";
constexpr const char* kNoRoomCaption = "Not enough parameters!";

// A structural rule of drops: refused when the section is open and the name begins so.
struct DropRule {
  bool inSplit;  // the rule needs an open split (else an open oversampled section)
  const char* prefix;
  const char* text;
  const char* caption;
};
// Rules are checked in order and the first broken one supplies the message, so an Up Sample drop
// that is both split and oversampled reports "Already oversampled!".
constexpr DropRule kDropRules[] = {
    {true, "Splitter", "Cannot insert another split within a split - sorry", "Already split!"},
    {false, "Up Sample", "Cannot oversample something alread oversampled - sorry", "Already oversampled!"},
    {true, "Up Sample", "Cannot oversample within a split - sorry", "Signal Split!"},
};

// The rule a name breaks where the sections are as given; nullptr when none.
const DropRule* BrokenRule(const char* name, bool split, bool oversampled) {
  // A prefix match, so any name starting with a rule's prefix is refused as well.
  for (const DropRule& rule : kDropRules)
    if ((rule.inSplit ? split : oversampled) && std::strncmp(name, rule.prefix, std::strlen(rule.prefix)) == 0)
      return &rule;
  return nullptr;
}

// The :: selects the free BlockLength, which takes the identity, rather than this overload.
int BlockLength(const Quill_PlugModule& m) { return ::BlockLength(m.identity); }

// Room a new module asks for: its block and what its companion will need.
int RoomFor(const Quill_PlugModule& m) { return BlockLength(m) + m.identity.extraParams; }

// Labels are cut to ChainEntry::kLabelSize characters first. Characters pass through unsigned char
// so bytes above 127 never reach toupper as negative values.
std::string UpperLabel(const char* name) {
  std::string label(name);
  if (label.size() > ChainEntry::kLabelSize) label.resize(ChainEntry::kLabelSize);
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

// Section bookkeeping while walking entries in order.
void TrackSections(ModuleKind kind, bool& split, bool& oversampled) {
  // In chain order, a splitter opens and a mixer closes a split, and an up-sampler opens and a
  // down-sampler closes oversampling.
  if (kind == ModuleKind::Splitter) split = true;
  if (kind == ModuleKind::Mixer) split = false;
  if (kind == ModuleKind::UpSampler) oversampled = true;
  if (kind == ModuleKind::DownSampler) oversampled = false;
}

} // namespace

// Entries order by name first because the key is name + ":::" + category; for example
// "Grit:::Saturation" comes before "Lucid EQ:::EQ".
bool CatalogueEntryLess(const CatalogueEntry& a, const CatalogueEntry& b) {
  // std::string compares through char_traits<char>, which orders as unsigned char.
  return a.name + ":::" + a.category < b.name + ":::" + b.category;
}

Quill_PlugModSelector::Quill_PlugModSelector(const ChainHostConfig& config)
    : IControl(config.plug, config.stripRect), ZeroObject(config.hub), poolStart_(config.poolStart),
      poolEnd_(config.poolEnd), historyParam_(config.historyParam), panelRect_(config.panelRect),
      undoHistory_(config.undoHistory) {
  text = config.textStyle;
  entries_.reserve(10);
  BuildCatalogue();
  BuildStrip();
  SetMouseOver(true);
}

Quill_PlugModSelector::~Quill_PlugModSelector() {
  // The graphics deletes its controls last to first and drops each from its list before; a
  // strip no longer listed means the graphics is going, and the modules' controls with it.
  IGraphics* g = Editor();
  bool listed = false;
  for (int i = 0; g && i < g->ControlCount() && !listed; ++i) listed = g->GetControl(i) == this;
  for (ChainEntry& e : entries_)
    if (!listed) e.module->ForgetGraphics();
  // The selection is cleared before the entries are destroyed, so it never points at a deleted
  // module.
  selected_.store(nullptr);
  entries_.clear();
}

void Quill_PlugModSelector::BuildCatalogue() {
  catalogue_.clear();
  catalogue_.reserve(std::size(kCatalogueRows));
  IGraphics* g = Editor();
  // Catalogue name and display name start out equal. Thumbnails are loaded only when an editor
  // exists, otherwise they stay null.
  for (const CatalogueRow& row : kCatalogueRows)
    catalogue_.push_back({row.name, row.name, row.category,
                          g ? g->LoadImageStrip(row.thumbnailId, row.thumbnailPath, 1, false) : nullptr});
  // stable_sort keeps build order among equal keys.
  std::stable_sort(catalogue_.begin(), catalogue_.end(), CatalogueEntryLess);
}

BitmapStrip* Quill_PlugModSelector::CatalogueThumbnail(int index) const {
  return index >= 0 && index < int(catalogue_.size()) ? catalogue_[index].thumbnail : nullptr;
}

ChainEntry* Quill_PlugModSelector::EntryAt(int index) {
  return index >= 0 && index < EntryCount() ? &entries_[index] : nullptr;
}

ChainEntry* Quill_PlugModSelector::FindEntry(int key) {
  for (ChainEntry& e : entries_)
    if (e.key == key) return &e;
  return nullptr;
}

int Quill_PlugModSelector::AllocateParams(int n) const { return AllocateParamsWithout(n, nullptr); }

// Marks every index below poolStart_, and every block except leaving's, as used. It then returns
// the start of the first free run that is large enough, or poolEnd_ + 1 when there is none or a
// block reaches past the pool.
int Quill_PlugModSelector::AllocateParamsWithout(int n, const ChainEntry* leaving) const {
  std::vector<bool> used(std::max(poolEnd_, 0), false);
  for (int i = 0; i < poolStart_ && i < poolEnd_; ++i) used[i] = true;
  for (const ChainEntry& e : entries_) {
    if (&e == leaving) continue;
    const int first = e.module->firstParam, end = first + BlockLength(*e.module);
    for (int i = std::max(first, 0); i < end; ++i) {
      if (i >= poolEnd_) return poolEnd_ + 1;
      used[i] = true;
    }
  }
  int run = 0, lastUsed = -1;
  for (int i = 0; i < poolEnd_; ++i) {
    if (used[i]) {
      run = 0;
      lastUsed = i;
    } else if (++run > n) {
      // For example, with indexes 0..9 used and n = 5, the run first exceeds 5 at index 15, so 10
      // is returned.
      return lastUsed + 1;  // mid-pool runs need one index more than asked
    }
  }
  // A run that reaches poolEnd_ needs only n free indexes. With pool end 15, indexes 0..9 used and
  // n = 5, the loop ends with run 5 and returns 10. With nothing used, lastUsed is -1 and the
  // result is 0.
  return run >= n ? lastUsed + 1 : poolEnd_ + 1;
}

bool Quill_PlugModSelector::BlockFits(int first, int count) const {
  // Half-open ranges: a block ending exactly at first does not overlap.
  if (first < poolStart_ || first + count > poolEnd_) return false;
  for (const ChainEntry& e : entries_) {
    const int f = e.module->firstParam, end = f + BlockLength(*e.module);
    if (first < end && f < first + count) return false;
  }
  return true;
}

// Returns the new entry's key, or -1 when the name is unknown or its block has no room. firstIndex
// -1 means search, counting the companion's room as well.
int Quill_PlugModSelector::InsertModule(const char* name, int position, int firstIndex) {
  std::unique_ptr<Quill_PlugModule> module(CreateModule(name ? name : ""));
  if (!module) return -1;
  int first = firstIndex;
  bool fits = false;
  {
    ScopedLock lock(plug->PlugLock());
    if (first == -1) first = AllocateParams(RoomFor(*module));
    // A given block goes alone: a restore brings each companion at its own saved index, and a
    // change has found the room already.
    fits = firstIndex == -1 ? first <= poolEnd_ : BlockFits(first, BlockLength(*module));
  }
  if (!fits) {
    MessageBox(kNoRoomText, kNoRoomCaption);
    return -1;  // the module was never set up: it clears nothing
  }

  // Set up before joining, so neither the chain run nor dispatch meets it half made.
  Quill_PlugModule& m = *module;
  m.displayArea = displayArea_;
  m.SetUndoHistory(undoHistory_);
  m.Init({.plug = plug, .graphics = Editor(), .hub = Hub(), .firstParam = first, .panelX = panelRect_.left,
          .panelY = panelRect_.top, .textStyle = &text});
  m.SetScaleOffset(scaleOffset_);
  m.SetDbScale(dbScale_);
  // Starts Normal regardless of any solo currently held.
  m.SetState(ModuleState::Normal);
  m.FeedDisplaysWhile(editorOpen_);

  ChainEntry entry;
  entry.name = name;
  entry.category = m.identity.category;
  // The key is the module's instance number; FindEntry and the return value both use it.
  entry.key = m.InstanceNumber();
  entry.label = UpperLabel(m.Name());
  entry.module = std::move(module);
  const int key = entry.key;
  {
    ScopedLock lock(plug->PlugLock());
    const int count = EntryCount();
    entry.position = position < 0 ? -1 : position;
    // A position past the last index shifts nothing; otherwise entries at or after it move up one.
    // For example, with count 3 and position 1, positions 1 and 2 become 2 and 3, and SortEntries
    // renumbers 0..3. A negative position becomes -1 and sorts first.
    if (position >= 0 && !(count >= 1 && position > count - 1))
      for (ChainEntry& e : entries_)
        if (e.position >= position) ++e.position;
    entries_.push_back(std::move(entry));
    SortEntries();
    RouteByRows();
    // Rates are set again because the list and its sections may have changed.
    SetSampleRate(plug->GetSampleRate());
  }
  LayoutTiles();
  SelectModule(FindEntry(key));
  ShowOverlays(false, -1);
  if (ChainEntry* e = FindEntry(key)) e->module->SetHistory(0.0, historyParam_);
  ReportModulesChanged();
  return key;
}

// Between a splitter and its mixer, tiles above MiddleY() go to PathA and the rest to PathB. The
// splitter itself is routed by its row; the mixer and everything outside the split are Main.
void Quill_PlugModSelector::RouteByRows() {
  bool inSplit = false;
  for (ChainEntry& e : entries_) {
    Quill_PlugModule& m = *e.module;
    if (m.Kind() == ModuleKind::Splitter) inSplit = true;
    const bool section = inSplit && m.Kind() != ModuleKind::Mixer;
    m.routing = !section ? RoutingKind::Main : e.tileY < MiddleY() ? RoutingKind::PathA : RoutingKind::PathB;
    if (m.Kind() == ModuleKind::Mixer) inSplit = false;
  }
  RefreshCache();
}

void Quill_PlugModSelector::RefreshCache() {
  for (ChainEntry& e : entries_) {
    e.kind = e.module->Kind();
    e.routing = e.module->GetRoutingKind();
  }
}

// stable_sort keeps entries with equal positions in their current order, and positions are then
// renumbered 0..n-1.
void Quill_PlugModSelector::SortEntries() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const ChainEntry& a, const ChainEntry& b) { return a.position < b.position; });
  for (int i = 0; i < EntryCount(); ++i) entries_[i].position = i;
}

// Walks entries left to right, stopping at the first one whose tile is at or right of x while the
// previous tile was at or left of it. For example, with tiles at 100 (splitter), 200 and 300
// (mixer) and x = 250, the walk stops at the mixer, so split is true.
void Quill_PlugModSelector::SectionsAt(int x, bool& split, bool& oversampled) const {
  split = oversampled = false;
  int previousX = 0;
  for (const ChainEntry& e : entries_) {
    if (e.tileX >= x && previousX <= x) break;
    TrackSections(e.module->Kind(), split, oversampled);
    previousX = e.tileX;
  }
}

bool Quill_PlugModSelector::InSplitSection(int x) const {
  bool split, oversampled;
  SectionsAt(x, split, oversampled);
  return split;
}

bool Quill_PlugModSelector::InOversampledSection(int x) const {
  bool split, oversampled;
  SectionsAt(x, split, oversampled);
  return oversampled;
}

int Quill_PlugModSelector::PositionForX(int x) const {
  // Counting tiles at or left of x gives the index a drop at x takes.
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [x](const ChainEntry& e) { return e.tileX <= x; }));
}

std::string Quill_PlugModSelector::GetModuleNames() const {
  std::string names;
  for (const ChainEntry& e : entries_) {
    if (!names.empty()) names += ',';
    names += e.module->Name();
  }
  return names;
}

int Quill_PlugModSelector::HitTestTile(int x, int y) const {
  // Returns the key of the first tile containing the point, or -1 when none does.
  for (const ChainEntry& e : entries_)
    if (e.tileRect.Contains(x, y)) return e.key;
  return -1;
}

// The companion a section opener brings right after it.
static const char* CompanionOf(ModuleKind kind) {
  return kind == ModuleKind::Splitter ? "Mixer" : kind == ModuleKind::UpSampler ? "Down Sample" : nullptr;
}

void Quill_PlugModSelector::DropModule(int x, int y, const char* name) {
  const int onTile = HitTestTile(x, y);
  // A drop onto a replaceable tile replaces that module; anywhere else the module is inserted,
  // subject to the drop rules.
  if (ChainEntry* target = FindEntry(onTile); target && target->module->replaceable) {
    SelectModule(nullptr);
    ChangeModule(name, onTile);
    LayoutTiles();
    if (IGraphics* g = Editor()) g->MarkAllDirty();
    return;
  }
  // Mouse-over stays off for the whole drop, including any message box, and is restored at the
  // end.
  SetMouseOver(false);
  bool split, oversampled;
  SectionsAt(x, split, oversampled);
  if (const DropRule* rule = BrokenRule(name, split, oversampled)) {
    MessageBox(rule->text, rule->caption);
  } else {
    const int position = PositionForX(x);
    const int key = InsertModule(name, position, -1);
    if (ChainEntry* e = FindEntry(key)) {
      // The new tile takes the drop coordinates.
      e->tileX = x;
      e->tileY = y;
      if (const char* companion = CompanionOf(e->module->Kind())) {
        // Position + 1 places the companion right after its opener.
        if (InsertModule(companion, position + 1, -1) < 0) {
          // Never leave a section without its end.
          ScopedLock lock(plug->PlugLock());
          FindEntry(key)->position = ChainEntry::kRemoved;
          RemoveMarkedEntries();
        }
      }
      ScopedLock lock(plug->PlugLock());
      // Final renumbering after the companion's insertion or the opener's removal.
      SortEntries();
    }
  }
  SetMouseOver(true);
  LayoutTiles();
  if (IGraphics* g = Editor()) g->MarkAllDirty();
}

// Replaces the entry with key by a new module called name at the same position. It returns the new
// key or -1, and a rule or room refusal leaves the old module in place.
int Quill_PlugModSelector::ChangeModule(const char* name, int key) {
  ChainEntry* old = FindEntry(key);
  const ModuleFactoryRow* row = FindFactoryRow(name ? name : "");
  if (!old || !row) {
    SelectModule(nullptr);
    return -1;
  }
  // The drop rules hold at the replaced place, and the new block must fit once the old is gone.
  bool split = false, oversampled = false;
  // Only entries before the replaced one are tracked, so the old module itself counts toward no
  // section.
  for (const ChainEntry& e : entries_) {
    if (e.key == key) break;
    TrackSections(e.module->Kind(), split, oversampled);
  }
  if (const DropRule* rule = BrokenRule(name, split, oversampled)) {
    MessageBox(rule->text, rule->caption);
    return -1;
  }
  const int position = old->position;
  int first;
  {
    // A throwaway module supplies the block and companion sizes; it is never set up and is deleted
    // when the scope ends.
    std::unique_ptr<Quill_PlugModule> probe(row->create());
    ScopedLock lock(plug->PlugLock());
    // Room is sought as if the old block were already free, so a replacement of the same size can
    // reuse its indexes.
    first = AllocateParamsWithout(RoomFor(*probe), old);
    if (first > poolEnd_) first = -1;
    else {
      old->position = ChainEntry::kRemoved;
      RemoveMarkedEntries();
    }
  }
  if (first < 0) {
    MessageBox(kNoRoomText, kNoRoomCaption);
    return -1;
  }
  // The found index is passed in, so InsertModule only checks the module's own block; the
  // companion then searches for its own room.
  const int newKey = InsertModule(name, position, first);
  if (ChainEntry* e = FindEntry(newKey))
    if (const char* companion = CompanionOf(e->module->Kind())) InsertModule(companion, position + 1, -1);
  {
    ScopedLock lock(plug->PlugLock());
    SortEntries();
  }
  LayoutTiles();
  SelectModule(FindEntry(newKey));
  if (IGraphics* g = Editor()) g->MarkAllDirty();
  return newKey;
}

// For a splitter or mixer, collects every index from it to its partner inclusive. For an up- or
// down-sampler it collects only the sampler entries on the way, so modules inside the section are
// kept; for example [Up, EQ, Down] gives 0 and 2. Without a partner the walk runs to the end of
// the chain.
int Quill_PlugModSelector::DeleteRange(int index, std::vector<int>& doomed) const {
  const ModuleKind kind = entries_[index].module->Kind();
  auto walk = [&](int step, ModuleKind partner, bool onlyRouting) {
    for (int i = index; i >= 0 && i < EntryCount(); i += step) {
      const ModuleKind k = entries_[i].module->Kind();
      if (!onlyRouting || k == ModuleKind::UpSampler || k == ModuleKind::DownSampler) doomed.push_back(i);
      if (i != index && k == partner) break;
    }
  };
  switch (kind) {
    case ModuleKind::Splitter: walk(1, ModuleKind::Mixer, false); break;
    case ModuleKind::Mixer: walk(-1, ModuleKind::Splitter, false); break;
    case ModuleKind::UpSampler: walk(1, ModuleKind::DownSampler, true); break;
    case ModuleKind::DownSampler: walk(-1, ModuleKind::UpSampler, true); break;
    default: doomed.push_back(index); break;
  }
  return static_cast<int>(doomed.size());
}

// Clears a selection that points at a removed module, and releases a solo held by one, before
// anything is erased.
void Quill_PlugModSelector::RemoveMarkedEntries() {
  bool soloGone = false;
  for (ChainEntry& e : entries_) {
    if (e.position != ChainEntry::kRemoved) continue;
    if (selected_.load() == e.module.get()) selected_.store(nullptr);
    soloGone = soloGone || e.key == SoloKey();
  }
  if (soloGone) {
    // The rest is heard again, as when the soloist is un-soloed.
    for (ChainEntry& e : entries_)
      if (e.module->State() != ModuleState::Muted) e.module->SetState(ModuleState::Normal);
    soloKey_.store(-1);
  }
  // Erasing an entry deletes its module.
  std::erase_if(entries_, [](const ChainEntry& e) { return e.position == ChainEntry::kRemoved; });
  SortEntries();
}

int Quill_PlugModSelector::DeleteModule(int key) {
  ShowOverlays(false, -1);
  SetMouseOver(false);
  int deleted = 0;
  // The entry's offset in entries_, or -1 for an unknown key.
  const int index = FindEntry(key) ? static_cast<int>(FindEntry(key) - entries_.data()) : -1;
  if (index >= 0) {
    const ModuleKind kind = entries_[index].module->Kind();
    const bool section = kind == ModuleKind::Splitter || kind == ModuleKind::Mixer;
    const bool oversampling = kind == ModuleKind::UpSampler || kind == ModuleKind::DownSampler;
    const char* question = section        ? "This will delete all modules between the splitter and mixer."
                           : oversampling ? "This will delete the upsample and downsample modules."
                                          : "Are you sure you want to delete this module?";
    if (Ask(question, "Delete ?")) {
      // The strip stays hidden until the end of the method.
      SetHidden(true);
      {
        ScopedLock lock(plug->PlugLock());
        std::vector<int> doomed;
        deleted = DeleteRange(index, doomed);
        for (int i : doomed) entries_[i].position = ChainEntry::kRemoved;
        RemoveMarkedEntries();
        SetSampleRate(plug->GetSampleRate());
      }
      // Removing an oversampling pair resets the plug once the lock has been released.
      if (oversampling) plug->Reset();
    }
  }
  LayoutTiles();
  // Selection moves to the first entry, or to none when the chain is empty.
  SelectModule(EntryAt(0));
  if (IGraphics* g = Editor()) g->MarkAllDirty();
  ReportModulesChanged();
  SetHidden(false);
  SetMouseOver(true);
  return deleted;
}

void Quill_PlugModSelector::DeleteAllModules() {
  ShowOverlays(false, -1);
  // No confirmation is asked. An empty chain skips the lock but still resets scroll and reports
  // the change.
  if (!entries_.empty()) {
    ScopedLock lock(plug->PlugLock());
    selected_.store(nullptr);
    soloKey_.store(-1);
    entries_.clear();
    entries_.reserve(10);
  }
  scroll = 0;
  ReportModulesChanged();
}

void Quill_PlugModSelector::ReportModulesChanged() {
  // Tells the host that the preset changed and defers a values update.
  plug->ReportPresetChange();
  plug->DeferWork(DeferredKind::Values);
}

void Quill_PlugModSelector::ShowStatus(const std::string& status) {
  if (ZeroHub* hub = Hub()) hub->Broadcast(ZeroMsg::ShowStatus, status.c_str(), nullptr);
}

void Quill_PlugModSelector::MessageBox(const char* message, const char* caption) {
  if (restoring_) return;  // a restore reports its failure by its result alone
  if (IGraphics* g = Editor()) g->ShowMessageBox(message, caption, os::MB_OK);
}

bool Quill_PlugModSelector::Ask(const char* question, const char* caption) {
  IGraphics* g = Editor();
  // Without an editor the question counts as answered OK.
  return !g || g->ShowMessageBox(question, caption, os::MB_OKCANCEL) == os::IDOK;
}

void Quill_PlugModSelector::SetMouseOver(bool on) {
  if (IGraphics* g = Editor()) g->mouseOverEnabled = on;
}
