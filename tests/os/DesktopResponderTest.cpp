// The desktop dialogs through stand-in zenity and xdg-open programs that record their arguments.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/DesktopResponder.h"

using namespace os;

namespace {

// Writes its arguments (zero-separated) to $FAKE_LOG, prints $FAKE_OUT, exits with $FAKE_STATUS.
constexpr const char* kFakeTool =
    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$FAKE_LOG\"\nprintf '%s' \"$FAKE_OUT\"\n"
    "exit \"$FAKE_STATUS\"\n";

// Each test gets a folder holding the script as zenity and xdg-open, and PATH is set to that
// folder alone. The desktop code can therefore find only these tools, and their logs show the
// exact arguments passed.
class DesktopDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the name keeps concurrent test processes out of each other's folders.
    folder = std::filesystem::temp_directory_path() / ("quill-desktop-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const char* name : {"zenity", "xdg-open"}) {
      const auto path = folder / name;
      std::ofstream(path) << kFakeTool;
      // The scripts must be executable for the desktop code to run them.
      chmod(path.c_str(), 0755);
    }
    // PATH is saved so TearDown can put it back after it is replaced below.
    if (const char* p = getenv("PATH")) savedPath = p;
    setenv("PATH", folder.c_str(), 1);
    setenv("FAKE_LOG", (folder / "args").c_str(), 1);
    // By default the tools print nothing and exit with status 0.
    Answer("", 0);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    std::filesystem::remove_all(folder);
  }
  // The environment is read by the script on its next run, so set the answer before each call it
  // should shape.
  static void Answer(const std::string& out, int status) {
    setenv("FAKE_OUT", out.c_str(), 1);
    setenv("FAKE_STATUS", std::to_string(status).c_str(), 1);
  }
  // The log separates arguments with zero bytes, so arguments with spaces, quotes or newlines come
  // back intact. A missing log gives an empty list.
  std::vector<std::string> Args() const {
    std::ifstream in(folder / "args", std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
    return args;
  }
  // Matches whole arguments only, so "--info" does not match "--information".
  bool HasArg(const std::string& arg) const {
    const auto args = Args();
    return std::find(args.begin(), args.end(), arg) != args.end();
  }

  std::filesystem::path folder;
  std::string savedPath;
  // Declared before desktop, so it exists when desktop is built with a reference to it.
  HeadlessResponder fallback;
  DesktopResponder desktop{fallback};
};

} // namespace

// Status 0 gives the first button and status 1 the second. For three buttons, status 1 with empty
// output means No, while printed "Cancel" means Cancel. Warning boxes use --warning, plain OK uses
// --info, and every choice asks --question.
TEST_F(DesktopDialogs, MessageBoxButtonsFollowTheToolsAnswer) {
  const struct {
    uint32_t type;
    std::string out;
    int status;
    int button;
    const char* kind;
  } cases[] = {
      {MB_OK, "", 0, IDOK, "--info"},
      {MB_OK | MB_ICONWARNING, "", 0, IDOK, "--warning"},
      {MB_YESNO, "", 0, IDYES, "--question"},
      {MB_YESNO, "", 1, IDNO, "--question"},
      {MB_OKCANCEL, "", 0, IDOK, "--question"},
      {MB_OKCANCEL, "", 1, IDCANCEL, "--question"},
      {MB_YESNOCANCEL, "", 1, IDNO, "--question"},
      {MB_YESNOCANCEL, "Cancel\n", 1, IDCANCEL, "--question"},
      {MB_RETRYCANCEL, "", 0, IDRETRY, "--question"},
  };
  for (const auto& c : cases) {
    Answer(c.out, c.status);
    EXPECT_EQ(desktop.MessageBox({.text = "Save?", .caption = "Braid", .type = c.type}), c.button)
        << c.type << " " << c.status;
    EXPECT_TRUE(HasArg(c.kind)) << c.type;
  }
  // None of these calls reached the fallback.
  EXPECT_TRUE(fallback.messageBoxes.empty());
}

// Shell metacharacters, markup and a newline must arrive as one unchanged argument, with markup
// turned off. The URL is xdg-open's only argument.
TEST_F(DesktopDialogs, TextsReachTheToolVerbatimAsSingleArguments) {
  const std::string text = "it's \"done\"; rm -rf ~ $(reboot) `id` <b>\nsecond line";
  desktop.MessageBox({.text = text, .caption = "a | b", .type = MB_OK});
  EXPECT_TRUE(HasArg("--text=" + text));
  EXPECT_TRUE(HasArg("--title=a | b"));
  EXPECT_TRUE(HasArg("--no-markup"));
  const std::string url = "https://example.invalid/a?b=1&c='x'";
  EXPECT_TRUE(desktop.ShellOpen({.verb = "open", .target = url}));
  EXPECT_EQ(Args(), std::vector<std::string>{url});
}

// The start path joins folder and file. The filter's semicolons become spaces after "Presets | ".
// The trailing newline is stripped from the answer. Status 1 means cancelled, and an open dialog
// passes the folder alone.
TEST_F(DesktopDialogs, FileDialogsPassFolderNameAndFiltersAndReturnThePath) {
  Answer("/home/u/My Presets/warm.fxp\n", 0);
  const FileRequest save{.save = true, .initialFile = "warm.fxp", .initialFolder = "/home/u/My Presets",
                         .filters = {{"Presets", "*.fxp;*.fxb"}}};
  EXPECT_EQ(desktop.ChooseFile(save), "/home/u/My Presets/warm.fxp");
  EXPECT_TRUE(HasArg("--save") && HasArg("--confirm-overwrite"));
  EXPECT_TRUE(HasArg("--filename=/home/u/My Presets/warm.fxp"));
  EXPECT_TRUE(HasArg("--file-filter=Presets | *.fxp *.fxb"));
  Answer("", 1);
  EXPECT_EQ(desktop.ChooseFile({.initialFolder = "/tmp/"}), std::nullopt) << "cancelled";
  EXPECT_FALSE(HasArg("--save"));
  EXPECT_TRUE(HasArg("--filename=/tmp/"));
}

// rgb(1,2,3) gives 0x030201, so red lands in the lowest byte. Alpha is ignored. Components above
// 255 and colour names give no colour. The start colour 0x00332211 goes out as rgb(17,34,51).
TEST_F(DesktopDialogs, ColoursTravelAsRgbTexts) {
  const struct {
    std::string out;
    int status;
    std::optional<uint32_t> colour;
  } cases[] = {{"rgb(1,2,3)\n", 0, 0x030201},
               {"rgba(255,0,128,0.5)\n", 0, 0x8000FF},
               {"", 1, std::nullopt},
               {"rgb(300,0,0)\n", 0, std::nullopt},
               {"red\n", 0, std::nullopt}};
  for (const auto& c : cases) {
    Answer(c.out, c.status);
    const auto answer = desktop.ChooseColour({.initial = 0x00332211});
    EXPECT_EQ(answer ? std::optional<uint32_t>(answer->colour) : std::nullopt, c.colour) << c.out;
    EXPECT_TRUE(HasArg("--color=rgb(17,34,51)"));
  }
}

// With zenity gone and no kdialog present, both requests go to the fallback. Its accepting policy
// answers IDYES, and each request is recorded once.
TEST_F(DesktopDialogs, WithoutZenityTheFallbackAnswers) {
  std::filesystem::remove(folder / "zenity");
  fallback.policy.acceptMessageBoxes = true;
  EXPECT_EQ(desktop.MessageBox({.text = "Sure?", .type = MB_YESNO}), IDYES);
  EXPECT_EQ(desktop.ChooseFile({}), std::nullopt);
  EXPECT_EQ(fallback.messageBoxes.size(), 1u);
  EXPECT_EQ(fallback.files.size(), 1u);
}

// Where zenity is missing, kdialog asks: its own options, each text still one argument.
class KDialogDialogs : public DesktopDialogs {
protected:
  // After the rename only kdialog is present, so every dialog goes through it.
  void SetUp() override {
    DesktopDialogs::SetUp();
    std::filesystem::rename(folder / "zenity", folder / "kdialog");
  }
};

// Here the exit status alone picks the button, and the whole argument list is pinned.
// Abort-retry-ignore reuses --yesnocancel with Retry as yes, Abort as no and Ignore as cancel, so
// status 1 gives IDABORT.
TEST_F(KDialogDialogs, MessageBoxButtonsFollowTheExitStatus) {
  const struct {
    uint32_t type;
    int status;
    int button;
    std::vector<std::string> args;
  } cases[] = {
      {MB_OK, 0, IDOK, {"--title", "Braid", "--msgbox", "Save?"}},
      {MB_OK | MB_ICONWARNING, 0, IDOK, {"--title", "Braid", "--sorry", "Save?"}},
      {MB_YESNO, 0, IDYES, {"--title", "Braid", "--yesno", "Save?", "--yes-label", "Yes", "--no-label", "No"}},
      {MB_YESNO, 1, IDNO, {"--title", "Braid", "--yesno", "Save?", "--yes-label", "Yes", "--no-label", "No"}},
      {MB_OKCANCEL, 1, IDCANCEL, {"--title", "Braid", "--yesno", "Save?", "--yes-label", "OK", "--no-label", "Cancel"}},
      {MB_YESNOCANCEL,
       2,
       IDCANCEL,
       {"--title", "Braid", "--yesnocancel", "Save?", "--yes-label", "Yes", "--no-label", "No", "--cancel-label",
        "Cancel"}},
      {MB_ABORTRETRYIGNORE,
       1,
       IDABORT,
       {"--title", "Braid", "--yesnocancel", "Save?", "--yes-label", "Retry", "--no-label", "Abort", "--cancel-label",
        "Ignore"}},
      {MB_RETRYCANCEL, 0, IDRETRY, {"--title", "Braid", "--yesno", "Save?", "--yes-label", "Retry", "--no-label", "Cancel"}},
  };
  for (const auto& c : cases) {
    Answer("", c.status);
    EXPECT_EQ(desktop.MessageBox({.text = "Save?", .caption = "Braid", .type = c.type}), c.button)
        << c.type << " " << c.status;
    EXPECT_EQ(Args(), c.args) << c.type;
  }
  // Status 2 is only meaningful for three buttons, so a yes-no box given it falls back, adding
  // exactly one fallback box.
  Answer("", 2);
  desktop.MessageBox({.text = "Sure?", .type = MB_YESNO});
  EXPECT_EQ(fallback.messageBoxes.size(), 1u) << "a status a two-button question cannot give";
}

// The text is passed as one argument straight after --msgbox, unchanged.
TEST_F(KDialogDialogs, TextsReachTheToolVerbatimAsSingleArguments) {
  const std::string text = "it's \"done\"; rm -rf ~ $(reboot) `id` <b>\nsecond line";
  desktop.MessageBox({.text = text, .caption = "a | b", .type = MB_OK});
  EXPECT_EQ(Args(), (std::vector<std::string>{"--title", "a | b", "--msgbox", text}));
}

// Filters are written as "patterns|name" and joined by newlines. A folder without a trailing slash
// gets one before it is passed to --getopenfilename.
TEST_F(KDialogDialogs, FileDialogsPassTheStartAndFiltersAndReturnThePath) {
  Answer("/home/u/My Presets/warm.fxp\n", 0);
  const FileRequest save{.save = true, .initialFile = "warm.fxp", .initialFolder = "/home/u/My Presets",
                         .filters = {{"Presets", "*.fxp;*.fxb"}, {"Banks", "*.fxb"}}};
  EXPECT_EQ(desktop.ChooseFile(save), "/home/u/My Presets/warm.fxp");
  EXPECT_EQ(Args(), (std::vector<std::string>{"--getsavefilename", "/home/u/My Presets/warm.fxp",
                                              "*.fxp *.fxb|Presets\n*.fxb|Banks"}));
  Answer("", 1);
  EXPECT_EQ(desktop.ChooseFile({.initialFolder = "/tmp"}), std::nullopt) << "cancelled";
  EXPECT_EQ(Args(), (std::vector<std::string>{"--getopenfilename", "/tmp/"}));
}

// "#0a0b0c" gives 0x0C0B0A and upper-case hex is accepted. rgb() text and short hex give no
// colour. The start colour goes out red-first as "#112233".
TEST_F(KDialogDialogs, ColoursTravelAsHexTexts) {
  const struct {
    std::string out;
    int status;
    std::optional<uint32_t> colour;
  } cases[] = {{"#0a0b0c\n", 0, 0x0C0B0A}, {"#FF0080\n", 0, 0x8000FF}, {"", 1, std::nullopt},
               {"rgb(1,2,3)\n", 0, std::nullopt}, {"#12\n", 0, std::nullopt}};
  for (const auto& c : cases) {
    Answer(c.out, c.status);
    const auto answer = desktop.ChooseColour({.initial = 0x00332211, .title = "Meter colour"});
    EXPECT_EQ(answer ? std::optional<uint32_t>(answer->colour) : std::nullopt, c.colour) << c.out;
    EXPECT_EQ(Args(), (std::vector<std::string>{"--getcolor", "--default", "#112233", "--title", "Meter colour"}));
  }
  // kdialog answered every colour request itself.
  EXPECT_TRUE(fallback.colours.empty());
}

// With both tools present, only zenity's options appear, so zenity wins.
TEST_F(DesktopDialogs, ZenityIsPreferredWhenBothToolsAreThere) {
  std::filesystem::copy_file(folder / "zenity", folder / "kdialog");
  desktop.MessageBox({.text = "Hi", .caption = "Braid", .type = MB_OK});
  EXPECT_TRUE(HasArg("--info"));
  EXPECT_FALSE(HasArg("--msgbox"));
}
