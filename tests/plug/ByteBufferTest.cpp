/*
 * Tests ByteBuffer's growth and shrink rule, its bounds-checked reads of values and texts, copying
 * and appending, and the ArrayBuffer and PointerList containers. A read returns the position after
 * what it read, or -1, and a -1 passed back in fails again, so a chain of reads needs only one
 * check at the end. A text is stored as a 4-byte length followed by its bytes, with no terminator.
 */
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/GrowString.h"
#include "framework/plug/PointerList.h"

#include <gtest/gtest.h>

namespace {

// One resize step: the buffer is first resized to first, then to n with the shrink flag, and
// Allocated() must then equal allocated.
struct ResizeCase {
  int granularity;
  int first;       // size before the step
  int n;           // requested size
  bool shrink;
  int allocated;   // expected allocation after the step
};

TEST(ByteBufferResize, GrowthRule) {
  // The page cases fit n + 96 + step, cut down to whole pages, minus 96: for 20000 that is 20000 +
  // 96 + 8192 = 28288, cut to 6 pages or 24576, minus 96 = 24480. For 20,000,000 the step is
  // 4,194,304, which gives 5906 pages, minus 96.
  const ResizeCase cases[] = {
      // granularity 4096: whole pages minus 96 bytes, step at least a page
      {4096, 0, 1, false, 4000},
      {4096, 0, 4000, false, 8096},
      {4096, 1, 4001, false, 8096},
      {4096, 0, 5000, false, 8096},
      {4096, 0, 20000, false, 24480},          // step = n/2 cut to pages: 8192
      {4096, 0, 20'000'000, false, 24'190'880}, // step capped at 4 MiB
      // granularity 128: n + max(n/2, 128)
      {128, 0, 10, false, 138},
      {128, 0, 1000, false, 1500},
      {128, 10, 11, false, 138},   // fits, no new allocation
      // shrinking
      {4096, 20000, 100, true, 4000},   // far below the threshold: reallocated small
      {4096, 20000, 100, false, 24480}, // no shrink allowed: keeps the block
      {4096, 4000, 0, true, 0},         // zero frees the block
      {128, 1000, 900, true, 1500},     // above the threshold (750): kept
      {128, 1000, 700, true, 1050},     // below it: new allocation 700 + 350
  };
  for (const auto& c : cases) {
    ByteBuffer b(c.granularity);
    b.Resize(c.first);
    b.Resize(c.n, c.shrink);
    EXPECT_EQ(b.Allocated(), c.allocated) << "gran " << c.granularity << " " << c.first << " -> " << c.n;
    EXPECT_EQ(b.Size(), c.n);
    // Data() is null exactly when nothing is allocated, as after a resize to zero.
    EXPECT_EQ(b.Data() == nullptr, c.allocated == 0);
  }
}

TEST(ByteBufferResize, NegativeCountsAsZeroAndKeepsContent) {
  ByteBuffer b;
  b.PutValue<int32_t>(0x11223344);
  // Resize returns null because the size clamps to zero, yet the allocation stays, so growing back
  // to 4 finds the old bytes.
  EXPECT_EQ(b.Resize(-5), nullptr);
  EXPECT_EQ(b.Size(), 0);
  b.Resize(4);
  int32_t v = 0;
  b.GetValue(v, 0);
  EXPECT_EQ(v, 0x11223344) << "growing back within the allocation keeps the bytes";
}

TEST(ByteBufferChunk, ReadsAtAndPastTheEnd) {
  ByteBuffer b;
  for (int i = 0; i < 3; ++i) b.PutValue<int32_t>(i + 1); // 12 bytes
  int32_t v = 77;
  // Only 3 bytes remain at Size() - 3, too few for an int32, so the read fails and v keeps 77.
  EXPECT_EQ(b.GetValue(v, b.Size() - 3), -1);
  EXPECT_EQ(v, 77);
  // A read that ends exactly at the end succeeds and returns the position past it, 12.
  EXPECT_EQ(b.GetValue(v, b.Size() - 4), b.Size());
  EXPECT_EQ(v, 3);
  EXPECT_EQ(b.GetValue(v, -1), -1) << "a failed read chains";
  EXPECT_EQ(b.GetValue(v, b.Size()), -1);
  EXPECT_EQ(b.GetValue(v, int64_t{1} << 40), -1);
  double d = 1.5;
  // At position 8 only 4 bytes remain, too few for the 8-byte double.
  EXPECT_EQ(b.GetValue(d, 8), -1);
  EXPECT_EQ(d, 1.5);
}

TEST(ByteBufferChunk, PutTextLayout) {
  ByteBuffer b;
  b.PutText("abc");
  ASSERT_EQ(b.Size(), 7);
  const uint8_t expected[] = {3, 0, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(0, std::memcmp(b.Data(), expected, 7));
}

TEST(ByteBufferChunk, GetTextCases) {
  GrowString text("keep");
  ByteBuffer b;
  b.PutText("hello");
  b.PutValue<int32_t>(0);      // empty text at 9
  b.PutValue<int32_t>(-3);     // negative length at 13
  b.PutValue<int32_t>(50);     // runs past the end at 17
  b.PutBytes("xy", 2);

  // "hello" takes 4 + 5 bytes, so the zero length sits at 9, the -3 at 13 and the 50 at 17, with
  // two bytes after it.
  EXPECT_EQ(b.GetText(text, 0), 9);
  EXPECT_STREQ(text.Get(), "hello");
  EXPECT_EQ(b.GetText(text, 9), 13);
  EXPECT_STREQ(text.Get(), "hello") << "a zero length leaves the text";
  EXPECT_EQ(b.GetText(text, 13), -1) << "a negative length never moves backwards";
  EXPECT_EQ(b.GetText(text, 17), -1) << "a text running past the end is not read at all";
  EXPECT_STREQ(text.Get(), "hello");
  ByteBuffer exact;
  exact.PutText("hello");
  EXPECT_EQ(exact.GetText(text, 0), exact.Size()) << "a text ending at the very end is whole";
  exact.Resize(exact.Size() - 1);
  text.Set("keep");
  EXPECT_EQ(exact.GetText(text, 0), -1) << "one byte short";
  EXPECT_STREQ(text.Get(), "keep");
  EXPECT_EQ(b.GetText(text, b.Size() - 3), -1);
  EXPECT_EQ(b.GetText(text, -1), -1);

  ByteBuffer huge;
  huge.PutValue<int32_t>(INT32_MAX);
  EXPECT_EQ(huge.GetText(text, 0), -1) << "no int32 overflow of the next position";
}

TEST(ByteBufferChunk, EmbeddedNulEndsText) {
  ByteBuffer b;
  b.PutValue<int32_t>(4);
  b.PutBytes("ab\0c", 4);
  GrowString t;
  // The whole 4-byte text is consumed, up to position 8, but the copy ends at the embedded zero.
  EXPECT_EQ(b.GetText(t, 0), 8);
  EXPECT_STREQ(t.Get(), "ab");
}

TEST(ByteBufferCopy, CopyAndAppend) {
  ByteBuffer a, b;
  a.PutText("one");
  b.CopyFrom(a);
  EXPECT_EQ(b.Size(), a.Size());
  EXPECT_EQ(b.Append(a), 2 * a.Size());
  // The buffer is both the source and the destination here, and it must end up holding two whole
  // copies of itself.
  EXPECT_EQ(b.Append(b), 4 * a.Size()) << "appending to itself";
  GrowString t;
  // Each copy of "one" takes 7 bytes, so the fourth copy starts at 21 and ends at 28.
  EXPECT_EQ(b.GetText(t, 21), 28);
  EXPECT_STREQ(t.Get(), "one");
}

TEST(ArrayBufferTest, CountFollowsBytes) {
  ArrayBuffer<double> a;
  a.Resize(10);
  EXPECT_EQ(a.Count(), 10);
  EXPECT_EQ(a.Bytes().Size(), 80);
  for (int i = 0; i < 10; ++i) a[i] = i * 0.5;
  a.Resize(3);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_DOUBLE_EQ(a[2], 1.0);
  // INT32_MAX doubles would take more bytes than an int can count, and the resize returns null.
  EXPECT_EQ(a.Resize(INT32_MAX), nullptr);
}

// Records its id in the shared log when it is destroyed, so the test can see which elements were
// deleted and in what order.
struct Counted {
  explicit Counted(std::vector<int>* log, int id) : log(log), id(id) {}
  ~Counted() { log->push_back(id); }
  std::vector<int>* log;
  int id;
};

TEST(PointerListTest, IndexingInsertRemoveAndDeleteAll) {
  std::vector<int> log;
  PointerList<Counted> list;
  for (int i = 0; i < 3; ++i) list.Add(new Counted(&log, i));
  list.Insert(1, new Counted(&log, 9));
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(1)->id, 9);
  EXPECT_EQ(list.Get(-1), nullptr);
  EXPECT_EQ(list.Get(4), nullptr);
  Counted* removed = list.Get(1);
  // Remove only takes the pointer out of the list; the caller still deletes it, which is why 9
  // comes first in the log.
  list.Remove(1);
  delete removed;
  EXPECT_EQ(list.Get(1)->id, 1);
  list.DeleteAll(true);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(log, (std::vector<int>{9, 2, 1, 0})) << "deleted from the last to the first";
}

} // namespace
