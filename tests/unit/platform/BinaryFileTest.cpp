#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DosNames.h"
#include "support/TempDir.h"

namespace vx::platform {
namespace {

// A file of n bytes whose byte k is k mod 251, so that every offset shows in what is read.
std::string Counting(size_t n) {
  std::string s(n, '\0');
  for (size_t k = 0; k < n; ++k) s[k] = char(k % 251);
  return s;
}

TEST(BinaryFile, ReadsAsFarAsTheFileGoesAndLeavesTheRest) {
  test::TempDir dir;
  dir.write("four.bin", std::string("\x01\x02\x03\x04", 4));
  auto file = BinaryFile::open(DosNames(dir.path()), "FOUR.BIN");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 4u);
  uint8_t buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(file->read(2, buffer), 2u);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(buffer[1], 4);
  EXPECT_EQ(buffer[2], 9);
  EXPECT_EQ(file->read(4, buffer), 0u);
  EXPECT_EQ(file->read(0, {}), 0u);
  EXPECT_EQ(file->read(1ull << 40, buffer), 0u);
  EXPECT_EQ(file->read(~0ull, buffer), 0u);
  EXPECT_EQ(buffer[0], 3);
}

// Reads forwards, backwards row by row as the picture reader walks, across the window's
// edges, and larger than the window: each must give exactly the file's bytes.
TEST(BinaryFile, EveryReadGivesTheFilesBytesWhereverTheWindowLies) {
  test::TempDir dir;
  const size_t length = 3 * BinaryFile::kWindowSize + 1234;
  const std::string contents = Counting(length);
  dir.write("big.bin", contents);
  auto file = BinaryFile::open(DosNames(dir.path()), "big.bin");
  ASSERT_TRUE(file);

  struct Read {
    uint64_t offset;
    size_t count;
  };
  std::vector<Read> reads = {{0, 54}, {54, 1024}, {BinaryFile::kWindowSize - 10, 20}, {length - 100, 500}};
  for (uint64_t row = length - 3000; row >= 3000; row -= 3000) reads.push_back({row, 3000});
  reads.push_back({5, 2 * BinaryFile::kWindowSize});  // larger than the window
  reads.push_back({7, 1});
  for (const Read& r : reads) {
    std::vector<uint8_t> got(r.count, 0xEE);
    size_t expected = r.offset >= length ? 0 : std::min<size_t>(r.count, length - r.offset);
    ASSERT_EQ(file->read(r.offset, got), expected) << r.offset;
    for (size_t k = 0; k < expected; ++k) ASSERT_EQ(got[k], uint8_t(contents[r.offset + k])) << r.offset << "+" << k;
    for (size_t k = expected; k < r.count; ++k) ASSERT_EQ(got[k], 0xEE) << r.offset << "+" << k;
  }
}

TEST(BinaryFile, OnlyRegularFilesOpen) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "folder");
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  const DosNames names(dir.path());
  EXPECT_FALSE(BinaryFile::open(names, "missing.bmp"));
  EXPECT_FALSE(BinaryFile::open(names, "folder"));
  EXPECT_FALSE(BinaryFile::open(names, "pipe"));  // and the open does not wait for a writer
  dir.write("empty", "");
  auto empty = BinaryFile::open(names, "empty");
  ASSERT_TRUE(empty);
  uint8_t byte = 7;
  EXPECT_EQ(empty->read(0, {&byte, 1}), 0u);
  EXPECT_EQ(byte, 7);
}

TEST(BinaryFile, AFileThatShrinksWhileOpenReadsWhatIsLeft) {
  test::TempDir dir;
  dir.write("shrinks.bin", Counting(1000));
  auto file = BinaryFile::open(DosNames(dir.path()), "shrinks.bin");
  ASSERT_TRUE(file);
  std::filesystem::resize_file(dir.path() / "shrinks.bin", 100);
  std::vector<uint8_t> got(200, 0xEE);
  EXPECT_EQ(file->read(50, got), 50u);
  EXPECT_EQ(got[49], 99);
  EXPECT_EQ(got[50], 0xEE);
  EXPECT_EQ(file->read(500, got), 0u);
  EXPECT_EQ(file->size(), 1000u);
}

}  // namespace
}  // namespace vx::platform
