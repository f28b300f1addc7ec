/*
 * Checks a buffer whose assign() copies a source and extends it with zeroed elements up to a
 * minimum count, so that the new size is the larger of the two. Depending on the sizes it reuses
 * its storage or moves to new storage, which the tests detect by comparing the data pointer before
 * and after.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plat/MBuf.h"

namespace {

using plat::Buf;
using plat::MBuf;

std::vector<unsigned char> bytes(int n, unsigned char v) {
  return std::vector<unsigned char>(size_t(n), v);
}

MBuf<unsigned char> filled(int n, unsigned char v, bool secure) {
  MBuf<unsigned char> m(secure);
  std::vector<unsigned char> src = bytes(n, v);
  m.assign(Buf(src.data(), n), 0);
  return m;
}

TEST(MBuf, AssignKeepsOrReplacesStorage) {
  // Storage is kept when the new size fits and is either at least half the old size or the old
  // size is below 128. So 200 to 100 keeps it and 200 to 99 does not, while 127 may even shrink to
  // 0.
  struct Case {
    int oldSize, srcSize;
    bool kept;
  } cases[] = {
      {200, 99, false},  {200, 100, true}, {100, 1, true},   {100, 100, true},
      {100, 101, false}, {127, 0, true},   {128, 63, false}, {0, 5, false},
  };
  for (const Case& c : cases) {
    MBuf<unsigned char> m = filled(c.oldSize, 1, false);
    const unsigned char* before = m.data;
    std::vector<unsigned char> src = bytes(c.srcSize, 2);
    m.assign(Buf(src.data(), c.srcSize), 0);
    EXPECT_EQ(c.srcSize, m.size);
    if (c.oldSize > 0) {
      EXPECT_EQ(c.kept, m.data == before) << c.oldSize << " <- " << c.srcSize;
    }
    for (int i = 0; i < c.srcSize; ++i) ASSERT_EQ(2, m.data[i]);
  }
}

TEST(MBuf, SecureBufferWipesWhatItGivesUp) {
  // Kept storage: the given-up tail (100 to 199) is wiped in place.
  MBuf<unsigned char> m = filled(200, 7, true);
  unsigned char* storage = m.data;
  std::vector<unsigned char> src = bytes(100, 2);
  m.assign(Buf(src.data(), 100), 0);
  ASSERT_EQ(storage, m.data);
  // These reads lie beyond the new size of 100 but inside the 200 bytes just confirmed as kept.
  for (int i = 100; i < 200; ++i) ASSERT_EQ(0, storage[i]) << i;
  EXPECT_TRUE(m.secure);
}

TEST(MBuf, NewElementsAreZeroed) {
  MBuf<unsigned char> m;
  m.assign(Buf(), 50);
  ASSERT_EQ(50, m.size);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(0, m.data[i]);
  // Growing from a short source zeroes everything after it.
  unsigned char head[3] = {9, 9, 9};
  m.assign(Buf(head, 3), 300);
  ASSERT_EQ(300, m.size);
  for (int i = 3; i < 300; ++i) ASSERT_EQ(0, m.data[i]) << i;
  // Kept storage too: the bytes after the source are not the old ones.
  MBuf<unsigned char> k = filled(100, 5, false);
  k.assign(Buf(head, 3), 100);
  for (int i = 3; i < 100; ++i) ASSERT_EQ(0, k.data[i]) << i;
}

TEST(MBuf, StructElementsAreValueInitialised) {
  struct Sums {
    uint32_t r, g, b, a;
  };
  MBuf<Sums> acc;
  // The minimum counts elements, not bytes: 17 means 17 whole structs.
  acc.assign(Buf(), 17);
  for (int i = 0; i < 17; ++i)
    ASSERT_EQ(0u, acc.data[i].r + acc.data[i].g + acc.data[i].b + acc.data[i].a);
}

TEST(MBuf, NegativeMinimumWithEmptySourceGivesEmpty) {
  MBuf<unsigned char> m;
  m.assign(Buf(), -5);
  EXPECT_EQ(0, m.size);
  EXPECT_EQ(nullptr, m.data);
}

TEST(MBuf, AssignFromItselfKeepsTheBytes) {
  MBuf<unsigned char> m = filled(10, 3, false);
  // The source points into the buffer's own storage, so the old block may be released only after
  // its bytes have been copied.
  m.assign(m.view(), 400);  // moves to new storage while reading the old
  ASSERT_EQ(400, m.size);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(3, m.data[i]);
}

TEST(MBuf, ClearAndMove) {
  MBuf<unsigned char> m = filled(10, 3, true);
  // Moving hands over the storage and leaves null behind, whereas the copy below must get storage
  // of its own.
  MBuf<unsigned char> moved(std::move(m));
  EXPECT_EQ(10, moved.size);
  EXPECT_EQ(nullptr, m.data);
  MBuf<unsigned char> copy(moved);
  EXPECT_NE(copy.data, moved.data);
  EXPECT_EQ(3, copy.data[9]);
  moved.clear();
  EXPECT_EQ(0, moved.size);
  EXPECT_EQ(nullptr, moved.data);
}

}  // namespace
