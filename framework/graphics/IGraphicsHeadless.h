#pragma once
#include "framework/graphics/IGraphics.h"

#include <string>
#include <vector>

// A graphics object without a window: draws into its surface only. Tests use it to drive
// controls and answer prompts; tools use it to draw an editor into a PNG file. Dialogs answer
// from the fields below and record what was asked.
class IGraphicsHeadless : public IGraphics {
public:
  IGraphicsHeadless(IPlugBase* plug, int width, int height, int frameRate = 0)
      : IGraphics(plug, width, height, frameRate) {}

  // Marks every control dirty and paints the whole editor; makes the surface if there is none.
  bool DrawAll();
  // Writes the surface as a PNG file; false without a surface or when it cannot be written.
  bool WritePng(const std::string& path) const;

  bool BlitToWindow(PixelRect rect) override;
  void CancelTextEntry() override { entryOpen = false; }
  int ShowMessageBox(const char* text, const char* caption, int type) override;
  // Chooses command menuAnswer (the menu's command numbering), or nothing while it is -1.
  ChoiceMenu* ShowPopupMenu(ChoiceMenu& menu, PixelRect rect) override;
  void OpenTextEntry(IControl* control, TextStyle& style, PixelRect rect, const char* initialText,
                     PlugParam* param) override;
  // Commits the open text entry with the text (as a window does on Enter); false when none is open.
  bool CommitEntry(const char* text);
  void GetHostPath(GrowString& out) override { out.Set(""); }
  void GetPluginPath(GrowString& out) override { out.Set(""); }
  void GetDesktopPath(GrowString& out) override { out.Set(""); }
  void GetDocumentsPath(GrowString& out) override { out.Set(""); }
  void GetAppDataPath(GrowString& out, bool) override { out.Set(""); }
  void GetUserAppDataPath(GrowString& out) override { out.Set(""); }
  // Cancelled: the file text is emptied.
  void ChooseFile(GrowString& file, int, GrowString&, const char*) override { file.Set(""); }
  bool ChooseColour(ArgbColour&, const char*) override { return false; }
  bool OpenWebPage(const char*, const char*, const char*, const char*) override { return false; }
  void* CreateEditorWindow(void*) override { return nullptr; }
  void DestroyEditorWindow() override {}
  void* GetNativeWindow() override { return nullptr; }
  void NoOpHookC() override {}
  // Counts the call, then loads as every editor does.
  kit::Bitmap* LoadImageResource(int resourceId, const char* fileName) override;

  // Answers and records.
  int messageBoxAnswer = 1;
  int menuAnswer = -1;
  std::vector<std::string> messages;   // texts of the message boxes shown
  std::vector<std::string> menuLabels; // labels of the last menu shown (top level)
  PixelRect lastMenuRect{};
  PixelRect lastBlit{};
  int blitCount = 0;
  int imageLoads = 0;                  // LoadImageResource calls
  bool entryOpen = false;
  IControl* entryControl = nullptr;
  PlugParam* entryParam = nullptr;
  PixelRect entryRect{};
  std::string entryText;
};
