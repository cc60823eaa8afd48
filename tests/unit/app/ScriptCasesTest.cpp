// Runs every case under tests/scripts headless, in every way of kWays, and compares everything
// each run produces with what the case expects:
//   main.scr      the first script (with any other files the scripts use)
//   args.txt      extra command-line arguments, one a line (optional)
//   stdin.txt     standard input (optional)
//   expected.txt  the text screen at the end (the text dump)
//   stdout.txt    standard output: the headless echo of the text output
//   stderr.txt    text that standard error must hold (optional; without it, it stays empty)
//   warnings.txt  the lines --warn adds to standard error, in order (optional; none when absent)
//   status.txt    the exit status (optional; 0 when absent)
//   expected/     every other file the run writes (screenshots, text dumps of a replay), by
//                 the name the run gives it; pictures are compared as decoded pixels
// A file the run writes that the case does not expect, a changed input file and a copy left
// in temp/ fail the case. A failing case leaves its run, with what it printed, in
// script-cases/CASE/ of the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "host/Png.h"
#include "support/CaseFolders.h"
#include "support/ScriptText.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesRoot = fs::path(VORANEX_SOURCE_DIR) / "tests" / "scripts";
const fs::path kFailedRuns = fs::path(VORANEX_CASE_OUTPUT_DIR);
const std::string kTextDump = "dump.txt";

// The ways every case runs, by name and extra arguments: each must produce exactly what the
// case expects. A line runs compiled (the default), from the line cache on its tokens, or read
// and tokenized anew (the plain path): the three give the same results. The idle waits between
// passes change no result either: with them (also where passes are counted) and without them
// the case is the same. Warnings change nothing either: with --warn a run adds its warnings to
// standard error and does all else as it does without. Nor does the debugger attached: run in
// it, a case that it lets go on does all it does without it.
struct Way {
  const char* name;
  std::vector<std::string> arguments;
  bool warns = false;
  bool debugged = false;  // in the debugger, which only continues: its own lines are left out
};
const Way kWays[] = {
    {"compiled-waiting", {"--idle-waits", "always"}},
    {"compiled-never-waiting", {"--idle-waits", "never"}},
    {"line-cache", {"--no-compiled-lines"}},
    {"plain", {"--no-line-cache"}},
    {"warned", {"--warn"}, true},
    {"warned-plain", {"--warn", "--no-line-cache"}, true},
    {"debugged", {"--debug"}, false, true},
};

// What the terminal debugger writes when it only continues: the first stop, its prompt with
// the command, and the end of the run.
bool isDebuggerLine(const std::string& line) {
  return line.rfind("start: ", 0) == 0 || line.rfind("(debug) ", 0) == 0 || line.rfind("the run ended: ", 0) == 0;
}

// A line of standard error that --warn writes: "FILE:LINE: warning: ..." (or
// "voranex: warning: ..." where no script line is running).
bool isWarning(const std::string& line) {
  const size_t at = line.find(": warning: ");
  return at != std::string::npos && line.find(' ') > at;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

// Every file below `root`, by its path relative to it.
std::map<std::string, fs::path> filesBelow(const fs::path& root) {
  std::map<std::string, fs::path> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() || entry.is_symlink())
      files[fs::relative(entry.path(), root).generic_string()] = entry.path();
  return files;
}

std::string sideBySide(const std::string& what, const std::string& expected,
                       const std::string& actual) {
  std::ostringstream out;
  out << what << " differs\n--- expected ---\n" << expected << "\n--- actual ---\n" << actual;
  return out.str();
}

// "" when the two pictures show the same pixels, else what differs.
std::string comparePictures(const fs::path& expected, const fs::path& actual) {
  auto want = host::readPng(expected), got = host::readPng(actual);
  if (!want) return "the expected picture cannot be read";
  if (!got) return "not a readable picture";
  if (want->width != got->width || want->height != got->height)
    return "size " + std::to_string(got->width) + "x" + std::to_string(got->height) + ", not " +
           std::to_string(want->width) + "x" + std::to_string(want->height);
  size_t differing = 0, first = 0;
  for (size_t k = 0; k < want->pixels.size(); ++k)
    if (want->pixels[k] != got->pixels[k] && differing++ == 0) first = k;
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at (" +
         std::to_string(first % size_t(want->width)) + ", " +
         std::to_string(first / size_t(want->width)) + ")";
}

// One run of a case and its findings; each finding is one failure of the case.
struct CaseRun {
  fs::path source;
  TempDir dir;
  ProcessResult result;
  std::vector<std::string> findings;

  void run(const Way& way) {
    for (const auto& [name, path] : filesBelow(source))
      if (name.rfind("expected/", 0) != 0) {
        fs::create_directories((dir.path() / name).parent_path());
        fs::copy_file(path, dir.path() / name);
      }
    std::vector<std::string> args = {"--headless", "--text-dump", kTextDump};
    args.insert(args.end(), way.arguments.begin(), way.arguments.end());
    if (fs::exists(source / "args.txt"))
      for (const auto& a : lines(slurp(source / "args.txt"))) args.push_back(a);
    args.push_back("main.scr");
    const std::string input = way.debugged                       ? std::string("continue\n")
                              : fs::exists(source / "stdin.txt") ? slurp(source / "stdin.txt")
                                                                 : "";
    result = runProgram(args, dir.path(), input);
    if (way.debugged) {
      std::string rest;
      std::istringstream in(result.err);
      for (std::string l; std::getline(in, l);)
        if (!isDebuggerLine(l)) rest += l + "\n";
      result.err = rest;
    }
  }

  void find(const std::string& finding) { findings.push_back(finding); }

  // Takes the warnings out of standard error and compares them with the case's warnings.txt;
  // the rest of standard error is checked as that of every run.
  void separateWarnings() {
    std::string warnings, rest;
    std::istringstream in(result.err);
    for (std::string l; std::getline(in, l);) (isWarning(l) ? warnings : rest) += l + "\n";
    result.err = rest;
    const std::string want = fs::exists(source / "warnings.txt") ? slurp(source / "warnings.txt") : "";
    if (warnings != want) find(sideBySide("the warnings", want, warnings));
  }

  void checkStreams(const Way& way) {
    if (way.warns) separateWarnings();
    const int status =
        fs::exists(source / "status.txt") ? std::stoi(slurp(source / "status.txt")) : 0;
    if (result.status != status)
      find("exit status " + std::to_string(result.status) + ", not " + std::to_string(status));
    if (!fs::exists(source / "stdout.txt"))
      find("the case has no stdout.txt");
    else if (const std::string want = slurp(source / "stdout.txt"); result.out != want)
      find(sideBySide("standard output", want, result.out));
    if (!fs::exists(source / "stderr.txt")) {
      if (!result.err.empty()) find("standard error is not empty:\n" + result.err);
    } else if (result.err.find(slurp(source / "stderr.txt")) == std::string::npos) {
      find("standard error lacks the expected text:\n" + result.err);
    }
  }

  void checkFiles() {
    const auto inputs = filesBelow(source);
    const auto expected = filesBelow(source / "expected");
    const auto written = filesBelow(dir.path());
    if (!written.count(kTextDump))
      find("no text dump was written");
    else if (const std::string want = slurp(source / "expected.txt"),
             got = slurp(written.at(kTextDump));
             got != want)
      find(sideBySide("the text screen", want, got));
    for (const auto& [name, path] : written) {
      if (name == kTextDump) continue;
      if (name.rfind("temp/", 0) == 0) {
        find("a copy is left in temp: " + name);
      } else if (inputs.count(name) && name.rfind("expected/", 0) != 0) {
        if (slurp(path) != slurp(inputs.at(name))) find("the run changed the input file " + name);
      } else if (!expected.count(name)) {
        find("an unexpected file: " + name);
      } else if (path.extension() == ".png") {
        if (std::string d = comparePictures(expected.at(name), path); !d.empty())
          find(name + ": " + d);
      } else if (const std::string want = slurp(expected.at(name)), got = slurp(path);
                 got != want) {
        find(sideBySide(name, want, got));
      }
    }
    for (const auto& [name, path] : expected)
      if (!written.count(name)) find("the run did not write " + name);
  }

  // The run as it was, with what it printed, kept where the build tree has room for it.
  fs::path keep(const std::string& variant) const {
    const fs::path target = kFailedRuns / source.filename() / variant;
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::create_directories(target, ec);
    fs::copy(dir.path(), target, fs::copy_options::recursive, ec);
    std::ofstream(target / "actual.stdout", std::ios::binary) << result.out;
    std::ofstream(target / "actual.stderr", std::ios::binary) << result.err;
    std::ofstream(target / "actual.status") << result.status << "\n";
    return target;
  }
};

class ScriptCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptCase, ProducesExactlyWhatItExpects) {
  std::error_code ec;
  fs::remove_all(kFailedRuns / GetParam(), ec);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    // The debugger reads its commands where such a case's keys come from.
    if (way.debugged && fs::exists(kCasesRoot / GetParam() / "stdin.txt")) continue;
    CaseRun run;
    run.source = kCasesRoot / GetParam();
    run.run(way);
    run.checkStreams(way);
    run.checkFiles();
    if (run.findings.empty()) continue;
    for (const auto& finding : run.findings) ADD_FAILURE() << finding;
    ADD_FAILURE() << "the run is kept in " << run.keep(way.name).string();
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptCase, ::testing::ValuesIn(caseFolders(kCasesRoot)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace vx::test
