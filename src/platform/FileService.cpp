#include "platform/FileService.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace vx::platform {
namespace fs = std::filesystem;

std::string_view nextLine(std::string_view text, size_t& offset) {
  const size_t start = offset;
  size_t end = std::max(start, text.size());
  if (start < text.size()) {  // the first line feed, then the first carriage return before it
    const char* from = text.data() + start;
    if (const void* feed = std::memchr(from, '\n', text.size() - start)) end = size_t(static_cast<const char*>(feed) - text.data());
    if (const void* ret = std::memchr(from, '\r', end - start)) end = size_t(static_cast<const char*>(ret) - text.data());
  }
  offset = end;
  if (offset < text.size()) {
    if (text[offset] == '\r') {
      ++offset;
      if (offset < text.size() && text[offset] == '\n') ++offset;
    } else {
      ++offset;  // a lone line feed
    }
  }
  return text.substr(start, end - start);
}

FileService::FileService(fs::path root, SliceStep step)
    : names_(std::move(root)), step_(std::move(step)), open_(kHighestNumber + 1) {}

// OpenFile does not close its stream when destroyed, so the streams are closed here.
FileService::~FileService() { closeAll(); }

int FileService::freeFile() const {
  for (int n = 1; n <= kHighestNumber; ++n)
    if (!open_[size_t(n)]) return n;
  return 0;
}

bool FileService::isOpen(int number) const { return file(number) != nullptr; }

FileService::OpenFile* FileService::file(int number) {
  return number >= 1 && number <= kHighestNumber ? open_[size_t(number)].get() : nullptr;
}

const FileService::OpenFile* FileService::file(int number) const {
  return number >= 1 && number <= kHighestNumber ? open_[size_t(number)].get() : nullptr;
}

Expected<std::string> FileService::readWhole(std::string_view dosName) const {
  auto path = names_.findExisting(dosName);
  if (!path) return Error{"no such file"};
  return readRegularFile(*path, std::numeric_limits<uint64_t>::max(), step_);
}

Expected<void> FileService::openInput(int number, std::string_view dosName) {
  if (number < 1 || number > kHighestNumber || isOpen(number)) return Error{"no file number is free"};
  auto path = names_.findExisting(dosName);
  if (!path) return Error{"no such file"};
  // Stamped before it is read: a change while it is read is a change since.
  const FileStamp stamp = FileStamp::of(*path);
  auto data = readRegularFile(*path, std::numeric_limits<uint64_t>::max(), step_);
  if (!data) return data.error();
  noteSource(*path, stamp);
  open_[size_t(number)] = std::make_unique<OpenFile>();
  open_[size_t(number)]->data = std::move(*data);
  return {};
}

std::optional<BinaryFile> FileService::openSource(std::string_view dosName) {
  auto path = names_.findExisting(dosName);
  const FileStamp stamp = path ? FileStamp::of(*path) : FileStamp{};
  auto file = BinaryFile::open(names_, dosName);
  if (file && path) noteSource(*path, stamp);
  return file;
}

void FileService::noteSource(const fs::path& path, const FileStamp& stamp) {
  for (const Source& source : sources_)
    if (source.path == path) return;
  sources_.push_back({path, stamp});
}

bool FileService::openOutput(int number, std::string_view dosName) {
  if (number < 1 || number > kHighestNumber || isOpen(number)) return false;
  // An existing file is emptied by "wb".
  std::FILE* out = std::fopen(names_.forCreate(dosName).c_str(), "wb");
  if (out == nullptr) return false;
  open_[size_t(number)] = std::make_unique<OpenFile>();
  open_[size_t(number)]->out = out;
  return true;
}

void FileService::close(int number) {
  OpenFile* f = file(number);
  if (f == nullptr) return;
  if (f->out != nullptr) std::fclose(f->out);
  open_[size_t(number)].reset();
}

void FileService::closeAll() {
  for (int n = 1; n <= kHighestNumber; ++n) close(n);
}

std::string FileService::readLine(int number) {
  OpenFile* f = file(number);
  if (f == nullptr) return {};
  return std::string(nextLine(f->data, f->offset));
}

bool FileService::atEnd(int number) const {
  const OpenFile* f = file(number);
  return f == nullptr || f->offset >= f->data.size();
}

uint32_t FileService::position(int number) const {
  const OpenFile* f = file(number);
  return f == nullptr ? 0 : uint32_t(f->offset + 1);
}

void FileService::setPosition(int number, uint32_t position) {
  OpenFile* f = file(number);
  if (f == nullptr) return;
  // Positions 0 and 1 both mean the first byte. In a file of 10 bytes, 20 is cut to offset 10,
  // where atEnd is true and position gives 11.
  size_t p = position == 0 ? 0 : position - 1;
  f->offset = p > f->data.size() ? f->data.size() : p;
}

// The pointer holds until the number is closed. Null means a closed number; an output file or a
// script copy gives an empty string.
const std::string* FileService::contents(int number) const {
  const OpenFile* f = file(number);
  return f == nullptr ? nullptr : &f->data;
}

void FileService::writeLine(int number, std::string_view text) {
  OpenFile* f = file(number);
  if (f == nullptr || f->out == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f->out);
  std::fwrite("\r\n", 1, 2, f->out);
}

void FileService::flush() {
  for (auto& f : open_)
    if (f && f->out != nullptr) std::fflush(f->out);
}

bool FileService::remove(std::string_view dosName) {
  auto path = names_.findExisting(dosName);
  std::error_code ec;
  // The test for a regular file matters because fs::remove would also delete an empty directory.
  return path && fs::is_regular_file(*path, ec) && fs::remove(*path, ec);
}

Expected<void> FileService::createCopy(int number, std::string_view text) {
  if (number < 1 || number > kHighestNumber || isOpen(number)) return Error{"no file number for the copy"};
  if (auto created = copies_.create(number, text); !created) return created;
  open_[size_t(number)] = std::make_unique<OpenFile>();
  return {};
}

void FileService::deleteCopy(int number) {
  close(number);
  copies_.remove(number);
}

}  // namespace vx::platform
