#pragma once
#include "platform/bitmapkit/Png.h"
#include "platform/bitmapkit/Resources.h"
#include "resources/ImageManifest.h"
#include "tools/imagegen/ImageStyles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Control images drawn by the image generator's styles, encoded and registered as the module's
// PNG resources under their ids and image-folder paths. An image that cannot be drawn is left out
// of the table.
struct DrawnImages {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<std::string> paths;
  std::vector<kit::Resource> table;

  template <std::size_t N> explicit DrawnImages(const resources::ImageSpec (&specs)[N]) {
    std::vector<int> ids;
    for (const resources::ImageSpec& spec : specs) {
      kit::Bitmap image;
      std::vector<uint8_t> png;
      if (!imagegen::DrawImage(spec, nullptr, 0, image) || !kit::EncodePng(image, png)) continue;
      bytes.push_back(std::move(png));
      paths.push_back(std::string(resources::kImageFolder) + spec.path);
      ids.push_back(spec.id);
    }
    // Filled once the vectors stop growing: the table points into them.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      table.push_back({ids[i], "PNG", paths[i].c_str(), bytes[i].data(), static_cast<int>(bytes[i].size())});
    kit::RegisterResources(table.data(), static_cast<int>(table.size()));
  }
};
