#pragma once
#include "platform/os/Responder.h"

#include <string>
#include <vector>

// The responder of an editor on a Linux desktop: message boxes, questions, file and colour
// dialogs through zenity, or kdialog where zenity is missing, web pages through xdg-open. Each
// runs modal on the calling (editor) thread, never under the plug lock; every text goes as one
// argument of the tool (no shell). Without either tool on PATH (told once on stderr), and for
// menus, text entry and connectivity, the fallback responder answers.
class DesktopResponder : public os::Responder {
public:
  explicit DesktopResponder(os::Responder& fallback) : fallback_(fallback) {}

  int MessageBox(const os::MessageBoxRequest& request) override;
  std::optional<std::string> ChooseFile(const os::FileRequest& request) override;
  std::optional<os::ColourAnswer> ChooseColour(const os::ColourRequest& request) override;
  std::optional<uintptr_t> TrackMenu(const os::MenuRequest& request) override { return fallback_.TrackMenu(request); }
  os::TextEntryAnswer TextEntry(const os::TextEntryRequest& request) override { return fallback_.TextEntry(request); }
  bool IsConnected() override { return fallback_.IsConnected(); }
  // "open" of a target through xdg-open; true when it reports success.
  bool ShellOpen(const os::ShellRequest& request) override;

  // Runs a program found on PATH with the arguments, its standard output into out (at most 64 KiB);
  // returns its exit status, -1 when it could not run.
  static int Run(const std::vector<std::string>& argv, std::string& out);
  // True when the program is an executable file in a PATH folder.
  static bool OnPath(const std::string& program);

private:
  enum class Tool { None, Zenity, KDialog };
  Tool PickTool();
  int ZenityMessageBox(const os::MessageBoxRequest& request);
  int KDialogMessageBox(const os::MessageBoxRequest& request);

  os::Responder& fallback_;
  bool toldMissing_ = false;
};
