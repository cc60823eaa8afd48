#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosNames.h"
#include "platform/BinaryFile.h"
#include "platform/Expected.h"
#include "platform/FileStamp.h"
#include "platform/RegularFile.h"
#include "platform/ScriptCopies.h"

namespace vx::platform {

// The interpreter's files. One pool of file numbers serves every file: opening takes the
// lowest number not held by an open file, closing frees it. A script's number is the number
// of its open copy, and "freefile" reports the number the pool would give next.
//
// A file opened for reading is held in memory whole; positions are 1-based byte offsets.
// Lines end at a carriage return (a line feed after it is passed over) or at a lone line
// feed; the last line may end at the end of the file. Written lines end with CR LF. Only
// regular files are read (see readRegularFile), and large files are read and written a slice
// at a time with `step` called between the slices.
class FileService {
 public:
  static constexpr int kHighestNumber = 255;

  explicit FileService(std::filesystem::path root, SliceStep step = {});
  ~FileService();
  FileService(const FileService&) = delete;
  FileService& operator=(const FileService&) = delete;
  FileService(FileService&&) = delete;

  int freeFile() const;  // 0 when every number is taken
  bool isOpen(int number) const;

  // Opens a file for reading; the error says why it cannot ("no such file", "Permission
  // denied", "not a regular file").
  Expected<void> openInput(int number, std::string_view dosName);
  // Writes `text` as the copy of script `number` (see ScriptCopies), which its script reads
  // on its own: the number stays taken until the copy is closed. The error says why the copy
  // cannot be made, or that the number is taken.
  Expected<void> createCopy(int number, std::string_view text);
  // Once, after the copies went elsewhere than temp: why and where (see ScriptCopies).
  std::string takeCopyNotice() { return copies_.takeNotice(); }
  // Closes script `number`'s copy and deletes it.
  void deleteCopy(int number);
  bool openOutput(int number, std::string_view dosName);
  void close(int number);
  void closeAll();

  // The next line of an input file, without its end; an empty string at the end of the file.
  std::string readLine(int number);
  bool atEnd(int number) const;
  uint32_t position(int number) const;
  void setPosition(int number, uint32_t position);
  // The whole contents of an input file (the interpreter reads script copies from it).
  const std::string* contents(int number) const;

  void writeLine(int number, std::string_view text);
  void flush();

  bool remove(std::string_view dosName);
  bool exists(std::string_view dosPattern) const { return names_.anyMatch(dosPattern); }
  // Reads a whole file (key=value files, the palette file; pictures are read by rows through
  // BinaryFile).
  Expected<std::string> readWhole(std::string_view dosName) const;

  const DosNames& names() const { return names_; }

  // Opens a picture (see BinaryFile::open), a source of the run as a script is.
  std::optional<BinaryFile> openSource(std::string_view dosName);

  // The files the run loaded: the scripts opened for reading and the pictures, each once, with
  // its stamp as it was read (--watch looks whether they changed since).
  struct Source {
    std::filesystem::path path;
    FileStamp stamp;
  };
  const std::vector<Source>& sources() const { return sources_; }

 private:
  struct OpenFile {
    std::string data;  // input files
    size_t offset = 0;
    std::FILE* out = nullptr;  // output files
  };
  OpenFile* file(int number);
  const OpenFile* file(int number) const;

  DosNames names_;
  SliceStep step_;
  ScriptCopies copies_{names_, step_};
  std::vector<std::unique_ptr<OpenFile>> open_;  // by file number; empty when free
  void noteSource(const std::filesystem::path& path, const FileStamp& stamp);
  std::vector<Source> sources_;
};

// Reads one line from text starting at offset (0-based); moves offset past the line's end.
std::string_view nextLine(std::string_view text, size_t& offset);

}  // namespace vx::platform
