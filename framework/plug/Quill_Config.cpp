#include "framework/plug/Quill_Config.h"

#include "framework/plug/Utilities.h"
#include "platform/os/Files.h"

#include <filesystem>
#include <pugixml.hpp>

namespace {

constexpr double kEmptyNumber = -8675309.0;
constexpr const char* kInitialDocument = "<?xml version=\"1.0\"?>\n<Config />\n";

// Comments, processing instructions and the document type are kept so a save writes back what
// the user wrote; a value of spaces alone is kept where it is the element's only content. The
// declaration is not: the file is saved as UTF-8 under a declaration of its own, which an
// encoding named in the old one would contradict.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                                   pugi::parse_ws_pcdata_single;

// Parses the file; the root is returned only when the whole file parsed and its element is Config.
pugi::xml_node ParseConfig(pugi::xml_document& doc, const std::string& path) {
  const pugi::xml_parse_result result = doc.load_file(path.c_str(), kParseOptions);
  if (!result) return {};
  pugi::xml_node root = doc.document_element();
  return std::string(root.name()) == "Config" ? root : pugi::xml_node();
}

bool IsText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

// The element's own text and CDATA children, joined.
std::string ValueOf(pugi::xml_node element) {
  std::string value;
  for (pugi::xml_node child : element.children())
    if (IsText(child)) value += child.value();
  return value;
}

// The first of the element's own text and CDATA children takes the value and the others go;
// an element without one gets a text at its end.
void WriteValue(pugi::xml_node element, const char* value) {
  pugi::xml_node first;
  for (pugi::xml_node child = element.first_child(), next; child; child = next) {
    next = child.next_sibling();
    if (!IsText(child)) continue;
    if (first) element.remove_child(child);
    else first = child;
  }
  if (!first) first = element.append_child(pugi::node_pcdata);
  first.set_value(value);
}

bool Save(pugi::xml_document& doc, const std::string& path) {
  return doc.save_file(path.c_str(), "\t", pugi::format_indent_attributes);
}

} // namespace

Quill_Config::Quill_Config(const char* effectName, ZeroHub* hub)
    : path_(UserDataFolder() + (effectName ? effectName : "") + "_CONFIG.xml") {
  cache_.reserve(20);
  JoinHub(hub);
}

void Quill_Config::AddDefaultNumber(const char* key, double value) { AddDefaultText(key, NumberToText(value).c_str()); }

void Quill_Config::AddDefaultText(const char* key, const char* text) {
  defaults_.emplace_back(key ? key : "", text ? text : "");
}

std::string Quill_Config::DefaultFor(const char* key) const {
  for (auto it = defaults_.rbegin(); it != defaults_.rend(); ++it)
    if (it->first == key) return it->second;
  return {};
}

void Quill_Config::WriteDefaultFile(const std::string& path) {
  if (Hub()) Hub()->SendToAny(ZeroMsg::WriteTextFile, path.c_str(), const_cast<char*>(kInitialDocument));
  else Receive(ZeroMsg::WriteTextFile, path.c_str(), const_cast<char*>(kInitialDocument), nullptr);
}

void Quill_Config::EnsureFile() {
  // An empty file (a first write that never finished) holds nothing to keep: write it afresh.
  std::error_code error;
  if (os::FileExists(path_) && std::filesystem::file_size(path_, error) > 0 && !error) return;
  CreateUserDataFolder(); // a first start may find no per-user folder at all
  WriteDefaultFile(path_);
}

void Quill_Config::Load() {
  EnsureFile();
  pugi::xml_document doc;
  const pugi::xml_node root = ParseConfig(doc, path_);
  damaged_ = os::FileExists(path_) && !root;
  cache_.clear();
  for (pugi::xml_node child : root.children()) {
    if (child.type() == pugi::node_element) cache_.emplace_back(child.name(), ValueOf(child));
  }
  loaded_ = true;
}

std::string Quill_Config::GetString(const char* key) {
  if (!key) return {};
  if (!loaded_) Load();
  for (const auto& [name, value] : cache_)
    if (name == key) return value;
  return CreateFromDefault(key);
}

double Quill_Config::GetNumber(const char* key) {
  const std::string text = GetString(key);
  return text.empty() ? kEmptyNumber : TextToNumber(text.c_str());
}

std::string Quill_Config::CreateFromDefault(const char* key) {
  const std::string text = DefaultFor(key);
  EnsureFile();
  pugi::xml_document doc;
  pugi::xml_node root = ParseConfig(doc, path_);
  if (!root) {
    damaged_ = os::FileExists(path_);
    return text;
  }
  // Nothing to add: leave the file as the user has it.
  if (!text.empty()) {
    root.append_child(key).append_child(pugi::node_pcdata).set_value(text.c_str());
    Save(doc, path_);
  }
  Load();
  return text;
}

void Quill_Config::SetString(const char* key, const char* text) {
  if (!key) return;
  const char* value = text ? text : "";
  EnsureFile();
  pugi::xml_document doc;
  pugi::xml_node root = ParseConfig(doc, path_);
  if (!root) return;
  bool changed = false;
  for (pugi::xml_node child : root.children(key)) {
    if (ValueOf(child) == value) continue;
    WriteValue(child, value);
    changed = true;
  }
  if (changed) Save(doc, path_);
}

void Quill_Config::SetNumber(const char* key, double value) { SetString(key, NumberToText(value).c_str()); }
