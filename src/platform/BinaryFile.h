#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <memory>
#include <string_view>

namespace vx::platform {

class DosNames;

// A file read by byte ranges (pictures): never held whole and never read past its end, so
// that reading it costs one window of the file, whatever the file's size. The window follows
// the reads in either direction: the picture reader walks its rows from the file's end back
// to its start.
class BinaryFile {
 public:
  static constexpr size_t kWindowSize = 64 * 1024;

  // Opens an existing regular file, found by its DOS name, for reading. Nothing when it is
  // missing, cannot be read or is not a regular file (a directory, a pipe or a device: the
  // open never waits for a writer).
  static std::optional<BinaryFile> open(const DosNames& names, std::string_view dosName);

  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  ~BinaryFile();

  // The file's length when it was opened.
  uint64_t size() const { return size_; }

  // Copies destination.size() bytes of the file from offset into destination, as far as the
  // file reaches; the bytes beyond its end are left as they were. Returns the number copied.
  size_t read(uint64_t offset, std::span<uint8_t> destination);

 private:
  BinaryFile(int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}
  bool inWindow(uint64_t offset, size_t count) const;
  void moveWindow(uint64_t offset, size_t count);
  size_t readAt(uint64_t offset, uint8_t* destination, size_t count) const;

  int descriptor_ = -1;
  uint64_t size_ = 0;
  std::unique_ptr<uint8_t[]> window_;  // kWindowSize bytes, taken at the first read
  uint64_t windowStart_ = 0;
  size_t windowLength_ = 0;  // the bytes of the file from windowStart_ on that it holds
};

}  // namespace vx::platform
