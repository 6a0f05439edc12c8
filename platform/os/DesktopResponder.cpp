/*
 * Answers the platform's dialog requests by spawning zenity or kdialog and turning their exit
 * status and standard output into the results the callers expect. PickTool searches PATH on each
 * request and prefers zenity. Each dialog method builds an argument vector and hands it to Run. It
 * falls back to the wrapped responder when neither tool exists or the child could not start. Table
 * rows map each message-box type to the same IDOK-style results for both tools.
 */
#include "platform/os/DesktopResponder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern char** environ;

using namespace os;

namespace {

constexpr const char* kZenity = "zenity";
constexpr const char* kKDialog = "kdialog";

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A button set as zenity's question: labels and what each exit means.
struct QuestionRow {
  uint32_t type;
  const char* ok;
  const char* cancel;
  int yes, no;
};
// Each row gives zenity's OK and Cancel labels for one MB_ type and the results for exit 0 and
// exit 1; ZenityMessageBox adds the third button of three-button types as an extra button.
constexpr QuestionRow kQuestions[] = {
    {MB_OKCANCEL, "OK", "Cancel", IDOK, IDCANCEL},
    {MB_YESNO, "Yes", "No", IDYES, IDNO},
    {MB_YESNOCANCEL, "Yes", "No", IDYES, IDNO},
    {MB_RETRYCANCEL, "Retry", "Cancel", IDRETRY, IDCANCEL},
    {MB_ABORTRETRYIGNORE, "Retry", "Abort", IDRETRY, IDABORT},
};

// The same button sets as kdialog's questions: exit 0, 1 and (three buttons) 2.
struct KQuestionRow {
  uint32_t type;
  const char* kind;
  const char* yes;
  const char* no;
  const char* cancel;  // nullptr: two buttons
  int answers[3];
};
// answers is indexed by kdialog's exit status; for MB_ABORTRETRYIGNORE, exit 2 from the Ignore
// button yields IDIGNORE.
constexpr KQuestionRow kKQuestions[] = {
    {MB_OKCANCEL, "--yesno", "OK", "Cancel", nullptr, {IDOK, IDCANCEL, 0}},
    {MB_YESNO, "--yesno", "Yes", "No", nullptr, {IDYES, IDNO, 0}},
    {MB_YESNOCANCEL, "--yesnocancel", "Yes", "No", "Cancel", {IDYES, IDNO, IDCANCEL}},
    {MB_RETRYCANCEL, "--yesno", "Retry", "Cancel", nullptr, {IDRETRY, IDCANCEL, 0}},
    {MB_ABORTRETRYIGNORE, "--yesnocancel", "Retry", "Abort", "Ignore", {IDRETRY, IDABORT, IDIGNORE}},
};

// MB_ICONWARNING must be present with all its bits; otherwise the icon nibble must equal
// MB_ICONERROR exactly.
bool IsWarning(uint32_t type) { return (type & MB_ICONWARNING) == MB_ICONWARNING || (type & 0xF0) == MB_ICONERROR; }

// "*.a;*.b" as the blank-separated list both tools take.
std::string Patterns(const FileFilter& f) {
  std::string patterns = f.pattern;
  for (char& c : patterns)
    if (c == ';') c = ' ';
  return patterns;
}

// Joins folder and file with one slash: folder "/tmp" and file "a.png" give "/tmp/a.png"; an empty
// folder leaves just the file name.
std::string StartPath(const FileRequest& request) {
  std::string start = request.initialFolder;
  if (!start.empty() && start.back() != '/') start += '/';
  return start + request.initialFile;
}

} // namespace

bool DesktopResponder::OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest(path);
  // Empty PATH entries are skipped rather than taken as the current folder; the last entry is the
  // text after the final colon.
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return false;
}

int DesktopResponder::Run(const std::vector<std::string>& args, std::string& out) {
  out.clear();
  if (args.empty()) return -1;
  int fds[2];
  // The child's stdout is duplicated onto the pipe's write end, and both original ends are closed
  // in the child, so only its stdout holds the pipe open.
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end before reading, so read sees end of file once the child's
  // stdout closes.
  close(fds[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n = 0;
    // Output is kept until it reaches 64 KiB, and the last append may carry it up to 4095 bytes
    // past that. Reading goes on after that to drain the pipe, so the child never blocks on a full
    // pipe.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
      if (out.size() < 65536) out.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  // waitpid is repeated until it returns the child, so an interrupted wait does not lose the exit
  // status.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child ended by a signal returns -1, the same as one that could not start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

DesktopResponder::Tool DesktopResponder::PickTool() {
  if (OnPath(kZenity)) return Tool::Zenity;
  if (OnPath(kKDialog)) return Tool::KDialog;
  // The missing-tool message prints once per responder. PATH is still searched on every request,
  // so a tool installed later is picked up.
  if (!toldMissing_) std::fprintf(stderr, "quill: neither zenity nor kdialog found; dialogs answer with their default choice\n");
  toldMissing_ = true;
  return Tool::None;
}

int DesktopResponder::MessageBox(const MessageBoxRequest& request) {
  switch (PickTool()) {
  case Tool::Zenity:
    return ZenityMessageBox(request);
  case Tool::KDialog:
    return KDialogMessageBox(request);
  default:
    return fallback_.MessageBox(request);
  }
}

int DesktopResponder::ZenityMessageBox(const MessageBoxRequest& request) {
  // Only the button-type bits pick a row; the icon bits stay in request.type for IsWarning.
  const uint32_t type = request.type & MB_TYPEMASK;
  std::vector<std::string> args = {kZenity, "--no-markup", "--title=" + request.caption, "--text=" + request.text};
  std::string out;
  for (const QuestionRow& row : kQuestions) {
    if (row.type != type) continue;
    args.insert(args.begin() + 1, {"--question", std::string("--ok-label=") + row.ok,
                                   std::string("--cancel-label=") + row.cancel});
    if (type == MB_YESNOCANCEL) args.push_back("--extra-button=Cancel");
    if (type == MB_ABORTRETRYIGNORE) args.push_back("--extra-button=Ignore");
    const int status = Run(args, out);
    if (status == 0) return row.yes;
    // zenity reports an extra button by printing its label with a non-zero exit. The first output
    // line therefore tells Cancel or Ignore apart from the cancel-labelled button.
    const std::string extra = FirstLine(out);
    if (extra == "Cancel") return IDCANCEL;
    if (extra == "Ignore") return IDIGNORE;
    // Exit 1 without an extra-button label means the cancel-labelled button and gives row.no; any
    // other status is answered by the fallback.
    return status == 1 ? row.no : fallback_.MessageBox(request);
  }
  // Types without a row show an information or warning box, whose only answer is IDOK unless the
  // tool could not run.
  args.insert(args.begin() + 1, IsWarning(request.type) ? "--warning" : "--info");
  return Run(args, out) < 0 ? fallback_.MessageBox(request) : IDOK;
}

int DesktopResponder::KDialogMessageBox(const MessageBoxRequest& request) {
  const uint32_t type = request.type & MB_TYPEMASK;
  std::vector<std::string> args = {kKDialog, "--title", request.caption};
  std::string out;
  for (const KQuestionRow& row : kKQuestions) {
    if (row.type != type) continue;
    args.insert(args.end(), {row.kind, request.text, "--yes-label", row.yes, "--no-label", row.no});
    if (row.cancel) args.insert(args.end(), {"--cancel-label", row.cancel});
    const int status = Run(args, out);
    // Exit 2 is accepted only for three-button rows, so the 0 placeholder in answers[2] is never
    // returned.
    if (status == 0 || status == 1 || (status == 2 && row.cancel)) return row.answers[status];
    return fallback_.MessageBox(request);
  }
  // kdialog's --sorry is its warning box.
  args.insert(args.end(), {IsWarning(request.type) ? "--sorry" : "--msgbox", request.text});
  return Run(args, out) < 0 ? fallback_.MessageBox(request) : IDOK;
}

std::optional<std::string> DesktopResponder::ChooseFile(const FileRequest& request) {
  std::vector<std::string> args;
  switch (PickTool()) {
  case Tool::Zenity:
    args = {kZenity, "--file-selection"};
    // --confirm-overwrite makes zenity ask before replacing an existing file.
    if (request.save) args.insert(args.end(), {"--save", "--confirm-overwrite"});
    args.push_back("--filename=" + StartPath(request));
    // Each filter becomes zenity's "description | patterns", e.g. "Images | *.png *.bmp".
    for (const FileFilter& f : request.filters) args.push_back("--file-filter=" + f.description + " | " + Patterns(f));
    break;
  case Tool::KDialog: {
    // kdialog asks before overwriting by itself; its filters are "patterns|description" lines.
    std::string filters;
    // All filters go as one argument joined by newlines, e.g. "*.png|Images\n*.txt|Text".
    for (const FileFilter& f : request.filters) filters += (filters.empty() ? "" : "\n") + Patterns(f) + "|" + f.description;
    args = {kKDialog, request.save ? "--getsavefilename" : "--getopenfilename", StartPath(request)};
    if (!filters.empty()) args.push_back(filters);
    break;
  }
  default:
    return fallback_.ChooseFile(request);
  }
  std::string out;
  const int status = Run(args, out);
  // Only a failed start falls back. A cancelled dialog (non-zero exit) or empty output means no
  // file.
  if (status < 0) return fallback_.ChooseFile(request);
  const std::string path = FirstLine(out);
  if (status != 0 || path.empty()) return std::nullopt;
  return path;
}

std::optional<ColourAnswer> DesktopResponder::ChooseColour(const ColourRequest& request) {
  const uint32_t c = request.initial;
  // The colour is laid out with red in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
  const unsigned red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
  char initial[32];
  std::vector<std::string> args;
  const Tool tool = PickTool();
  switch (tool) {
  case Tool::Zenity:
    // For that example zenity gets "rgb(0,128,255)".
    std::snprintf(initial, sizeof initial, "rgb(%u,%u,%u)", red, green, blue);
    args = {kZenity, "--color-selection", std::string("--color=") + initial};
    if (!request.title.empty()) args.push_back("--title=" + request.title);
    break;
  case Tool::KDialog:
    // For that example kdialog gets "#0080ff".
    std::snprintf(initial, sizeof initial, "#%02x%02x%02x", red, green, blue);
    args = {kKDialog, "--getcolor", "--default", initial};
    if (!request.title.empty()) args.insert(args.end(), {"--title", request.title});
    break;
  default:
    return fallback_.ChooseColour(request);
  }
  std::string out;
  const int status = Run(args, out);
  if (status < 0) return fallback_.ChooseColour(request);
  unsigned r = 0, g = 0, b = 0;
  // zenity: rgb(r,g,b) or rgba(r,g,b,a), kdialog: #rrggbb; the alpha stays the caller's.
  const bool read = tool == Tool::Zenity ? std::sscanf(out.c_str(), "rgb(%u,%u,%u", &r, &g, &b) == 3 ||
                                               std::sscanf(out.c_str(), "rgba(%u,%u,%u", &r, &g, &b) == 3
                                         : out.size() >= 7 && std::sscanf(out.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3;
  // %u accepts numbers above 255, so each component is range-checked; any non-zero exit counts as
  // cancel.
  if (status != 0 || !read || r > 255 || g > 255 || b > 255) return std::nullopt;
  // Packs back into the same red-low layout: "#0080ff" returns 0x00FF8000. The caller's custom
  // colours are left untouched.
  return ColourAnswer{.colour = r | (g << 8) | (b << 16), .customColours = std::nullopt};
}

bool DesktopResponder::ShellOpen(const ShellRequest& request) {
  // An empty verb counts as "open"; any other verb goes to the fallback.
  if (request.verb != "open" && !request.verb.empty()) return fallback_.ShellOpen(request);
  std::string out;
  // Only exit status 0 counts as success; a failed start (-1) also gives false.
  return Run({"xdg-open", request.target}, out) == 0;
}
