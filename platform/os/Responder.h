#pragma once
#include "platform/os/Window.h"

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The user behind every system dialog: message boxes, file and colour dialogs, pop-up menus,
// the text-entry box and opening a web page all ask the current responder. The default one
// is headless: it answers from a policy and records what was asked; tests queue answers.

namespace os {

struct MessageBoxRequest {
  WindowHandle owner = WindowHandle::None;
  std::string text;
  std::string caption;
  uint32_t type = MB_OK;
};

struct FileFilter {
  std::string description;
  std::string pattern;
  bool operator==(const FileFilter&) const = default;
};

struct FileRequest {
  bool save = false;
  WindowHandle owner = WindowHandle::None;
  std::string initialFile;
  std::string initialFolder;
  std::vector<FileFilter> filters;
  std::string defaultExtension;
  uint32_t flags = 0;
};

struct ColourRequest {
  WindowHandle owner = WindowHandle::None;
  uint32_t initial = 0; // 0x00BBGGRR
  std::array<uint32_t, 16> customColours{};
  std::string title; // the dialog's title after its hook ran
  uint32_t flags = 0;
};

struct ColourAnswer {
  uint32_t colour = 0;                                    // 0x00BBGGRR
  std::optional<std::array<uint32_t, 16>> customColours; // written back when set
};

struct MenuEntry {
  std::string label;
  uint32_t flags = 0; // MF_ flags
  uintptr_t id = 0;   // command of a plain item
  std::vector<MenuEntry> submenu;
};

struct MenuRequest {
  WindowHandle owner = WindowHandle::None;
  Point screen;
  uint32_t flags = 0;
  std::vector<MenuEntry> items;
};

struct TextEntryRequest {
  WindowHandle box = WindowHandle::None;
  WindowHandle parent = WindowHandle::None;
  std::string initialText;
  Rect rect; // in the parent's client area
  uint32_t style = 0;
};

enum class TextEntryEnding { Leave, Enter, Escape };

// What the user types into a fresh text box: the characters (WM_CHAR each; the box starts with
// its text selected as the caller sets it), then Enter or Escape (WM_KEYDOWN and WM_KEYUP) or nothing.
struct TextEntryAnswer {
  std::string typed;
  TextEntryEnding ending = TextEntryEnding::Escape;
};

struct ShellRequest {
  WindowHandle owner = WindowHandle::None;
  std::string verb;
  std::string target;
};

class Responder {
public:
  virtual ~Responder() = default;
  // The button pressed (IDOK, IDCANCEL, IDYES, ...).
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  // The chosen path, nullopt when cancelled.
  virtual std::optional<std::string> ChooseFile(const FileRequest& request) = 0;
  virtual std::optional<ColourAnswer> ChooseColour(const ColourRequest& request) = 0;
  // The command id of the item clicked, nullopt when the menu was dismissed.
  virtual std::optional<uintptr_t> TrackMenu(const MenuRequest& request) = 0;
  virtual TextEntryAnswer TextEntry(const TextEntryRequest& request) = 0;
  virtual bool IsConnected() = 0;
  // True when the target was opened.
  virtual bool ShellOpen(const ShellRequest& request) = 0;
};

// The responder every dialog asks; nullptr restores the default headless one. Not owned.
void SetResponder(Responder* responder);
Responder& CurrentResponder();
// True while no responder was set (the default headless one answers).
bool UsesDefaultResponder();

enum class RequestKind { MessageBox, File, Colour, Menu, TextEntry, Connectivity, Shell };

template <typename Request, typename Answer> struct Asked {
  Request request;
  Answer answer;
};

// A menu choice by labels: one label picks the first item with it anywhere (depth first, in
// display order); several name the path from the top menu. `command` picks by id instead.
struct MenuChoice {
  std::vector<std::string> labels;
  std::optional<uintptr_t> command;
};

class HeadlessResponder : public Responder {
public:
  // Answers when no answer is queued: the cautious user who declines and cancels.
  struct Policy {
    bool acceptMessageBoxes = false; // true: IDOK/IDYES/IDRETRY; false: IDCANCEL/IDNO/IDABORT (IDOK on MB_OK)
    std::optional<std::string> file;   // cancelled by default
    std::optional<uint32_t> colour;    // cancelled by default
    TextEntryEnding textEntryEnding = TextEntryEnding::Escape;
    bool connected = true;
    bool shellOpens = true;            // nothing is launched; the request is only recorded
  };
  Policy policy;

  // Queued answers are used first, in order, one per request of their kind.
  void QueueMessageBoxAnswer(int button) { messageBoxAnswers_.push_back(button); }
  void QueueFile(std::optional<std::string> path) { fileAnswers_.push_back(std::move(path)); }
  void QueueColour(std::optional<ColourAnswer> answer) { colourAnswers_.push_back(std::move(answer)); }
  // An empty choice dismisses the menu.
  void QueueMenuChoice(MenuChoice choice) { menuAnswers_.push_back(std::move(choice)); }
  void QueueMenuChoice(const std::string& label) { menuAnswers_.push_back(MenuChoice{{label}, {}}); }
  void QueueTextEntry(TextEntryAnswer answer) { textAnswers_.push_back(std::move(answer)); }
  void QueueConnected(bool connected) { connectedAnswers_.push_back(connected); }
  void QueueShellResult(bool opens) { shellAnswers_.push_back(opens); }
  // Clears queues and records and restores the default policy.
  void Reset();

  // What was asked, with the answer given, in order per kind; `order` holds every request's kind.
  std::vector<Asked<MessageBoxRequest, int>> messageBoxes;
  std::vector<Asked<FileRequest, std::optional<std::string>>> files;
  std::vector<Asked<ColourRequest, std::optional<ColourAnswer>>> colours;
  std::vector<Asked<MenuRequest, std::optional<uintptr_t>>> menus;
  std::vector<Asked<TextEntryRequest, TextEntryAnswer>> textEntries;
  std::vector<bool> connectivity;
  std::vector<Asked<ShellRequest, bool>> shell;
  std::vector<RequestKind> order;

  int MessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ChooseFile(const FileRequest& request) override;
  std::optional<ColourAnswer> ChooseColour(const ColourRequest& request) override;
  std::optional<uintptr_t> TrackMenu(const MenuRequest& request) override;
  TextEntryAnswer TextEntry(const TextEntryRequest& request) override;
  bool IsConnected() override;
  bool ShellOpen(const ShellRequest& request) override;

  // The answer the policy gives for a button set (MB_ type).
  static int PolicyButton(uint32_t type, bool accept);
  // The command a choice names in a menu tree, nullopt when no item matches.
  static std::optional<uintptr_t> ResolveMenuChoice(const std::vector<MenuEntry>& items, const MenuChoice& choice);

private:
  std::deque<int> messageBoxAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::deque<std::optional<ColourAnswer>> colourAnswers_;
  std::deque<MenuChoice> menuAnswers_;
  std::deque<TextEntryAnswer> textAnswers_;
  std::deque<bool> connectedAnswers_;
  std::deque<bool> shellAnswers_;
};

// The built-in headless responder (current unless SetResponder chose another).
HeadlessResponder& DefaultResponder();

} // namespace os
