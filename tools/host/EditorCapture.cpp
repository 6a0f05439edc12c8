#include "tools/host/EditorCapture.h"

#include "sdk/vst3/IPlugView.h"

using namespace vst3;

bool CaptureEditor(PluginInstance& instance, const std::string& pngPath, std::string& message) {
  IEditController* controller = instance.Controller();
  IPlugView* view = controller ? controller->createView(kEditorViewName) : nullptr;
  if (!view) {
    message = "the plug-in has no editor";
    return false;
  }
  ViewRect rect{};
  view->getSize(&rect);
  view->release();
  message = "the editor is " + std::to_string(rect.getWidth()) + " x " + std::to_string(rect.getHeight()) +
            " pixels; drawing it to '" + pngPath + "' needs the headless editor window, which this build lacks";
  return false;
}
