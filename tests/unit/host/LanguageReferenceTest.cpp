// Runs every example of the language reference (docs/LANGUAGE.md) and checks it against the
// output the reference shows, so that the reference cannot drift from the program.
//
// In the reference, an example is a fenced block whose info string is "scr example", followed
// by words that the run takes: "exit=N" (the exit status, 0 when absent) and arguments for the
// program (placed before the script's name). What the example must give follows it, before
// the next example:
//   a "screen" block   the text screen at the end (the text dump, trailing empty lines left out)
//   an "output" block  standard output
//   an "error" block   standard error
//   an image ![..](F)  the run writes a PNG named as F's last part, with the pixels of docs/F
// A "file NAME" block before an example is written beside it (another script, a replay, a key
// file), and every example runs beside a copy of examples/pictures as "pictures". Every "scr"
// block must be an example, and every example must show what it gives.
//
// With VORANEX_UPDATE_DOC_PICTURES=1 in the environment the pictures the examples make are
// written to docs/ instead of compared (tools/make-screenshots does this).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "host/Png.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

fs::path sourceDir() { return fs::path(VORANEX_SOURCE_DIR); }
fs::path docsDir() { return sourceDir() / "docs"; }

bool updatingPictures() {
  const char* v = std::getenv("VORANEX_UPDATE_DOC_PICTURES");
  return v != nullptr && std::string(v) == "1";
}

struct Example {
  int line = 0;  // where its block starts in the reference, for the failure message
  std::string script;
  std::vector<std::string> arguments;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> files;
  std::optional<std::string> screen, output, error;
  std::vector<std::string> pictures;  // paths relative to docs/
};

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string withoutTrailingEmptyLines(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.empty() ? text : text + "\n";
}

// Reads the reference's examples; what is malformed goes to `problems`, with its line.
std::vector<Example> readExamples(const fs::path& file, std::vector<std::string>& problems) {
  auto expect = [&](bool holds, const std::string& problem) {
    if (!holds) problems.push_back(problem);
  };
  std::ifstream in(file);
  std::vector<Example> examples;
  std::vector<std::pair<std::string, std::string>> pendingFiles;
  const std::regex image(R"(!\[[^\]]*\]\(([^)]+\.png)\))");
  std::string l;
  int number = 0;
  while (std::getline(in, l)) {
    ++number;
    std::smatch m;
    if (l.rfind("```", 0) != 0) {
      if (std::regex_search(l, m, image) && !examples.empty()) examples.back().pictures.push_back(m[1]);
      continue;
    }
    const int start = number;
    std::vector<std::string> info = wordsOf(l.substr(3));
    std::string body;
    bool closed = false;
    while (std::getline(in, l)) {
      ++number;
      if (l.rfind("```", 0) == 0) {
        closed = true;
        break;
      }
      body += l + "\n";
    }
    expect(closed, "the block at line " + std::to_string(start) + " is not closed");
    if (info.empty()) continue;
    const std::string& kind = info[0];
    if (kind == "scr") {
      expect(info.size() >= 2 && info[1] == "example", "line " + std::to_string(start) + ": a scr block is an example");
      Example e;
      e.line = start;
      e.script = body;
      for (size_t i = 2; i < info.size(); ++i) {
        if (info[i].rfind("exit=", 0) == 0) e.status = std::stoi(info[i].substr(5));
        else e.arguments.push_back(info[i]);
      }
      e.files = std::move(pendingFiles);
      pendingFiles.clear();
      examples.push_back(std::move(e));
    } else if (kind == "file") {
      expect(info.size() == 2, "line " + std::to_string(start) + ": a file block names its file");
      if (info.size() == 2) pendingFiles.emplace_back(info[1], body);
    } else if (kind == "screen" || kind == "output" || kind == "error") {
      if (examples.empty()) {
        expect(false, "line " + std::to_string(start) + ": " + kind + " before any example");
        continue;
      }
      Example& e = examples.back();
      std::optional<std::string>& slot = kind == "screen" ? e.screen : kind == "output" ? e.output : e.error;
      expect(!slot, "line " + std::to_string(start) + ": a second " + kind + " block for one example");
      slot = body;
    }
  }
  expect(pendingFiles.empty(), "a file block without an example after it");
  for (const Example& e : examples)
    expect(e.screen || e.output || e.error || !e.pictures.empty(),
           "the example at line " + std::to_string(e.line) + " shows nothing it gives");
  return examples;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void checkPicture(const fs::path& made, const fs::path& reference) {
  if (updatingPictures()) {
    ASSERT_TRUE(fs::exists(made)) << "the example wrote no picture " << made.filename();
    fs::copy_file(made, reference, fs::copy_options::overwrite_existing);
    return;
  }
  auto actual = host::readPng(made), expected = host::readPng(reference);
  ASSERT_TRUE(expected) << "cannot read " << reference;
  ASSERT_TRUE(actual) << "the example wrote no picture " << made.filename();
  ASSERT_EQ(actual->width, expected->width);
  ASSERT_EQ(actual->height, expected->height);
  size_t differing = 0;
  for (size_t i = 0; i < actual->pixels.size(); ++i) differing += actual->pixels[i] != expected->pixels[i];
  EXPECT_EQ(differing, 0u) << made.filename() << " differs from " << reference << " in " << differing << " pixels";
}

void runExample(const Example& e, const std::vector<std::string>& way) {
  TempDir dir;
  dir.write("example.scr", e.script);
  fs::copy(sourceDir() / "examples" / "pictures", dir.path() / "pictures");
  for (const auto& [name, contents] : e.files) dir.write(name, contents);
  // A safety net: an example that never ends stops with status 4.
  std::vector<std::string> args = {"--headless", "--max-passes", "200000", "--text-dump", "screen.txt"};
  args.insert(args.end(), way.begin(), way.end());
  args.insert(args.end(), e.arguments.begin(), e.arguments.end());
  args.push_back("example.scr");
  ProcessResult r = runProgram(args, dir.path());
  EXPECT_EQ(r.status, e.status) << r.err;
  if (e.screen) {
    std::string actual = withoutTrailingEmptyLines(slurp(dir.path() / "screen.txt"));
    EXPECT_EQ(actual, withoutTrailingEmptyLines(*e.screen)) << "the screen:\n" << actual;
  }
  if (e.output) {
    EXPECT_EQ(r.out, *e.output) << "standard output:\n" << r.out;
  }
  if (e.error) {
    EXPECT_EQ(r.err, *e.error) << "standard error:\n" << r.err;
  }
  for (const std::string& picture : e.pictures)
    checkPicture(dir.path() / fs::path(picture).filename(), docsDir() / picture);
}

std::vector<Example> referenceExamples() {
  std::vector<std::string> problems;
  return readExamples(docsDir() / "LANGUAGE.md", problems);
}

TEST(LanguageReference, EveryExampleIsWellFormed) {
  std::vector<std::string> problems;
  EXPECT_FALSE(readExamples(docsDir() / "LANGUAGE.md", problems).empty());
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

// Each example gives what the reference shows on every way a line runs: compiled (the
// default), from the line cache read afresh each time, and read and tokenized anew.
class ReferenceExample : public ::testing::TestWithParam<Example> {};

TEST_P(ReferenceExample, GivesWhatTheReferenceShows) {
  const std::vector<std::string> ways[] = {{}, {"--no-compiled-lines"}, {"--no-line-cache"}};
  for (const auto& way : ways) {
    SCOPED_TRACE("the example at docs/LANGUAGE.md line " + std::to_string(GetParam().line) +
                 (way.empty() ? std::string(", compiled") : " with " + way[0]));
    runExample(GetParam(), way);
    // A picture the update writes once is enough.
    if (updatingPictures()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ReferenceExample, ::testing::ValuesIn(referenceExamples()),
                         [](const ::testing::TestParamInfo<Example>& info) {
                           return "line_" + std::to_string(info.param.line);
                         });

}  // namespace
}  // namespace vx::test
