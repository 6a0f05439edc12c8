// The single-module strip's own image rows, drawn and checked as one table of their own.
#include "resources/OstraImages.h"
#include "tools/imagegen/ImageStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ostratest {
namespace {

using resources::ImageSpec;

// The rows as the editor loads them: id, path, frames, and the frame sizes the layout needs.
struct Row {
  int id;
  const char* path;
  int frames, width, height;
};
constexpr Row kRows[] = {
    {104, "bypass_button.png", 2, 54, 13},    {109, "layout.png", 2, 24, 16},
    {110, "mix_slider.png", 60, 100, 13},     {470, "oversample_button.png", 5, 80, 13},
    {471, "orate_button.png", 4, 40, 13},     {136, "000-Main-Interface-1.png", 1, 595, 256},
    {137, "000-Main-Interface-2.png", 1, 595, 518}, {113, "13-faderV.png", 60, 28, 199},
    {114, "14-faderH.png", 60, 524, 25},          {115, "15-vol-in.png", 60, 48, 44},
    {116, "16-vol-out.png", 60, 48, 44},          {119, "19-Analyzer-ol.png", 1, 553, 230},
    {123, "23-Meter-OL.png", 1, 28, 164},         {134, "globalsetting_blankbuttonRECT.png", 2, 130, 22},
};

TEST(OstraImages, TableIsWholeOnItsOwn) {
  ASSERT_EQ(imagegen::CheckManifest(resources::kOstraImages.data(), static_cast<int>(resources::kOstraImages.size())),
            "");
  ASSERT_EQ(resources::kOstraImages.size(), std::size(kRows));
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.id);
    const auto it = std::find_if(resources::kOstraImages.begin(), resources::kOstraImages.end(),
                                 [&](const ImageSpec& s) { return s.id == row.id; });
    ASSERT_NE(it, resources::kOstraImages.end());
    EXPECT_STREQ(it->path, row.path);
    EXPECT_EQ(it->frames, row.frames);
    EXPECT_EQ(it->frameWidth, row.width);
    EXPECT_EQ(it->frameHeight, row.height);
    EXPECT_EQ(it->product, resources::Product::Ostra);
  }
  // Decor belongs to the two backgrounds and the two overlays.
  for (const auto& decor : resources::kOstraDecor)
    EXPECT_TRUE(decor.imageId == 136 || decor.imageId == 137 || decor.imageId == 119 || decor.imageId == 123);
}

// Every frame of a strip differs from the next, so the switch, slider and pop-up show their value.
TEST(OstraImages, FramesAreToldApart) {
  for (const ImageSpec& spec : resources::kOstraImages) {
    SCOPED_TRACE(spec.path);
    kit::Bitmap image(1, 1);
    ASSERT_TRUE(imagegen::DrawImage(spec, resources::kOstraDecor.data(), static_cast<int>(resources::kOstraDecor.size()),
                                    image));
    ASSERT_EQ(image.Width(), spec.frameWidth);
    ASSERT_EQ(image.Height(), spec.frameHeight * spec.frames);
    for (int f = 0; f + 1 < spec.frames; ++f) {
      bool same = true;
      for (int y = 0; y < spec.frameHeight && same; ++y)
        same = std::equal(image.Row(f * spec.frameHeight + y), image.Row(f * spec.frameHeight + y) + image.Width(),
                          image.Row((f + 1) * spec.frameHeight + y));
      EXPECT_FALSE(same) << "frames " << f + 1 << " and " << f + 2;
    }
  }
}

} // namespace
} // namespace ostratest
