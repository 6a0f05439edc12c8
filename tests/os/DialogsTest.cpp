/*
 * Exercises the Windows-style dialog calls (message boxes, file and colour choosers, shell open,
 * connectivity and popup menus) against the headless responder. Each call is turned into a request
 * that the responder records, in order by kind. The answer comes from the responder's queue while
 * it holds entries and from its policy after that. The fixtures add an owner window, a temporary
 * folder with one existing preset, and a two-level menu. The last part checks that SetResponder
 * can replace the default responder and restore it.
 */
#include "WindowFixture.h"

#include "platform/os/Dialogs.h"
#include "platform/os/Responder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ostest {
namespace {

using namespace os;

class DialogsTest : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    owner_ = Top(0, 0, 100, 100);
  }
  // This is the responder in use unless SetResponder has replaced it.
  HeadlessResponder& responder() { return DefaultResponder(); }
  WindowHandle owner_{};
};

// A declined box answers with its negative or cancel button and an accepted one with its
// affirmative button. An added icon flag does not change which buttons exist.
TEST_F(DialogsTest, MessageBoxPolicyGivesAButtonTheBoxHas) {
  struct Case {
    uint32_t type;
    int declined, accepted;
  };
  const Case cases[] = {
      {MB_OK, IDOK, IDOK},
      {MB_OKCANCEL, IDCANCEL, IDOK},
      {MB_YESNO, IDNO, IDYES},
      {MB_YESNOCANCEL, IDCANCEL, IDYES},
      {MB_RETRYCANCEL, IDCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE, IDABORT, IDRETRY},
      {MB_YESNO | MB_ICONQUESTION, IDNO, IDYES},
  };
  for (const auto& c : cases) {
    responder().policy.acceptMessageBoxes = false;
    EXPECT_EQ(MessageBox(owner_, "t", "c", c.type), c.declined) << c.type;
    responder().policy.acceptMessageBoxes = true;
    EXPECT_EQ(MessageBox(owner_, "t", "c", c.type), c.accepted) << c.type;
  }
}

TEST_F(DialogsTest, QueuedAnswersComeFirstAndEverythingIsRecorded) {
  responder().QueueMessageBoxAnswer(IDYES);
  responder().QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(MessageBox(owner_, "Delete ?", "Confirm", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBox(owner_, "Gone", nullptr, MB_OK), IDOK);
  // With the queue used up, the default policy declines, and a box without an owner is still
  // answered.
  EXPECT_EQ(MessageBox(WindowHandle::None, "Again", "Confirm", MB_YESNO), IDNO) << "queue used up: the policy";
  ASSERT_EQ(responder().messageBoxes.size(), 3u);
  EXPECT_EQ(responder().messageBoxes[0].request.text, "Delete ?");
  EXPECT_EQ(responder().messageBoxes[0].request.owner, owner_);
  // A null caption is recorded as "Error".
  EXPECT_EQ(responder().messageBoxes[1].request.caption, "Error") << "a box without caption is titled Error";
  EXPECT_EQ(responder().messageBoxes[2].answer, IDNO);
  EXPECT_EQ(responder().order, (std::vector<RequestKind>(3, RequestKind::MessageBox)));
}

// Holds one existing preset, so the must-exist cases have both a hit and a miss.
class FileDialogTest : public DialogsTest {
protected:
  void SetUp() override {
    DialogsTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("quill-os-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "old.fxp") << "x";
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    DialogsTest::TearDown();
  }
  std::filesystem::path dir_;
};

// Description and pattern are zero-terminated in turn and the list ends with an extra zero. Here
// one pair uses the same text for both, and the request parses it as that single pair.
constexpr char kPresetFilter[] = "*.fxp;*.fxb\0*.fxp;*.fxb\0";

// A relative name is resolved against the start folder and given the default extension. An
// explicit .fxb is kept. An open of "old" becomes old.fxp, which exists. A missing folder or file,
// a cancel, or an empty answer fails and leaves the buffer as it was.
TEST_F(FileDialogTest, AnswersAreCheckedAndCompletedAsTheDialogWould) {
  const std::string dir = dir_.string();
  struct Case {
    bool save;
    uint32_t flags;
    std::optional<std::string> answer;
    bool ok;
    std::string path;
  };
  const uint32_t openFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  const uint32_t saveFlags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
  const Case cases[] = {
      {true, saveFlags, "new", true, dir + "/new.fxp"},           // relative, no extension
      {true, saveFlags, dir + "/new.fxb", true, dir + "/new.fxb"},
      {true, saveFlags, "/no/such/folder/x.fxp", false, ""},
      {false, openFlags, dir + "/old.fxp", true, dir + "/old.fxp"},
      {false, openFlags, dir + "/old", true, dir + "/old.fxp"},
      {false, openFlags, dir + "/missing.fxp", false, ""},
      {false, openFlags, std::nullopt, false, ""},               // cancelled
      {false, openFlags, "", false, ""},
  };
  for (const auto& c : cases) {
    // The buffer's text is passed to the responder as the initial file name.
    char file[256] = "start.fxp";
    OpenFileName ofn;
    ofn.owner = owner_;
    ofn.filter = kPresetFilter;
    ofn.file = file;
    ofn.maxFile = 255;
    ofn.initialDir = dir.c_str();
    ofn.defExt = "fxp";
    ofn.flags = c.flags;
    responder().QueueFile(c.answer);
    const bool ok = c.save ? GetSaveFileName(ofn) : GetOpenFileName(ofn);
    EXPECT_EQ(ok, c.ok) << (c.answer ? *c.answer : "(cancel)");
    if (ok) EXPECT_EQ(std::string(file), c.path);
    else EXPECT_EQ(std::string(file), "start.fxp") << "a failed dialog leaves the buffer";
  }
  // The first recorded request comes from the first case, a save.
  const auto& asked = responder().files.front().request;
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.owner, owner_);
  EXPECT_EQ(asked.initialFile, "start.fxp");
  EXPECT_EQ(asked.initialFolder, dir);
  EXPECT_EQ(asked.filters, (std::vector<FileFilter>{{"*.fxp;*.fxb", "*.fxp;*.fxb"}}));
  EXPECT_EQ(asked.defaultExtension, "fxp");
  EXPECT_EQ(asked.flags, saveFlags);
  EXPECT_FALSE(responder().files.back().request.save);
}

// A path longer than the 16-byte buffer fails and leaves the buffer empty. A buffer size of zero
// fails as well.
TEST_F(FileDialogTest, APathThatDoesNotFitTheBufferFails) {
  char file[16] = "";
  OpenFileName ofn;
  ofn.file = file;
  ofn.maxFile = sizeof file;
  responder().QueueFile(dir_.string() + "/a-long-file-name.fxp");
  EXPECT_FALSE(GetSaveFileName(ofn));
  EXPECT_EQ(file[0], '\0');
  ofn.maxFile = 0;
  EXPECT_FALSE(GetSaveFileName(ofn));
}

// The lParam of WM_INITDIALOG carries the colour record, and its custData is used as the new
// window title. The hook returns 0 for every message.
uintptr_t RetitleHook(WindowHandle dialog, uint32_t message, WParam, LParam lParam) {
  if (message == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const ChooseColorRecord*>(lParam);
    if (record->custData) SetWindowText(dialog, reinterpret_cast<const char*>(record->custData));
  }
  return 0;
}

TEST_F(DialogsTest, ColourDialogRunsItsHookAndKeepsCustomColours) {
  uint32_t custom[16] = {};
  ChooseColorRecord cc;
  cc.owner = owner_;
  cc.rgbResult = Rgb(10, 20, 30);
  cc.customColours = custom;
  cc.flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR;
  cc.custData = reinterpret_cast<LParam>("Change Start Color");
  cc.hook = &RetitleHook;
  // Pins the combined bit value of the five flags.
  EXPECT_EQ(cc.flags, 0x193u);

  std::array<uint32_t, 16> edited{};
  edited[0] = Rgb(1, 2, 3);
  // The queued answer carries the colour and all 16 custom colours, and both are written back to
  // the caller.
  responder().QueueColour(ColourAnswer{Rgb(200, 100, 50), edited});
  ASSERT_TRUE(ChooseColor(cc));
  EXPECT_EQ(cc.rgbResult, Rgb(200, 100, 50));
  EXPECT_EQ(custom[0], Rgb(1, 2, 3));

  // The queue is now empty and the policy cancels, so the result colour keeps the previous answer.
  EXPECT_FALSE(ChooseColor(cc)) << "the policy cancels";
  EXPECT_EQ(cc.rgbResult, Rgb(200, 100, 50)) << "a cancelled dialog changes nothing";

  ASSERT_EQ(responder().colours.size(), 2u);
  const auto& first = responder().colours[0].request;
  EXPECT_EQ(first.title, "Change Start Color");
  EXPECT_EQ(first.initial, Rgb(10, 20, 30));
  // The array changed by the first dialog is what the next dialog starts from.
  EXPECT_EQ(responder().colours[1].request.customColours[0], Rgb(1, 2, 3)) << "kept for the next dialog";
  EXPECT_EQ(ClassWindowCount("#32770"), 0) << "the dialog window is gone";

  // Without CC_RGBINIT and without a hook, the title defaults to "Color" and no start colour is
  // passed.
  cc.flags = 0;
  cc.hook = nullptr;
  ChooseColor(cc);
  EXPECT_EQ(responder().colours[2].request.title, "Color");
  EXPECT_EQ(responder().colours[2].request.initial, 0u) << "without CC_RGBINIT there is no start colour";
}

TEST_F(DialogsTest, ShellAndConnectivityFollowPolicyAndQueue) {
  uint32_t flags = 99;
  // The default reports a LAN connection. A queued false clears the flags to 0, and a null flags
  // pointer is accepted.
  EXPECT_TRUE(InternetGetConnectedState(&flags));
  EXPECT_EQ(flags, INTERNET_CONNECTION_LAN);
  responder().QueueConnected(false);
  EXPECT_FALSE(InternetGetConnectedState(&flags));
  EXPECT_EQ(flags, 0u);
  EXPECT_TRUE(InternetGetConnectedState(nullptr));

  // Success is any value above 32. A queued failure gives SE_ERR_NOASSOC, and a null verb is
  // recorded as "open".
  EXPECT_GT(ShellExecute(owner_, "open", "https://example.org/", nullptr, nullptr, SW_SHOWNORMAL), 32);
  responder().QueueShellResult(false);
  EXPECT_EQ(ShellExecute(owner_, nullptr, "https://example.org/x", nullptr, nullptr, SW_SHOWNORMAL),
            SE_ERR_NOASSOC);
  // An empty target fails with SE_ERR_FNF before any request is made.
  EXPECT_EQ(ShellExecute(owner_, "open", "", nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_FNF);
  ASSERT_EQ(responder().shell.size(), 2u) << "an empty target is not even asked about";
  EXPECT_EQ(responder().shell[1].request.verb, "open");
  EXPECT_EQ(responder().shell[1].request.target, "https://example.org/x");
  EXPECT_EQ(responder().order, (std::vector<RequestKind>{RequestKind::Connectivity, RequestKind::Connectivity,
                                                         RequestKind::Connectivity, RequestKind::Shell,
                                                         RequestKind::Shell}));
}

// Counts boxes and maps its base class's answer: IDOK becomes IDRETRY and anything else becomes
// IDIGNORE. Its records are its own, so the default responder's stay empty.
class CountingResponder : public HeadlessResponder {
public:
  int MessageBox(const MessageBoxRequest& request) override {
    ++boxes;
    return HeadlessResponder::MessageBox(request) == IDOK ? IDRETRY : IDIGNORE;
  }
  int boxes = 0;
};

TEST_F(DialogsTest, AnotherResponderCanTakeOver) {
  CountingResponder mine;
  SetResponder(&mine);
  EXPECT_EQ(&CurrentResponder(), &mine);
  EXPECT_EQ(MessageBox(owner_, "x", "y", MB_OK), IDRETRY);
  EXPECT_EQ(mine.boxes, 1);
  EXPECT_TRUE(responder().messageBoxes.empty());
  // Passing null returns control to the default responder.
  SetResponder(nullptr);
  EXPECT_EQ(&CurrentResponder(), &DefaultResponder());
}

class MenuTest : public DialogsTest {
protected:
  // {A, separator, B -> {C, D}, E (greyed)} numbered as the editor numbers them: A 0, separator 1,
  // B 2, E 3, then C 4, D 5.
  void SetUp() override {
    DialogsTest::SetUp();
    // sub_ is attached to menu_ as a popup and is destroyed along with it, so TearDown only
    // destroys menu_.
    menu_ = CreatePopupMenu();
    sub_ = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sub_, MF_STRING, 4, "C"));
    ASSERT_TRUE(AppendMenu(sub_, MF_CHECKED, 5, "D"));
    ASSERT_TRUE(AppendMenu(menu_, MF_STRING, 0, "A"));
    ASSERT_TRUE(AppendMenu(menu_, MF_SEPARATOR, 1, nullptr));
    ASSERT_TRUE(AppendMenu(menu_, MF_POPUP, static_cast<uintptr_t>(sub_), "B"));
    ASSERT_TRUE(AppendMenu(menu_, MF_GRAYED, 3, "E"));
  }
  void TearDown() override {
    DestroyMenu(menu_);
    DialogsTest::TearDown();
  }
  // The command posted by the menu, or -1.
  int PostedCommand() {
    Message m;
    if (!PeekMessage(m, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) return -1;
    EXPECT_EQ(HiWord(m.wParam), 0u);
    return static_cast<int>(LoWord(m.wParam));
  }
  MenuHandle menu_{}, sub_{};
};

// A choice is named by a label path or by an id. Submenu parents, greyed items, separators and
// unknown labels or ids post nothing. Each call still reports the menu as shown and leaves no
// message pending.
TEST_F(MenuTest, ChoicesArePostedAsCommands) {
  struct Case {
    MenuChoice choice;
    int command; // -1: nothing chosen
  };
  const Case cases[] = {
      {{{"D"}, {}}, 5},
      {{{"A"}, {}}, 0}, // command 0 is a real choice
      {{{"B", "C"}, {}}, 4},
      {{{"B"}, {}}, -1},  // a submenu item is not a command
      {{{"E"}, {}}, -1},  // greyed items cannot be clicked
      {{{"Z"}, {}}, -1},
      {{{}, {}}, -1},     // dismissed
      {{{}, 4}, 4},
      {{{}, 1}, -1},      // the separator
      {{{}, 77}, -1},
  };
  for (const auto& c : cases) {
    responder().QueueMenuChoice(c.choice);
    EXPECT_NE(TrackPopupMenu(menu_, TPM_LEFTBUTTON, 30, 40, owner_), 0u) << "shown, chosen or not";
    EXPECT_EQ(PostedCommand(), c.command);
    EXPECT_EQ(PendingMessageCount(), 0);
  }
  // With TPM_RETURNCMD the command is returned instead of posted. Without a queued choice the
  // policy picks nothing, which returns 0.
  responder().QueueMenuChoice("C");
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, owner_), 4u);
  EXPECT_EQ(PendingMessageCount(), 0) << "returned, not posted";
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, owner_), 0u) << "policy: nothing chosen";
}

// The request carries the full tree. The separator has an empty label, the submenu keeps its
// checked item and the greyed flag survives. With nothing queued, no answer is recorded.
TEST_F(MenuTest, TheResponderSeesTheWholeTree) {
  TrackPopupMenu(menu_, TPM_LEFTBUTTON, 30, 40, owner_);
  ASSERT_EQ(responder().menus.size(), 1u);
  const auto& asked = responder().menus[0].request;
  EXPECT_EQ(asked.owner, owner_);
  EXPECT_EQ(asked.screen, (Point{30, 40}));
  ASSERT_EQ(asked.items.size(), 4u);
  EXPECT_EQ(asked.items[1].flags & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(asked.items[1].label, "");
  ASSERT_EQ(asked.items[2].submenu.size(), 2u);
  EXPECT_EQ(asked.items[2].submenu[1].label, "D");
  EXPECT_EQ(asked.items[2].submenu[1].flags & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(asked.items[3].flags & MF_GRAYED, MF_GRAYED);
  EXPECT_FALSE(responder().menus[0].answer.has_value());
}

// An empty menu or a missing owner is never shown or recorded, and an unknown submenu handle is
// rejected. Destroying menu_ also destroys sub_, so sub_ then reports -1 items and cannot be
// destroyed again. menu_ is recreated so TearDown has a live menu to destroy.
TEST_F(MenuTest, BadMenusAndDestruction) {
  const auto empty = CreatePopupMenu();
  EXPECT_EQ(TrackPopupMenu(empty, 0, 0, 0, owner_), 0u);
  EXPECT_EQ(TrackPopupMenu(menu_, 0, 0, 0, WindowHandle::None), 0u);
  EXPECT_TRUE(responder().menus.empty());
  EXPECT_FALSE(AppendMenu(menu_, MF_POPUP, 0xDEAD, "bad submenu"));
  ASSERT_TRUE(AppendMenu(empty, MF_POPUP, static_cast<uintptr_t>(empty), "itself"));
  EXPECT_TRUE(DestroyMenu(empty)) << "a menu that holds itself is destroyed once";
  EXPECT_EQ(GetMenuItemCount(menu_), 4);
  EXPECT_TRUE(DestroyMenu(menu_));
  EXPECT_EQ(GetMenuItemCount(sub_), -1) << "submenus go with their menu";
  EXPECT_FALSE(DestroyMenu(sub_));
  menu_ = CreatePopupMenu();
}

} // namespace
} // namespace ostest
