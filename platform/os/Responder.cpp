/*
 * Holds the process-wide responder that the dialogs consult, and the headless responder used when
 * none is set. For each request, HeadlessResponder first takes the next queued answer of that
 * kind, else falls back to its policy. It logs the request with the answer, and appends the kind
 * to `order`, so the sequence of requests can be checked afterwards.
 */
#include "platform/os/Responder.h"

namespace os {

namespace {

Responder* gResponder = nullptr;

template <typename T> std::optional<T> TakeFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

// Depth-first search that returns the first command with this label in menu order, looking through
// submenus at any depth and skipping separators and popup labels.
const MenuEntry* FindByLabel(const std::vector<MenuEntry>& items, const std::string& label) {
  for (const auto& e : items) {
    if (e.flags & MF_SEPARATOR) continue;
    if (e.flags & MF_POPUP) {
      if (const auto* found = FindByLabel(e.submenu, label)) return found;
      continue;
    }
    if (e.label == label) return &e;
  }
  return nullptr;
}

// Searches only one level, and matches only entries of the asked kind: popups when `popup` is
// true, commands otherwise.
const MenuEntry* FindInLevel(const std::vector<MenuEntry>& items, const std::string& label, bool popup) {
  for (const auto& e : items)
    if (!(e.flags & MF_SEPARATOR) && ((e.flags & MF_POPUP) != 0) == popup && e.label == label) return &e;
  return nullptr;
}

} // namespace

void SetResponder(Responder* responder) { gResponder = responder; }

// With no responder set, falls back to the static headless one.
Responder& CurrentResponder() { return gResponder ? *gResponder : DefaultResponder(); }

bool UsesDefaultResponder() { return gResponder == nullptr; }

// Freed when the module holding this code unloads (a host's dlclose), not left behind.
HeadlessResponder& DefaultResponder() {
  static HeadlessResponder responder;
  return responder;
}

// Replacing the whole object clears queues, logs, order and policy together.
void HeadlessResponder::Reset() { *this = HeadlessResponder{}; }

// `accept` picks the affirmative button of the set and otherwise its cancelling one; unknown sets
// give IDOK.
int HeadlessResponder::PolicyButton(uint32_t type, bool accept) {
  switch (type & MB_TYPEMASK) {
  case MB_OKCANCEL:
    return accept ? IDOK : IDCANCEL;
  case MB_ABORTRETRYIGNORE:
    return accept ? IDRETRY : IDABORT;
  case MB_YESNOCANCEL:
    return accept ? IDYES : IDCANCEL;
  case MB_YESNO:
    return accept ? IDYES : IDNO;
  case MB_RETRYCANCEL:
    return accept ? IDRETRY : IDCANCEL;
  default:
    return IDOK;
  }
}

std::optional<uintptr_t> HeadlessResponder::ResolveMenuChoice(const std::vector<MenuEntry>& items,
                                                               const MenuChoice& choice) {
  // A nonzero command wins unchanged. One label searches the whole tree. Several labels walk
  // popups by name, so {"Edit", "Copy"} finds Copy only inside Edit.
  if (choice.command) return choice.command;
  if (choice.labels.empty()) return std::nullopt;
  if (choice.labels.size() == 1) {
    const auto* found = FindByLabel(items, choice.labels.front());
    return found ? std::optional<uintptr_t>(found->id) : std::nullopt;
  }
  const std::vector<MenuEntry>* level = &items;
  for (size_t i = 0; i + 1 < choice.labels.size(); ++i) {
    const auto* popup = FindInLevel(*level, choice.labels[i], true);
    if (!popup) return std::nullopt;
    level = &popup->submenu;
  }
  const auto* found = FindInLevel(*level, choice.labels.back(), false);
  return found ? std::optional<uintptr_t>(found->id) : std::nullopt;
}

int HeadlessResponder::MessageBox(const MessageBoxRequest& request) {
  const int answer = TakeFront(messageBoxAnswers_).value_or(PolicyButton(request.type, policy.acceptMessageBoxes));
  messageBoxes.push_back({request, answer});
  order.push_back(RequestKind::MessageBox);
  return answer;
}

std::optional<std::string> HeadlessResponder::ChooseFile(const FileRequest& request) {
  auto answer = TakeFront(fileAnswers_).value_or(policy.file);
  files.push_back({request, answer});
  order.push_back(RequestKind::File);
  return answer;
}

std::optional<ColourAnswer> HeadlessResponder::ChooseColour(const ColourRequest& request) {
  std::optional<ColourAnswer> answer;
  // A queued answer wins; else the policy colour, with no custom colours; else nullopt, which
  // means cancelled.
  if (auto queued = TakeFront(colourAnswers_)) answer = *queued;
  else if (policy.colour) answer = ColourAnswer{*policy.colour, std::nullopt};
  colours.push_back({request, answer});
  order.push_back(RequestKind::Colour);
  return answer;
}

std::optional<uintptr_t> HeadlessResponder::TrackMenu(const MenuRequest& request) {
  std::optional<uintptr_t> answer;
  // Menus have no policy fallback, so with nothing queued the menu ends with no choice.
  if (auto choice = TakeFront(menuAnswers_)) answer = ResolveMenuChoice(request.items, *choice);
  menus.push_back({request, answer});
  order.push_back(RequestKind::Menu);
  return answer;
}

TextEntryAnswer HeadlessResponder::TextEntry(const TextEntryRequest& request) {
  // The default types nothing and ends the entry the way the policy says.
  auto answer = TakeFront(textAnswers_).value_or(TextEntryAnswer{"", policy.textEntryEnding});
  textEntries.push_back({request, answer});
  order.push_back(RequestKind::TextEntry);
  return answer;
}

bool HeadlessResponder::IsConnected() {
  const bool answer = TakeFront(connectedAnswers_).value_or(policy.connected);
  connectivity.push_back(answer);
  order.push_back(RequestKind::Connectivity);
  return answer;
}

bool HeadlessResponder::ShellOpen(const ShellRequest& request) {
  const bool answer = TakeFront(shellAnswers_).value_or(policy.shellOpens);
  shell.push_back({request, answer});
  order.push_back(RequestKind::Shell);
  return answer;
}

} // namespace os
