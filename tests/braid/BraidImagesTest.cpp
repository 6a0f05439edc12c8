// The images the bundle embeds: the shared table and the product's own, each row once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/bitmapkit/Png.h"
#include "products/braid/Braid.h"
#include "resources/ModuleResources.h"

namespace {

// What the editor loads: id, path, frames.
struct Loaded {
  // Resource number the bundle must file this image under; every id in the table below is
  // distinct.
  int id;
  const char* path;
  // Count of equal-height frames stacked in the image, so the decoded height must divide by it: a
  // 60-frame fader strip is 60 times one frame tall.
  int frames;
};
// Paths here leave out the resources/img/ prefix that bundle rows carry; the first test adds it
// before each lookup.
constexpr Loaded kEditorImages[] = {
    {101, "01-Preset.png", 2},       {102, "02-Module.png", 2},        {103, "03-LOAD.png", 2},
    {104, "04-SAVE.png", 2},         {105, "05-COPY.png", 2},          {106, "06-PASTE.png", 2},
    {107, "07-A-B.png", 2},          {108, "08-ABswitch.png", 2},      {109, "09-Layout1.png", 2},
    {110, "10-Layout2.png", 2},      {111, "11-Layout3.png", 2},       {112, "12-Layout4.png", 2},
    {113, "13-faderV.png", 60},      {114, "14-faderH.png", 60},       {115, "15-vol-in.png", 60},
    {116, "16-vol-out.png", 60},     {119, "19-Analyzer-ol.png", 1},   {123, "23-Meter-OL.png", 1},
    {124, "bypass_button.png", 2},   {134, "globalsetting_blankbuttonRECT.png", 2},
    {136, "000-Main-Interface-1.png", 1}, {137, "000-Main-Interface-2.png", 1},
    {138, "000-Main-Interface-3.png", 1}, {139, "000-Main-Interface-4.png", 1},
};

// Joins the shared module table and then the product table into one list, so an id used in both
// tables shows up as a duplicate in the uniqueness check.
std::vector<kit::Resource> BundleRows() {
  std::vector<kit::Resource> rows;
  for (auto table : {resources::ModuleResources, resources::BraidResources}) {
    int count = 0;
    // Each table function reports its row count through count and returns the first row; count
    // starts at 0, so a table that reports nothing inserts nothing.
    const kit::Resource* t = table(count);
    rows.insert(rows.end(), t, t + count);
  }
  return rows;
}

kit::Bitmap Decode(const kit::Resource& r) {
  kit::Bitmap image;
  // EXPECT rather than ASSERT: a failed decode is reported with the row's path, and the caller
  // still gets back whatever image was produced.
  EXPECT_TRUE(kit::DecodePng(r.data, static_cast<size_t>(r.size), image)) << r.path;
  return image;
}

TEST(BraidImages, TheBundleHoldsEachIdOnceAndEveryEditorImageWithItsFrames) {
  const std::vector<kit::Resource> rows = BundleRows();
  std::set<int> ids;
  std::set<std::pair<int, std::string>> keys;
  for (const kit::Resource& r : rows) {
    // insert(...).second is false when the id is already in the set, so any repeat across both
    // tables fails here.
    EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " twice: a lookup by id would be ambiguous";
    keys.insert({r.id, r.path});
  }
  for (const Loaded& l : kEditorImages) {
    SCOPED_TRACE(l.path);
    const std::string path = std::string("resources/img/") + l.path;
    // Id and full path must match the same row, so an image stored under the wrong id fails even
    // when its file is present.
    ASSERT_EQ(keys.count({l.id, path}), 1u);
    for (const kit::Resource& r : rows)
      if (r.id == l.id) {
        const kit::Bitmap image = Decode(r);
        EXPECT_EQ(image.Height() % l.frames, 0);
        // Ids 103 to 108, LOAD through ABswitch, sit side by side in the top row at a 41-pixel
        // pitch in the layout tests, so wider art would overlap its neighbour.
        if (l.id >= 103 && l.id <= 108) {
          EXPECT_LE(image.Width(), 41) << "the top row's pitch";
        }
      }
  }
}

TEST(BraidImages, BackgroundsHaveTheirLayoutsSizeAndOverlaysAreClearWhereTheyShowThrough) {
  const std::vector<kit::Resource> rows = BundleRows();
  auto image = [&](int id) {
    for (const kit::Resource& r : rows)
      if (r.id == id) return Decode(r);
    ADD_FAILURE() << "no image " << id;
    return kit::Bitmap();
  };
  for (int layout = 1; layout <= 4; ++layout) {
    // Backgrounds use ids 136 to 139 for layouts 1 to 4; layout 1 reads 135 + 1 = 136.
    const kit::Bitmap b = image(135 + layout);
    EXPECT_EQ(b.Width(), Braid::GeometryOf(layout).width);
    EXPECT_EQ(b.Height(), Braid::GeometryOf(layout).height);
    EXPECT_EQ(kit::AlphaOf(b.Get(b.Width() / 2, b.Height() / 2)), 255);
  }
  // The analyzer frame: clear inside its opening (39 in from the corner) and over the top row,
  // drawn round the opening.
  const kit::Bitmap frame = image(119);
  // (294, 129) lies 255 and 90 pixels past the 39-pixel inset, well inside the opening.
  EXPECT_EQ(kit::AlphaOf(frame.Get(39 + 255, 39 + 90)), 0);
  EXPECT_EQ(kit::AlphaOf(frame.Get(150, 5)), 0);
  // x 37 is two pixels left of the opening's edge at 39, so it lands on the drawn border.
  EXPECT_GT(kit::AlphaOf(frame.Get(37, 39 + 90)), 0);
  const kit::Bitmap meter = image(123);
  // 28 by 164 is the size of the two 14-pixel meters side by side that the layout cases place from
  // y 54 to 218, which is 164 rows.
  EXPECT_EQ(meter.Width(), 28);
  EXPECT_EQ(meter.Height(), 164);
  // x 7 and x 21 are the centres of the left and right meter columns, and both must stay clear so
  // the meters show through.
  EXPECT_EQ(kit::AlphaOf(meter.Get(7, 80)), 0);
  EXPECT_EQ(kit::AlphaOf(meter.Get(21, 80)), 0);
}

} // namespace
