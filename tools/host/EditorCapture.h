#pragma once
#include <string>

#include "tools/host/PluginInstance.h"

// Draws the plug-in's editor into a PNG file. The headless window back end that would let a
// host read the editor's pixels does not exist yet: until it does this opens the view, reports
// its size and answers false with a message.
bool CaptureEditor(PluginInstance& instance, const std::string& pngPath, std::string& message);
