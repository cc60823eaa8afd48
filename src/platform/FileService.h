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
#include "platform/ScriptCopies.h"

namespace vx::platform {

// The interpreter's files. One pool of file numbers serves every file: opening takes the
// lowest number not held by an open file, closing frees it. A script's number is the number
// of its open copy, and "freefile" reports the number the pool would give next.
//
// A file opened for reading is held in memory whole; positions are 1-based byte offsets.
// Lines end at a carriage return (a line feed after it is passed over) or at a lone line
// feed; the last line may end at the end of the file. Written lines end with CR LF.
class FileService {
 public:
  static constexpr int kHighestNumber = 255;

  explicit FileService(std::filesystem::path root);
  ~FileService();
  FileService(const FileService&) = delete;
  FileService& operator=(const FileService&) = delete;
  FileService(FileService&&) = delete;

  int freeFile() const;  // 0 when every number is taken
  bool isOpen(int number) const;

  bool openInput(int number, std::string_view dosName);
  // Why a file cannot be opened for reading ("no such file", "Permission denied").
  std::string whyUnreadable(std::string_view dosName) const;
  // Writes `text` as the copy of script `number` (see ScriptCopies), which its script reads
  // on its own: the number stays taken until the copy is closed. False, with `error` set,
  // when the copy cannot be made or the number is taken.
  bool createCopy(int number, std::string_view text, std::string& error);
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
  // BinaryFile). Nothing when missing.
  std::optional<std::string> readWhole(std::string_view dosName) const;

  const DosNames& names() const { return names_; }

 private:
  struct OpenFile {
    std::string data;  // input files
    size_t offset = 0;
    std::FILE* out = nullptr;  // output files
  };
  OpenFile* file(int number);
  const OpenFile* file(int number) const;

  DosNames names_;
  ScriptCopies copies_{names_};
  std::vector<std::unique_ptr<OpenFile>> open_;  // by file number; empty when free
};

// Reads one line from text starting at offset (0-based); moves offset past the line's end.
std::string_view nextLine(std::string_view text, size_t& offset);

}  // namespace vx::platform
