#pragma once
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/Expected.h"

namespace vx::host {

// A file the user asked the program to write (a screenshot, a text dump, a recording), written
// through a stream. A name that holds nothing is created afresh (never through a symbolic
// link); an existing regular file is emptied and written over; a device or a pipe with a reader
// is written to as it is, never emptied, and a pipe nobody reads is not waited on. A symbolic
// link is refused, never followed. Only a file this run created is ever removed, and only when
// it could not be written whole.
class OutputFile {
 public:
  // The error names the file and the reason: "cannot write shot.png: Permission denied".
  static platform::Expected<OutputFile> open(const std::filesystem::path& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  ~OutputFile();

  std::FILE* stream() const { return stream_; }
  // Writes out what the stream holds and closes the file; the error says why the file is not
  // whole ("cannot write shot.png: No space left on device"), and a file created by this run
  // is then removed.
  platform::Expected<void> close();
  // Closes a file that could not be written whole (`why`, the reason), removing it if this run
  // created it; returns the error.
  platform::Error abandon(std::string_view why);

 private:
  OutputFile(std::filesystem::path path, std::FILE* stream, bool created);
  platform::Error failure(std::string_view why) const;
  void removeIfCreated();

  std::filesystem::path path_;
  std::FILE* stream_ = nullptr;
  bool created_ = false;
  dev_t device_ = 0;  // the created file, known again by these
  ino_t inode_ = 0;
};

// Writes `text` as the whole of the file.
platform::Expected<void> writeOutputFile(const std::filesystem::path& path, std::string_view text);

}  // namespace vx::host
