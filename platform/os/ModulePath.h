#pragma once
#include <string>

namespace os {

// Full path of the shared object (or executable) that holds this code.
std::string ModuleFilePath();

// The module's instance handle, stored once by the module entry.
void SetModuleInstance(void* handle);
void* ModuleInstance();

} // namespace os
