// --watch, headless: the run starts again when the script, a script it started or a picture it
// showed changes on disk, also after a run that ended by itself; a stop ends it all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// The program headless with --watch on main.scr, standard input a pipe that stays open (a
// terminal that never types), standard output read as it comes.
class WatchedRun {
 public:
  explicit WatchedRun(const TempDir& dir) : dir_(dir) {
    if (pipe(input_) != 0 || pipe(output_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
      const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(input_[0], 0);
      dup2(output_[1], 1);
      dup2(err, 2);
      close(input_[1]);
      close(output_[0]);
      execl(VORANEX_BINARY, VORANEX_BINARY, "--headless", "--watch", "main.scr", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(input_[0]);
    close(output_[1]);
  }
  ~WatchedRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(input_[1]);
    close(output_[0]);
  }

  // Until the output has `text` after what was awaited before (20 s at most).
  bool awaitOutput(const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      if (size_t at = out_.find(text, seen_); at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      pollfd fd{output_[0], POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(output_[0], buffer, sizeof buffer);
      if (n <= 0) break;
      out_.append(buffer, size_t(n));
    }
    ADD_FAILURE() << "no \"" << text << "\" after: " << out_.substr(seen_) << "\nstandard error: "
                  << dir_.read("stderr.txt");
    return false;
  }

  int stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  const TempDir& dir_;
  int input_[2] = {-1, -1}, output_[2] = {-1, -1};
  pid_t pid_ = -1;
  std::string out_;
  size_t seen_ = 0;
};

TEST(Watch, TheRunStartsAgainWhenAFileItLoadedChanges) {
  TempDir dir;
  const fs::path pictures = fs::path(VORANEX_SOURCE_DIR) / "examples" / "pictures";
  fs::copy_file(pictures / "checker1.bmp", dir.path() / "pic.bmp");
  dir.write("helper.scr", "begin\r\nprint \"helper 1\"\r\nend\r\n");
  dir.write("main.scr",
            "begin\r\nprint \"main\"\r\nopen \"helper.scr\" as script\r\ndo\r\nloop until procstatus 2 = 0\r\n"
            "init gui 320 200 8\r\nset background image \"pic.bmp\"\r\nexit gui\r\nprint \"shown\"\r\n"
            "do\r\nsleep 1\r\nloop\r\n");
  WatchedRun run(dir);
  // Each file is changed once the run has loaded it.
  ASSERT_TRUE(run.awaitOutput("main\nhelper 1\n"));
  dir.write("helper.scr", "begin\r\nprint \"helper 2\"\r\nend\r\n");
  ASSERT_TRUE(run.awaitOutput("main\nhelper 2\nshown\n"));
  // A picture replaced as editors save: a new file renamed over it.
  fs::copy_file(pictures / "stripes4.bmp", dir.path() / "pic.new");
  fs::rename(dir.path() / "pic.new", dir.path() / "pic.bmp");
  ASSERT_TRUE(run.awaitOutput("main\nhelper 2\nshown\n"));
  // A run that ends by itself waits for the next change.
  dir.write("main.scr", "begin\r\nprint \"ends\"\r\nsystem\r\n");
  ASSERT_TRUE(run.awaitOutput("ends\n"));
  dir.write("main.scr", "begin\r\nprint \"ends again\"\r\nsystem\r\n");
  ASSERT_TRUE(run.awaitOutput("ends again\n"));
  EXPECT_EQ(run.stop(), 4);
  EXPECT_EQ(dir.read("stderr.txt"),
            "voranex: reloaded (helper.scr changed)\nvoranex: reloaded (pic.bmp changed)\n"
            "voranex: reloaded (main.scr changed)\nvoranex: reloaded (main.scr changed)\n");
  EXPECT_FALSE(dir.exists("temp"));
}

}  // namespace
}  // namespace vx::test
