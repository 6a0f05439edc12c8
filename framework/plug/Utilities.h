#pragma once
#include <cstdint>
#include <string>

// The per-user data folder with its trailing "/": settings file and preset database live here.
std::string UserDataFolder();
// 0 when the folder was created, 1 when it was there already, -1 when it could not be made.
int CreateUserDataFolder();
// Full path of this plug-in's own module file.
std::string PluginFilePath();
// The module entry: remembers the module instance handle for the window class and images.
void StoreModuleInstance(void* handle);

// Puts the text on the clipboard as plain text, replacing its contents.
bool CopyTextToClipboard(const std::string& text);
// The clipboard's text through CleanText (whitespace kept); "" when there is none.
std::string ReadClipboardText();

// Removes bytes above 126, then control characters (0..31, 127), then, when asked,
// whitespace. Used on pasted texts, which are base64 or short names.
void CleanText(std::string& text, bool removeWhitespace);

// Reads a number from the start of the text as a standard stream does; 0.0 when none.
double TextToNumber(const char* text);
// General format with six significant digits: 0.75 -> "0.75", 1 -> "1".
std::string NumberToText(double value);

// A process-wide counter starting at 1; each call returns the next number.
int NextInstanceNumber();

