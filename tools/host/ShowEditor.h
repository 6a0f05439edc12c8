#pragma once
#include <string>

#include "tools/host/AudioFile.h"
#include "tools/host/PluginInstance.h"

// Opens the plug-in's editor in a top-level window on the user's X display and runs the run loop
// until the window is closed, while the input plays through the plug-in in a loop, block by
// block at its own pace (the output is discarded). Returns false with error set when there is no
// display or the editor does not open in an X11 window.
bool ShowEditor(PluginInstance& instance, const AudioData& input, int block, std::string& error);
