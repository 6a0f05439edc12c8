// Draws the interface images of one table of the manifest, writes them under
// <out>/<table>/resources/img/ and writes <out>/<table>ResourceTable.cpp, which embeds them as
// k<table>Resources.
#include "platform/bitmapkit/Png.h"
#include "resources/ImageManifest.h"
#include "tools/imagegen/ImageStyles.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos) {
    const std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Rewrites the file only when its text changes, so an unchanged table is not compiled again.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::stringstream old;
    old << in.rdbuf();
    if (old.str() == text) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

void AppendBytes(std::string& text, const std::vector<uint8_t>& bytes) {
  static const char* hex = "0123456789abcdef";
  text += "    \"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i && i % 40 == 0) text += "\"\n    \"";
    text += "\\x";
    text += hex[bytes[i] >> 4];
    text += hex[bytes[i] & 15];
  }
  text += "\"";
}

} // namespace

int main(int argc, char** argv) {
  const resources::ImageTable* found = nullptr;
  for (const resources::ImageTable& t : resources::kImageTables)
    if (argc == 3 && std::string(argv[2]) == t.name) found = &t;
  if (!found) {
    std::fprintf(stderr, "usage: imagegen <output folder> <table: Module, Braid, ...>\n");
    return 2;
  }
  const resources::ImageTable& t = *found;
  const std::string out = argv[1], name = t.name;
  const std::string problem = imagegen::CheckManifest(t.rows, t.count);
  if (!problem.empty()) {
    std::fprintf(stderr, "imagegen: %s\n", problem.c_str());
    return 1;
  }

  std::string table = "// Written by tools/imagegen from resources/ImageManifest.h; do not edit.\n"
                      "#include \"resources/ModuleResources.h\"\n\nnamespace resources {\nnamespace {\n";
  std::vector<size_t> sizes;
  for (int i = 0; i < t.count; ++i) {
    const resources::ImageSpec& spec = t.rows[i];
    kit::Bitmap image;
    std::vector<uint8_t> png;
    if (!imagegen::DrawImage(spec, t.decor, t.decorCount, image) || !kit::EncodePng(image, png)) {
      std::fprintf(stderr, "imagegen: cannot draw image %d (%s)\n", spec.id, spec.path);
      return 1;
    }
    const std::string file = out + "/" + name + "/" + resources::kImageFolder + spec.path;
    if (!MakeFolders(file) || !WriteBytes(file, png)) {
      std::fprintf(stderr, "imagegen: cannot write %s\n", file.c_str());
      return 1;
    }
    table += "const char kImage" + std::to_string(i) + "[] =\n";
    AppendBytes(table, png);
    table += ";\n";
    sizes.push_back(png.size());
  }
  const std::string symbol = "k" + name + "Resources";
  table += "\n} // namespace\n\nconst kit::Resource " + symbol + "[] = {\n";
  for (int i = 0; i < t.count; ++i) {
    const resources::ImageSpec& spec = t.rows[i];
    table += "    {" + std::to_string(spec.id) + ", \"PNG\", \"" + resources::kImageFolder + spec.path +
             "\", reinterpret_cast<const unsigned char*>(kImage" + std::to_string(i) + "), " +
             std::to_string(sizes[i]) + "},\n";
  }
  table += "};\n\nconst kit::Resource* " + name + "Resources(int& count) {\n  count = " + std::to_string(t.count) +
           ";\n  return " + symbol + ";\n}\n\n} // namespace resources\n";
  if (!WriteIfChanged(out + "/" + name + "ResourceTable.cpp", table)) {
    std::fprintf(stderr, "imagegen: cannot write the resource table\n");
    return 1;
  }
  return 0;
}
