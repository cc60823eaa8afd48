// Runs every case under tests/scripts headless: each case is a directory with main.scr, the
// expected text screen (expected.txt), and optionally the expected standard output
// (stdout.txt), the expected exit status (status.txt, 0 when absent), extra command-line
// arguments one a line (args.txt) and any other files the scripts use. Every case runs with
// and without the line cache, and with and without the idle waits: every way must give the
// same screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

fs::path casesRoot() { return fs::path(VORANEX_SOURCE_DIR) / "tests" / "scripts"; }

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(casesRoot()))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

std::string sideBySide(const std::string& expected, const std::string& actual) {
  std::ostringstream out;
  out << "--- expected ---\n" << expected << "--- actual ---\n" << actual;
  return out.str();
}

class ScriptCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptCase, ShowsTheExpectedScreen) {
  const fs::path source = casesRoot() / GetParam();
  const std::string expected = slurp(source / "expected.txt");
  const int expectedStatus = fs::exists(source / "status.txt") ? std::stoi(slurp(source / "status.txt")) : 0;
  // The idle waits between passes change no result: with the waits (also where passes are
  // counted) and without them the screens are the same.
  struct Way {
    const char* what;
    bool cache;
    const char* waits;
  };
  for (const Way& way : {Way{"with the line cache, waiting", true, "always"},
                         Way{"with the line cache, never waiting", true, "never"},
                         Way{"without the line cache", false, "auto"}}) {
    SCOPED_TRACE(way.what);
    TempDir dir;
    fs::copy(source, dir.path(), fs::copy_options::recursive);
    std::vector<std::string> args = {"--headless", "--text-dump", "dump.txt", "--idle-waits", way.waits};
    if (!way.cache) args.push_back("--no-line-cache");
    if (fs::exists(source / "args.txt"))
      for (const auto& a : lines(slurp(source / "args.txt"))) args.push_back(a);
    args.push_back("main.scr");
    ProcessResult r = runProgram(args, dir.path(), fs::exists(source / "stdin.txt") ? slurp(source / "stdin.txt") : "");
    EXPECT_EQ(r.status, expectedStatus) << r.err;
    const std::string actual = slurp(dir.path() / "dump.txt");
    EXPECT_EQ(actual, expected) << sideBySide(expected, actual);
    if (fs::exists(source / "stdout.txt")) {
      EXPECT_EQ(r.out, slurp(source / "stdout.txt"));
    }
    if (fs::exists(source / "stderr.txt")) {
      EXPECT_NE(r.err.find(slurp(source / "stderr.txt")), std::string::npos) << r.err;
    }
    if (fs::exists(dir.path() / "temp")) {
      EXPECT_TRUE(fs::is_empty(dir.path() / "temp")) << "copies left in temp";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace vx::test
