#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosNames.h"
#include "platform/Expected.h"

namespace vx::platform {

// The copies of the running scripts, "TempN.tmp" in the folder's "temp" directory.
//
// Instances never meet: one instance at a time holds the temp directory by an exclusive lock
// on it and writes its copies there; an instance that finds it held writes into a private
// directory of its own inside it ("temp/voranex-XXXXXX"), locked as well, and removes that
// directory when it ends. A lock ends with its process, so an area whose lock can be taken
// belongs to no live instance: the copies an instance left when it was killed are removed at
// the next start, and the copies of a live one never are.
//
// Nothing that the program did not make is followed or deleted. The temp directory is opened
// without following a link (a link there is refused), and every entry is reached through its
// descriptor, so nothing outside it is created, written or deleted. The clean-up removes only
// entries of exactly the names and the form the program makes: Temp1.tmp to Temp25.tmp, each
// a file of the user's with a single name, and private directories "voranex-" and six letters
// or digits, the user's, open to nobody else. A copy is created afresh (O_EXCL, never through
// a link), readable by the user only, and deleted by the exact name it was created under, and
// only while the entry there is still the file that was written. A temp directory owned by
// another user, or one that every user may write to without the sticky bit, is refused. A
// temp directory the instance created is removed at its end when nothing is left in it.
//
// Where the folder cannot hold the copies (it cannot be written, temp is refused or is no
// directory), the first copy goes elsewhere instead, and so do all after it: into a private
// directory of the instance's own, "voranex-XXXXXX" as above, under the first folder of
// `elsewhere` that it can make one in (by default $XDG_RUNTIME_DIR, then $TMPDIR, then /tmp)
// and that others do not control (the user's or the system's, and sticky when every user may
// write to it). The notice says so once.
class ScriptCopies {
 public:
  // The most copies at once: the interpreter runs at most 25 scripts.
  static constexpr int kMostCopies = 25;

  // `step` is called between the slices of a long copy.
  explicit ScriptCopies(const DosNames& names, std::function<void()> step = {},
                        std::vector<std::filesystem::path> elsewhere = defaultElsewhere())
      : names_(names), step_(std::move(step)), elsewhere_(std::move(elsewhere)) {}
  ~ScriptCopies();
  ScriptCopies(const ScriptCopies&) = delete;
  ScriptCopies& operator=(const ScriptCopies&) = delete;

  // Writes `text` as the copy of script `number`; the error is a message such as "cannot
  // create temp/Temp1.tmp: Permission denied".
  Expected<void> create(int number, std::string_view text);
  // Deletes the copy of script `number` if this instance wrote it and it is still in place.
  void remove(int number);

  // The copy's name as the user sees it ("temp/Temp1.tmp", "temp/voranex-a1B2c3/Temp1.tmp",
  // "/run/user/1000/voranex-a1B2c3/Temp1.tmp").
  std::string shownName(int number) const;
  static std::string copyName(int number);

  // Once, after the copies went elsewhere: why, and where ("cannot create temp/Temp1.tmp:
  // Permission denied; the script copies are kept in /run/user/1000/voranex-a1B2c3"). Empty
  // otherwise, and after the first call.
  std::string takeNotice();

  // $XDG_RUNTIME_DIR and $TMPDIR where they name a folder from the root, then /tmp.
  static std::vector<std::filesystem::path> defaultElsewhere();

 private:
  // Whether the area is open, or is to be opened again: the temp directory went meanwhile.
  enum class Opened { Ready, Again };
  Expected<void> createHere(int number, std::string_view text);
  Expected<void> moveElsewhere(const Error& why);
  Expected<void> openArea(int number);
  Expected<Opened> tryOpenArea(int number);
  Expected<int> openTempDirectory(int number);
  Expected<void> refuseUntrusted(int directory) const;
  Expected<Opened> makePrivateArea();
  void removeStalePrivateAreas() const;
  bool trustedParent(int directory) const;
  void removeTempIfEmpty();
  void closeAreas();

  const DosNames& names_;
  const std::function<void()> step_;
  const std::vector<std::filesystem::path> elsewhere_;
  bool wentElsewhere_ = false;     // tempFd_ and tempName_ are a folder of `elsewhere_`
  std::string notice_;
  std::string tempName_ = "temp";  // the temp directory's entry as found ("temp", "Temp", ...),
                                   // or the folder elsewhere
  int rootFd_ = -1;                // the folder that holds the temp directory
  int tempFd_ = -1;                // the temp directory; locked when the copies go there
  int areaFd_ = -1;                // where the copies go: the temp directory or the private one
  bool createdTemp_ = false;       // this instance made the temp directory
  std::string privateName_;        // the private directory's entry in temp, when there is one
  // The copies written, by script number: each held open until it is deleted, so that no
  // other file can take its place unnoticed (not even one given the same inode number).
  std::map<int, int> written_;
};

}  // namespace vx::platform
