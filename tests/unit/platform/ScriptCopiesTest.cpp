#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ScriptCopies.h"
#include "support/TempDir.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

// The copy is made; else the test fails with the reason.
::testing::AssertionResult made(const Expected<void>& created) {
  if (created) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << created.message();
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.push_back(fs::relative(e.path(), dir).string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ScriptCopies, ASecondInstanceWritesIntoALockedDirectoryOfItsOwn) {
  test::TempDir dir;
  DosNames names(dir.path());
  auto first = std::make_unique<ScriptCopies>(names);
  ASSERT_TRUE(made(first->create(1, "first\r\n")));
  EXPECT_EQ(first->shownName(1), "temp/Temp1.tmp");
  EXPECT_EQ(fs::status(dir.path() / "temp/Temp1.tmp").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  {
    ScriptCopies second(names);
    ASSERT_TRUE(made(second.create(1, "second\r\n")));
    const std::string own = second.shownName(1);
    ASSERT_NE(own, "temp/Temp1.tmp");
    EXPECT_EQ(dir.read(own), "second\r\n");
    EXPECT_EQ(dir.read("temp/Temp1.tmp"), "first\r\n");
    // The second one's directory is alive while it runs: a third instance leaves it alone.
    ScriptCopies third(names);
    ASSERT_TRUE(made(third.create(2, "third\r\n")));
    EXPECT_TRUE(dir.exists(own));
    second.remove(1);
    EXPECT_FALSE(dir.exists(own));
    EXPECT_EQ(dir.read("temp/Temp1.tmp"), "first\r\n");
  }
  EXPECT_EQ(entries(dir.path() / "temp"), std::vector<std::string>{"Temp1.tmp"});
  first.reset();
  EXPECT_FALSE(fs::exists(dir.path() / "temp")) << "the first instance made it and left it empty";
}

TEST(ScriptCopies, StaleEntriesOfADeadInstanceGoAndLinksAreNeverFollowed) {
  test::TempDir dir;
  dir.write("target", "keep");
  dir.write("temp/Temp3.tmp", "left by a killed instance");
  dir.write("temp/voranex-dead01/Temp1.tmp", "left by a killed second instance");
  fs::permissions(dir.path() / "temp/voranex-dead01", fs::perms::owner_all);
  dir.write("temp/voranex-live01/Temp1.tmp", "a live second instance's");
  dir.write("temp/Temp1.txt", "the user's");
  fs::create_symlink(dir.path() / "target", dir.path() / "temp/Temp1.tmp");
  fs::create_symlink(dir.path() / "missing", dir.path() / "temp/Temp2.tmp");
  int live = open((dir.path() / "temp/voranex-live01").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  DosNames names(dir.path());
  {
    ScriptCopies copies(names);
    ASSERT_TRUE(made(copies.create(1, "new\r\n")));
    // The link in the way of the new copy went; the other one is no copy and stays.
    EXPECT_EQ(entries(dir.path() / "temp"),
              (std::vector<std::string>{"Temp1.tmp", "Temp1.txt", "Temp2.tmp", "voranex-live01",
                                        "voranex-live01/Temp1.tmp"}));
    EXPECT_EQ(dir.read("temp/Temp1.tmp"), "new\r\n");
    EXPECT_EQ(dir.read("target"), "keep");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "missing")));
    // A link planted while it runs is removed, not followed.
    fs::create_symlink(dir.path() / "target", dir.path() / "temp/Temp4.tmp");
    ASSERT_TRUE(made(copies.create(4, "four\r\n")));
    EXPECT_EQ(dir.read("target"), "keep");
    // A copy replaced behind its back is not the copy any more: it is not deleted.
    fs::remove(dir.path() / "temp/Temp4.tmp");
    dir.write("temp/Temp4.tmp", "the user's now");
    copies.remove(4);
    EXPECT_EQ(dir.read("temp/Temp4.tmp"), "the user's now");
  }
  close(live);
  EXPECT_FALSE(dir.exists("temp/Temp1.tmp"));
}

TEST(ScriptCopies, OneSpellingWhenTempAndTempExistSideBySide) {
  test::TempDir dir;
  dir.write("Temp/temp1.tmp", "the user's");
  dir.write("temp/.keep", "");
  DosNames names(dir.path());
  {
    ScriptCopies copies(names);
    ASSERT_TRUE(made(copies.create(1, "copy\r\n")));
    EXPECT_EQ(dir.read("temp/Temp1.tmp"), "copy\r\n");
  }
  EXPECT_FALSE(dir.exists("temp/Temp1.tmp"));
  EXPECT_EQ(dir.read("Temp/temp1.tmp"), "the user's");
}

// The clean-up at the start takes only entries of the names and the form the program makes,
// of the user's making: nothing else in temp is touched.
TEST(ScriptCopies, TheCleanUpTakesOnlyWhatTheProgramMakes) {
  test::TempDir dir;
  const std::vector<std::string> kept = {
      "Temp0.tmp", "Temp01.tmp", "Temp26.tmp", "Temp99.tmp", "Temp4294967296.tmp", "temp3.tmp", "Temp5.TMP",
      "Temp6.tmp",                                      // a file with a second name
      "voranex-mine/Temp5.tmp",                         // not a private directory's name
      "voranex-open01/Temp5.tmp",                       // a private name, but others may enter it
      "voranex-keep01/notes"};                          // a stale one holding more than copies
  const std::vector<std::string> gone = {"Temp25.tmp", "voranex-dead01/Temp2.tmp", "voranex-keep01/Temp7.tmp"};
  for (const auto* list : {&kept, &gone})
    for (const std::string& name : *list) dir.write("temp/" + name, "x");
  fs::create_hard_link(dir.path() / "temp/Temp6.tmp", dir.path() / "elsewhere");
  for (const char* own : {"voranex-mine", "voranex-keep01", "voranex-dead01"})
    fs::permissions(dir.path() / "temp" / own, fs::perms::owner_all);
  DosNames names(dir.path());
  ScriptCopies copies(names);
  ASSERT_TRUE(made(copies.create(1, "x")));
  for (const std::string& name : kept) EXPECT_TRUE(dir.exists("temp/" + name)) << name;
  for (const std::string& name : gone) EXPECT_FALSE(dir.exists("temp/" + name)) << name;
  EXPECT_FALSE(dir.exists("temp/voranex-dead01"));
}

// A folder of the user's, as $XDG_RUNTIME_DIR is, for the copies that the folder cannot hold.
fs::path runtimeFolder(const test::TempDir& dir) {
  fs::create_directory(dir.path() / "runtime");
  fs::permissions(dir.path() / "runtime", fs::perms::owner_all);
  return dir.path() / "runtime";
}

// The notice of copies that went elsewhere, for a copy shown as FOLDER/voranex-XXXXXX/Temp1.tmp.
std::string elsewhereNotice(const std::string& why, const ScriptCopies& copies) {
  return why + "; the script copies are kept in " + fs::path(copies.shownName(1)).parent_path().string();
}

// A link named temp is never followed: the folder it names stays untouched, and the copies go
// to a private directory elsewhere.
TEST(ScriptCopies, ATempThatIsALinkIsNeverFollowed) {
  test::TempDir dir;
  dir.write("elsewhere/Temp3.tmp", "mine");
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "temp");
  DosNames names(dir.path());
  ScriptCopies copies(names, {}, {runtimeFolder(dir)});
  auto created = copies.create(1, "x");
  ASSERT_TRUE(created) << created.message();
  EXPECT_EQ(copies.takeNotice(), elsewhereNotice("cannot use temp: it is a symbolic link", copies));
  EXPECT_EQ(entries(dir.path() / "elsewhere"), std::vector<std::string>{"Temp3.tmp"});
}

// Where the folder cannot hold temp, the first copy goes to a private directory under the first
// folder elsewhere that can take one and that others do not control, the others follow it, and
// all goes as the instance ends. Once a copy is in temp, the others do not go elsewhere.
TEST(ScriptCopies, CopiesTheFolderCannotHoldGoToAPrivateDirectoryElsewhere) {
  test::TempDir dir;
  dir.write("temp", "a file of the user's");
  fs::create_directory(dir.path() / "open-to-all");
  fs::permissions(dir.path() / "open-to-all", fs::perms::all);
  const fs::path runtime = runtimeFolder(dir);
  dir.write("runtime/voranex-dead01/Temp1.tmp", "left by a killed instance");
  fs::permissions(runtime / "voranex-dead01", fs::perms::owner_all);
  DosNames names(dir.path());
  {
    ScriptCopies copies(names, {}, {dir.path() / "open-to-all", dir.path() / "missing", runtime});
    ASSERT_TRUE(copies.create(1, "one"));
    ASSERT_TRUE(copies.create(2, "two"));
    const fs::path area = fs::path(copies.shownName(1)).parent_path();
    EXPECT_EQ(area.parent_path(), runtime);
    EXPECT_EQ(fs::status(area).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(copies.shownName(2)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(dir.read(fs::relative(copies.shownName(2), dir.path())), "two");
    EXPECT_EQ(copies.takeNotice(), elsewhereNotice("cannot create temp/Temp1.tmp: Not a directory", copies));
    EXPECT_EQ(copies.takeNotice(), "");
    EXPECT_EQ(entries(runtime), (std::vector<std::string>{area.filename().string(),
                                                          area.filename().string() + "/Temp1.tmp",
                                                          area.filename().string() + "/Temp2.tmp"}));
    EXPECT_TRUE(fs::is_empty(dir.path() / "open-to-all"));
  }
  EXPECT_TRUE(fs::is_empty(runtime));
  EXPECT_EQ(dir.read("temp"), "a file of the user's");

  ScriptCopies nowhere(names, {}, {dir.path() / "missing"});
  auto nowhereMade = nowhere.create(1, "x");
  ASSERT_FALSE(nowhereMade);
  EXPECT_EQ(nowhereMade.message(), "cannot create temp/Temp1.tmp: Not a directory (and no other folder could take the copies)");

  fs::remove(dir.path() / "temp");
  fs::create_directories(dir.path() / "temp/Temp2.tmp");  // in the way of the second copy
  ScriptCopies here(names, {}, {runtime});
  ASSERT_TRUE(made(here.create(1, "x")));
  auto second = here.create(2, "x");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.message(), "cannot create temp/Temp2.tmp: File exists");
  EXPECT_TRUE(fs::is_empty(runtime));
}

// The temp directory is found by either spelling, a directory first; the one an instance made
// honours the umask and goes at its end once empty; one it did not make stays.
TEST(ScriptCopies, TempIsFoundByEitherSpellingAndMadeAsTheUserMakesDirectories) {
  {
    test::TempDir dir;
    dir.write("temp", "a file of the user's");
    dir.write("Temp/.keep", "");
    DosNames names(dir.path());
    ScriptCopies copies(names);
    ASSERT_TRUE(made(copies.create(1, "x")));
    EXPECT_EQ(copies.shownName(1), "Temp/Temp1.tmp");
  }
  test::TempDir dir;
  DosNames names(dir.path());
  const mode_t before = umask(002);
  {
    ScriptCopies copies(names);
    ASSERT_TRUE(made(copies.create(1, "x")));
    EXPECT_EQ(fs::status(dir.path() / "temp").permissions(), fs::perms(0775));
  }
  umask(before);
  EXPECT_FALSE(fs::exists(dir.path() / "temp"));
  fs::create_directory(dir.path() / "temp");
  {
    ScriptCopies copies(names);
    ASSERT_TRUE(made(copies.create(1, "x")));
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "temp")) << "the user's own temp stays";
}

struct RefusalCase {
  const char* what;
  fs::perms mode;
  bool otherOwner;
  const char* error;  // empty: accepted
};

// A temp others control is not used: the copies go elsewhere.
TEST(ScriptCopies, RefusesATempDirectoryOthersControl) {
  const RefusalCase cases[] = {
      {"writable by all", fs::perms::all, false,
       "cannot use temp: every user may write to it and it is not sticky"},
      {"writable by all, sticky", fs::perms::all | fs::perms::sticky_bit, false, ""},
      {"another user's", fs::perms(0755), true, "cannot use temp: it belongs to another user"},
  };
  for (const RefusalCase& c : cases) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "temp");
    fs::permissions(dir.path() / "temp", c.mode);
    if (c.otherOwner &&
        (geteuid() != 0 || chown((dir.path() / "temp").c_str(), 65534, 65534) != 0)) {
      std::cout << "[ skipped ] " << c.what << ": needs root to give the directory away\n";
      continue;
    }
    DosNames names(dir.path());
    ScriptCopies copies(names, {}, {runtimeFolder(dir)});
    auto created = copies.create(1, "x");
    EXPECT_TRUE(created) << c.what << ": " << (created ? "" : created.message());
    EXPECT_EQ(copies.takeNotice(), *c.error == 0 ? "" : elsewhereNotice(c.error, copies)) << c.what;
    EXPECT_EQ(dir.exists("temp/Temp1.tmp"), *c.error == 0) << c.what;
  }
}

}  // namespace
}  // namespace vx::platform
