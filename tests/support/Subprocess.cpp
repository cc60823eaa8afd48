/*
 * Runs the program under test as a child process and collects its exit status and both output
 * streams. The streams pass through files in a .proc folder rather than pipes, so the parent can
 * wait first and read afterwards, however much was printed.
 */
#include "support/Subprocess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vx::test {

namespace {
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

ProcessResult runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                         const std::string& input, const std::vector<std::string>& environment) {
  auto base = directory / ".proc";
  std::filesystem::create_directories(base);
  auto in = base / "stdin", out = base / "stdout", err = base / "stderr";
  { std::ofstream(in, std::ios::binary) << input; }
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    std::vector<std::string> settings = environment;
    // putenv keeps the pointer instead of copying, so these strings must live until execv.
    for (auto& entry : settings) putenv(entry.data());
    int fi = open(in.c_str(), O_RDONLY), fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
        fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    std::vector<char*> argv;
    std::string binary = VORANEX_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = arguments;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProcessResult r;
  // A child ended by a signal gets 128 plus its number, as in shells: signal 6 gives 134.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(out);
  r.err = slurp(err);
  // Comes after both reads; a leftover .proc would count as unexpected files in the script cases.
  std::filesystem::remove_all(base);
  return r;
}

}  // namespace vx::test
