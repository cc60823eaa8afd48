// The headless program while its script waits for a key on a live standard input: it waits
// on the input instead of spinning, and the key typed later is seen at once.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/TempDir.h"

namespace vx::test {
namespace {

struct TypedRun {
  int status = -1;
  double cpuSeconds = 0;
  std::string out;
};

// Starts the program headless on `script` with standard input and output through pipes; once
// `prompt` has appeared on its output, waits `quiet` seconds, types `keys`, and collects the
// end of the run (killed after 20 seconds).
TypedRun typeLater(const TempDir& dir, const std::string& script, const std::string& prompt, double quiet,
              const std::string& keys) {
  int input[2], output[2];
  if (pipe(input) != 0 || pipe(output) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(input[0], 0);
    dup2(output[1], 1);
    close(input[1]);
    close(output[0]);
    execl(VORANEX_BINARY, VORANEX_BINARY, "--headless", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  TypedRun run;
  auto readSome = [&](int milliseconds) {
    pollfd fd{output[0], POLLIN, 0};
    if (poll(&fd, 1, milliseconds) <= 0) return false;
    char buffer[256];
    ssize_t n = read(output[0], buffer, sizeof buffer);
    if (n <= 0) return false;
    run.out.append(buffer, size_t(n));
    return true;
  };
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  while (run.out.find(prompt) == std::string::npos && elapsed() < 20) readSome(100);
  std::this_thread::sleep_for(std::chrono::duration<double>(quiet));
  if (write(input[1], keys.data(), keys.size()) != ssize_t(keys.size())) ADD_FAILURE() << "cannot type";
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (elapsed() > 20) kill(pid, SIGKILL);
    readSome(20);
  }
  while (readSome(0)) {
  }
  close(input[1]);
  close(output[0]);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return run;
}

TEST(HeadlessWait, AScriptWaitingForAKeyWaitsOnStandardInput) {
  struct Case {
    const char* what;
    const char* script;
  };
  const Case cases[] = {
      {"sleep", "begin\r\nprint \"ready\"\r\nsleep\r\nprint \"woken\"\r\nsystem\r\n"},
      {"an inkey$ loop", "begin\r\nprint \"ready\"\r\ndo\r\nk$ = inkey$\r\nloop until k$ <> \"\"\r\n"
                         "print \"woken\"\r\nsystem\r\n"},
      {"an event loop on the desktop",
       "begin\r\nprint \"ready\"\r\ninit gui 320 200 8\r\ndo\r\ne% = event\r\nk$ = inkey$\r\nloop until k$ <> \"\"\r\n"
       "exit gui\r\nprint \"woken\"\r\nsystem\r\n"},
  };
  constexpr double kQuiet = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("wait.scr", c.script);
    const TypedRun run = typeLater(dir, "wait.scr", "ready", kQuiet, "x");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("woken"), std::string::npos) << run.out;
    // Spinning would have taken about the whole second.
    EXPECT_LT(run.cpuSeconds, kQuiet / 2);
  }
}

}  // namespace
}  // namespace vx::test
