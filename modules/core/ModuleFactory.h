#pragma once
#include "modules/core/ModuleIdentity.h"

#include <span>
#include <string_view>

class Quill_PlugModule;

// One way to create a module: a name matches when the requested text begins with the prefix.
struct ModuleFactoryRow {
  const char* prefix;
  ModuleClass cls;
  Quill_PlugModule* (*create)();
};

// The rows in the order they are tried; the first match wins.
std::span<const ModuleFactoryRow> ModuleFactoryRows();
// The row for a name (catalogue display name or stored module name), or nullptr.
const ModuleFactoryRow* FindFactoryRow(std::string_view name);
// A new module of the class the name resolves to (not set up); nullptr for an unknown name.
Quill_PlugModule* CreateModule(std::string_view name);
