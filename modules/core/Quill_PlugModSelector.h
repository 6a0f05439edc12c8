#pragma once
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"
#include "modules/core/Quill_PlugModule.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Quill_Fader_NOBitmap;
struct ChainRecord;
class UndoHistory;

// One insertable module of the catalogue.
struct CatalogueEntry {
  std::string name;
  std::string displayName;  // equal to the name
  std::string category;     // the catalogue's category, which may differ from the module's own
  BitmapStrip* thumbnail = nullptr;  // owned by the graphics' strip registry
};

// Catalogue order: name + ":::" + category compared as unsigned bytes, a prefix first.
bool CatalogueEntryLess(const CatalogueEntry& a, const CatalogueEntry& b);

// One module of the chain. Kind and routing are cached here so the per-sample run makes no
// call to ask for them; they change only under the plug lock.
struct ChainEntry {
  static constexpr int kRemoved = 999999;  // position of an entry about to go
  static constexpr int kLabelSize = 31;

  std::string name;         // the name the module was created by
  std::string displayName;  // empty for chain entries
  std::string category;     // the module's own category
  BitmapStrip* thumbnail = nullptr;
  int32_t position = 0;
  int32_t key = -1;  // the module's instance number
  int32_t tileX = 0, tileY = 0;
  PixelRect tileRect{};
  std::string label;  // the module name in upper case
  std::unique_ptr<Quill_PlugModule> module;
  int32_t column = 0;
  ModuleKind kind = ModuleKind::EqFilter;
  RoutingKind routing = RoutingKind::Main;
};

// What the chain host is built with.
struct ChainHostConfig {
  IPlugBase* plug = nullptr;
  PixelRect stripRect{};  // the tile strip
  PixelRect panelRect{};  // its top-left is where module panels go
  TextStyle textStyle{};  // tile labels; handed to modules for their knobs
  int32_t poolStart = 9;  // first parameter a module may get
  int32_t poolEnd = 500;  // parameters from here on are never given out
  int32_t historyParam = 3;
  UndoHistory* undoHistory = nullptr;
  ZeroHub* hub = nullptr;
};

// The selected module's input and output for one sample, as the main meters take them.
struct MeterTaps {
  double inL = 0.0, inR = 0.0, outL = 0.0, outR = 0.0;
};

// The chain host: owns the chain entries and their modules, gives modules blocks of the plug's
// parameters, keeps splits and oversampled sections well formed, runs the chain, handles mute
// and solo, propagates the sample rate and forwards parameter changes and display settings. It
// is also the tile strip of the editor.
// Edits run on the editor thread and take the plug lock while they change the entries; the
// chain run happens inside the plug lock the binding holds for a block and takes no lock and
// allocates nothing. A block runs module after module over runs of up to kChunk samples (each
// module called once per run), which gives bit for bit what the run one sample at a time gives:
// modules share nothing but the work vectors, and each value of those is touched in the same
// order either way.
class Quill_PlugModSelector : public IControl, public ZeroObject {
public:
  static constexpr int kMaxValues = 16;  // the highest oversampling count
  static constexpr int kChunk = 32;      // host samples the modules take per call

  explicit Quill_PlugModSelector(const ChainHostConfig& config);
  // Deletes the modules; their controls only while the graphics that holds them is alive.
  ~Quill_PlugModSelector() override;

  // Catalogue.
  // The 22 insertable modules, thumbnails loaded, sorted by CatalogueEntryLess.
  void BuildCatalogue();
  const std::vector<CatalogueEntry>& Catalogue() const { return catalogue_; }
  // The thumbnail of catalogue entry index; nullptr outside the list.
  BitmapStrip* CatalogueThumbnail(int index) const;

  // Chain edits (editor thread).
  // Creates the module by name, gives it a parameter block (first -1: a new one), sets it up,
  // then joins it at the position (-1: the front). Returns its key; -1 for an unknown name (no
  // message) or when the block does not fit (message box, nothing changed).
  int InsertModule(const char* name, int position, int firstIndex);
  // Inserts or replaces by a drop at (x, y) in the strip, with the structural rules; a splitter
  // brings its mixer and an up-sampler its down-sampler.
  void DropModule(int x, int y, const char* name);
  // Replaces the module with the key at its place; the old one stays when the new one cannot
  // come. Returns the new key or -1.
  int ChangeModule(const char* name, int key);
  // Asks, then deletes the module with its section partner (and a split's inner modules);
  // the number deleted, 0 when cancelled or the key names no entry.
  int DeleteModule(int key);
  // Deletes everything without asking.
  void DeleteAllModules();
  // The first index of a free run for n parameters; above the pool end when there is none.
  int AllocateParams(int n) const;
  // Stable order by position, then renumbered from 0.
  void SortEntries();
  // The position a drop at x takes: the number of tiles whose x is at most x.
  int PositionForX(int x) const;
  // The module names joined by ",".
  std::string GetModuleNames() const;
  // The key of the first tile holding (x, y), or -1.
  int HitTestTile(int x, int y) const;
  // Whether a split / an oversampled section is open at strip x.
  bool InSplitSection(int x) const;
  bool InOversampledSection(int x) const;

  // Processing (audio thread, inside the plug lock).
  // One stereo sample through the chain; an empty chain passes it unchanged.
  void ProcessChain(const double* inL, const double* inR, double* outL, double* outR);
  // frames stereo samples through the chain, as frames ProcessChain calls would. taps, when
  // given, holds frames records: sample k's gets what GetMeterTaps gives after sample k.
  void ProcessBlock(const double* inL, const double* inR, double* outL, double* outR, int frames,
                    MeterTaps* taps = nullptr);
  // The selected module's input and output of the last sample.
  void GetMeterTaps(double* inL, double* inR, double* outL, double* outR) const;

  // Mute and solo (editor thread, no lock: states are atomics).
  void ToggleMute(int key);
  void ToggleSolo(int key);
  // Every module Muted (on) or Normal (off); solo is lost.
  void SetBypass(bool on);
  // The owner's editor-open flag, for every module now and later: displays are fed only while
  // it is set.
  void FeedModuleDisplaysWhile(const Relaxed<bool>* editorOpen);
  bool MuteAll() const { return muteAll_.load(std::memory_order_relaxed); }
  int SoloKey() const { return soloKey_.load(std::memory_order_relaxed); }

  // Under the plug lock: every module its input rate, the total latency, the live count N.
  void SetSampleRate(double rate);
  int TotalLatency() const { return totalLatency_; }
  int ValuesPerSample() const { return valuesPerSample_; }
  // After a block or an edit, outside any block: one plug reset (which propagates the rate and
  // reports the latency) when a module's latency changed since the last call.
  void ApplyPendingReset();
  // Off the audio thread (the plug's deferred work): the Copy, Paste and A/B work the modules'
  // handlers asked for.
  void RunModuleActions();
  // Editor thread: every module's panel texts that changed.
  void RefreshPanelTexts();
  // Under the plug lock: the parameter change to the module whose block holds the index.
  void DispatchParamChange(int paramIndex);

  // Chain state (the caller's thread; takes the plug lock).
  // Sorts and lays out, then appends the section: per module its category, name, position,
  // routing, first index, own state, values and the module-end marker; then the chain-end
  // marker (an empty chain is that marker alone). True.
  bool WriteChainState(ByteBuffer& chunk);
  // The check ReadChainState makes, alone: the chain-end marker's position, or -1. A section it
  // passes reads whole.
  int CheckChainState(const ByteBuffer& chunk, int position) const;
  // Replaces the chain by the section at the position once all of it checks: blocks at their
  // saved first indices whatever their order, values clamped into range (NaN keeps the default)
  // and shown, handlers not called, the overlays hidden, no message box. Returns the chain-end
  // marker's position (not consumed); -1 leaves the chain as it was.
  int ReadChainState(const ByteBuffer& chunk, int position);

  // Strip and panels.
  void SetStripArea(PixelRect rect);
  void SetPanelOrigin(PixelRect rect);
  // Shows the entry's panel (hides the others) and hands it the kept display settings; an
  // empty chain selects nothing.
  void SelectModule(ChainEntry* entry);
  Quill_PlugModule* SelectedModule() const { return selected_.load(std::memory_order_relaxed); }
  // Columns, tile places and routing from the entries and their rows.
  void LayoutTiles();
  // Display forwarding: kept here and given to the selected module (and later selections).
  void SetHistory(double seconds, int paramIndex);
  void SetDbScale(double dB);
  void SetMeterView(bool flag);
  void SetDisplayArea(PixelRect rect);

  // The tile strip editor.
  // Buttons, tiles by state, icons and connection lines; nothing for an empty chain.
  bool Draw(IGraphics& g) override;
  bool HandleKey(int, int, int) override { return false; }
  // Left: scroll buttons, tile selection (Ctrl: overlays), icons; other buttons: the chain menu.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Ends a drag: off the strip by more than 10 pixels deletes, else the tiles reorder by x.
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // Drags the tile under the pointer (scrolling near a button every 500 ms).
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  // One column per notch while more than five columns exist.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  void HandleMouseOver(int x, int y, const MouseKeys& keys) override;
  void HandleMouseLeave() override;
  // The input gain, output gain and mix faders around the key's tile; hidden for routing
  // modules, a negative key or show false.
  void ShowOverlays(bool show, int key);
  // The pop-up menu at (x, y) for the tile with the key (-1: none) and what it chooses.
  void ChainMenu(int x, int y, int key);
  // Its left and top are where module panels go; the browser drops onto it.
  PixelRect PanelRect() const { return panelRect_; }
  bool OverlayShown() const { return overlayShown_; }
  Quill_Fader_NOBitmap* Overlay(int index) const { return overlays_[index]; }
  int HoveredKey() const { return hoveredKey_; }
  bool Dragging() const { return dragging_; }

  // Entries (editor thread).
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  ChainEntry* EntryAt(int index);
  ChainEntry* FindEntry(int key);
  int ColumnCount() const { return columnCount_; }
  bool Scrollable() const { return scrollable_; }

  int32_t scroll = 0;

private:
  // The work vectors of a run: sample k's values lie at first_[k] .. first_[k] + count_[k] - 1.
  using Values = std::array<double, kChunk * kMaxValues>;
  using PerSample = std::array<int32_t, kChunk>;

  // Up to kChunk samples through the chain.
  void RunChunk(const double* inL, const double* inR, double* outL, double* outR, int frames, MeterTaps* taps);
  // Every record the taps' current values.
  void KeepTaps(MeterTaps* taps, int frames) const;

  // The chain anew from checked records: false (and an empty chain) when one did not come.
  bool PlaceRecords(const ByteBuffer& chunk, const std::vector<ChainRecord>& records);
  // AllocateParams as if the entry were gone already.
  int AllocateParamsWithout(int n, const ChainEntry* leaving) const;
  // Pool checks: a given block must lie in the pool and overlap no module's block.
  bool BlockFits(int first, int count) const;
  // Routing from tile rows: splitter and modules in a section by their row, the rest Main.
  void RouteByRows();
  // The cached kind and routing of every entry from its module.
  void RefreshCache();
  // Deletes the marked entries' modules (under the plug lock), clearing selection and solo
  // when they go.
  void RemoveMarkedEntries();
  // Modules came or went: the host hears of new titles, and reads the values again (a module's
  // values replace what a host set in the slots it took; slots left go back to 0).
  void ReportModulesChanged();
  void ShowStatus(const std::string& text);
  void MessageBox(const char* text, const char* caption);
  bool Ask(const char* text, const char* caption);
  void SetMouseOver(bool on);
  void PlaceTileLabel(ChainEntry& entry);
  IGraphics* Editor() const { return Graphics(); }
  int MiddleY() const { return drawRect.top + (drawRect.bottom - drawRect.top) / 2; }
  // Walks the tiles left of x: whether a split / oversampled section is open there.
  void SectionsAt(int x, bool& split, bool& oversampled) const;
  // The partner's index of a section start or end, walking from index; -1 when none.
  int DeleteRange(int index, std::vector<int>& doomed) const;

  std::vector<CatalogueEntry> catalogue_;
  std::vector<ChainEntry> entries_;
  int32_t poolStart_ = 9;
  int32_t poolEnd_ = 500;
  int32_t historyParam_ = 3;
  PixelRect panelRect_{};
  PixelRect displayArea_{};
  UndoHistory* undoHistory_ = nullptr;
  double dbScale_ = -60.0;
  double scaleOffset_ = 0.0;
  bool meterView_ = false;
  const Relaxed<bool>* editorOpen_ = nullptr;
  std::atomic<Quill_PlugModule*> selected_{nullptr};

  Values mainL_{}, mainR_{}, outL_{}, outR_{}, bL_{}, bR_{}, bOutL_{}, bOutR_{};
  Values upL_{}, upR_{};  // an up-sampler's output, laid out anew
  PerSample first_{}, count_{};
  PerSample mode_{}, quality_{};  // what an up-sampler reported for the sample
  std::array<MeterTaps, kChunk> chunkTaps_{};
  std::array<std::atomic<double>, 4> taps_{};
  int32_t totalLatency_ = 0;
  int32_t valuesPerSample_ = 1;
  std::atomic<int32_t> soloKey_{-1};
  std::atomic<bool> muteAll_{false};

  int32_t columnCount_ = 0;
  bool scrollable_ = false;

  // Strip editor (ChainStrip*.cpp).
  enum StripImage { kSoloImage, kMuteImage, kDeleteImage, kPrevImage, kNextImage };
  void BuildStrip();  // images and overlay faders; from the constructor
  int ButtonWidth() const;
  // The tile whose rectangle or icon row holds the point; nullptr when none.
  ChainEntry* TileUnder(int x, int y);
  Quill_Fader_NOBitmap* OverlayAt(int x, int y) const;
  void BindOverlay(Quill_Fader_NOBitmap& fader, int paramIdx);
  void PressPrevious();
  void PressNext();
  // A press on a tile or its icons; false when none was hit.
  bool PressTile(int x, int y, const MouseKeys& keys);
  void DrawTile(IGraphics& g, const ChainEntry& e, const PixelRect& inner);
  void DrawConnections(IGraphics& g, const PixelRect& inner);

  std::array<BitmapStrip*, 5> stripImages_{};
  std::array<Quill_Fader_NOBitmap*, 3> overlays_{};  // owned by the graphics
  int32_t hoveredKey_ = -1;
  int32_t prevFrame_ = 1, nextFrame_ = 1;
  bool dragging_ = false;
  int32_t dragKey_ = -1;
  uint64_t lastScrollTime_ = 0;
  int32_t repeatCount_ = 0;
  bool overlayShown_ = false;
  bool restoring_ = false;  // no message boxes while a state is read
};
