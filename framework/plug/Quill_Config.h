#pragma once
#include "framework/plug/ZeroObject.h"

#include <string>
#include <utility>
#include <vector>

// The product's per-user settings file: "<per-user folder><effect name>_CONFIG.xml", an XML
// document whose root `Config` holds one element per key with the value as its text.
// The file may be edited by hand, so a key's value is the concatenation of its element's own
// text and CDATA children, in order (`<skin>dark<!-- was: blue -->er</skin>` holds "darker";
// `<k><a/>5</k>` holds "5"); text inside child elements is not part of it. Writing a value
// puts it in the first of those children and removes the others (an element without one gets
// a text at its end), so comments, child elements and the rest of the document are kept.
// Every operation re-reads the file, so instances and processes may share it one after the other.
// A file that cannot be parsed, or has no `Config` root, is never rewritten: reads then fall
// back to the defaults and writes do nothing, so the user's file survives for repair. An empty
// file counts as missing.
class Quill_Config : public virtual ZeroObject {
public:
  // The effect name names the file; the object joins the hub, through which the first
  // version of the file is written.
  Quill_Config(const char* effectName, ZeroHub* hub);

  // Registers a key's default (number as NumberToText writes it, or text). Later entries for
  // the same key win.
  void AddDefaultNumber(const char* key, double value);
  void AddDefaultText(const char* key, const char* text);

  // Makes sure the file exists, parses it and refills the cache.
  void Load();
  // The cached value of the element named key; a key missing from the file is added with its
  // default (saved), and the default returned ("" when there is none).
  std::string GetString(const char* key);
  // GetString as a number; an empty value gives -8675309.
  double GetNumber(const char* key);
  std::string GetText(const char* key) { return GetString(key); }

  // Writes the value into the existing element named key, saving only when it changed;
  // a key missing from the file is not created.
  void SetString(const char* key, const char* text);
  void SetNumber(const char* key, double value);
  void SetText(const char* key, const char* text) { SetString(key, text); }

  // Adds the key with its default to the file and reloads; returns the default.
  std::string CreateFromDefault(const char* key);
  // Has a hub member write the initial document (declaration and an empty root).
  void WriteDefaultFile(const std::string& path);

  const std::string& FilePath() const { return path_; }
  // True when the file exists but could not be used; it is then left as it is.
  bool Damaged() const { return damaged_; }

private:
  void EnsureFile();
  std::string DefaultFor(const char* key) const;

  std::string path_;
  std::vector<std::pair<std::string, std::string>> cache_;
  std::vector<std::pair<std::string, std::string>> defaults_;
  bool loaded_ = false;
  bool damaged_ = false;
};
