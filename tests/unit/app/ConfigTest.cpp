/*
 * Checks how settings turn into Options, at three depths. The Settings tests hand text straight to
 * app::applySettings, or variables to app::defaultSettingsFile, and touch no file. The
 * SettingsFile tests write files into a temporary directory and go through app::loadOptions, where
 * the command line and the file meet. The last test runs the program itself and judges it by exit
 * status and output. The first two kinds take their variables from a map, so the tester's own
 * environment does not decide their results.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/Config.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

using app::Options;

app::Environment environmentOf(const std::map<std::string, std::string>& variables) {
  // The map is captured by copy because callers pass temporaries: the pointers returned point into
  // the lambda's own copy. An unset name gives nullptr and an empty value gives "", a difference
  // the tests of the default file rely on.
  return [variables](const char* name) -> const char* {
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

Options settingsOf(std::string_view text) {
  // A rejected text fails the test here with its message, and the caller then gets default
  // options, so its remaining checks still run without reading an empty result.
  auto options = app::applySettings(text, "voranex.conf", Options{});
  EXPECT_TRUE(options) << options.message();
  return options ? *options : Options{};
}

TEST(Settings, LinesSetTheirOptions) {
  // The text mixes what an editor may leave: a byte order mark, CR LF and LF ends, an empty line,
  // blanks and a tab around names, and a last line without an end. The font's value holds a space
  // and a "#", which must not start a comment there.
  Options o = settingsOf(
      "\xEF\xBB\xBF# my defaults\r\n"
      "\n"
      "  scale = 3  \r\n"
      "fullscreen=yes\n"
      "font = /home/me/fonts/my font#1.psf\n"
      "vram=64\n"
      "\txms = 512\n"
      "capture-dir = /home/me/Pictures/voranex shots\n"
      "speed = 4000\n"
      "warn = on");
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.font, "/home/me/fonts/my font#1.psf");
  EXPECT_EQ(o.videoMemoryMiB, 64u);
  EXPECT_EQ(o.extendedMemoryMiB, 512u);
  EXPECT_TRUE(o.warn);
  EXPECT_EQ(o.captureDir, "/home/me/Pictures/voranex shots");
  EXPECT_EQ(o.linesPerSecond, 4000u);
  EXPECT_FALSE(o.script);
}

// A user who needs them sets the screen reader's mode, mouse keys and high contrast once.
TEST(Settings, TheSettingsOfAccessAreSwitches) {
  const Options all = settingsOf("speak = yes\nmouse-keys = yes\nhigh-contrast = yes\n");
  EXPECT_TRUE(all.speak);
  EXPECT_TRUE(all.speech);
  EXPECT_TRUE(all.mouseKeys);
  EXPECT_TRUE(all.highContrast);
  // speak turns on both speak and speech, speak-lines only the first, so the two flags have to be
  // checked apart.
  const Options lines = settingsOf("speak-lines = yes\n");
  EXPECT_TRUE(lines.speak);
  EXPECT_FALSE(lines.speech) << "the lines only, for a terminal's own screen reader";
  const Options none = settingsOf("speak = no\nmouse-keys = no\n");
  EXPECT_FALSE(none.speak);
  EXPECT_FALSE(none.mouseKeys);
}

TEST(Settings, TheLastLineOfANameCounts) {
  EXPECT_EQ(settingsOf("scale = 2\nscale = 4\n").scale, 4);
  EXPECT_FALSE(settingsOf("fullscreen = yes\nfullscreen = no\n").fullscreen);
  // The words for on and off count in any mix of case.
  for (const char* on : {"yes", "True", "ON", "1"}) EXPECT_TRUE(settingsOf(std::string("fullscreen=") + on).fullscreen);
  for (const char* off : {"no", "FALSE", "off", "0"}) EXPECT_FALSE(settingsOf(std::string("fullscreen=") + off).fullscreen);
}

TEST(Settings, AMalformedLineNamesTheFileAndTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"scale = 2\nscale 3\n", "voranex.conf:2: expected \"name = value\", found \"scale 3\""},
      {"# c\n\nwidth = 3\n", "voranex.conf:3: no setting is called \"width\""},
      {"--scale = 3\n", "voranex.conf:1: no setting is called \"--scale\""},
      // Options that are no defaults are no settings.
      {"trace = yes\n", "voranex.conf:1: no setting is called \"trace\""},
      {"config = other.conf\n", "voranex.conf:1: no setting is called \"config\""},
      {"headless = yes\n", "voranex.conf:1: no setting is called \"headless\""},
      {"fullscreen = maybe\n", "voranex.conf:1: fullscreen is yes or no, not \"maybe\""},
      {"font =\n", "voranex.conf:1: font needs a value"},
      // The values are checked by the command-line parser.
      {"\nscale = 17\n", "voranex.conf:2: scale needs a number from 1 to 16"},
      {"vram = lots\n", "voranex.conf:1: vram needs a number from 1 to 256"},
      {"speed = -5\n", "voranex.conf:1: speed needs a number from 0 to 1000000000000"},
  };
  for (const Case& c : cases) {
    auto options = app::applySettings(c.text, "voranex.conf", Options{});
    ASSERT_FALSE(options) << c.text;
    EXPECT_EQ(options.message(), c.error) << c.text;
  }
}

TEST(Settings, TheDefaultFileFollowsXdgConfigHome) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::optional<std::string> file;
  };
  // An empty XDG_CONFIG_HOME is treated like an unset one and falls back to HOME. With neither
  // variable there is no default file at all, which is a result and not an error.
  const Case cases[] = {
      {{{"XDG_CONFIG_HOME", "/x/config"}, {"HOME", "/home/me"}}, "/x/config/voranex/voranex.conf"},
      {{{"HOME", "/home/me"}}, "/home/me/.config/voranex/voranex.conf"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/me"}}, "/home/me/.config/voranex/voranex.conf"},
      // A relative XDG_CONFIG_HOME is not a valid one.
      {{{"XDG_CONFIG_HOME", "rel/config"}, {"HOME", "/home/me"}}, "/home/me/.config/voranex/voranex.conf"},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto file = app::defaultSettingsFile(environmentOf(c.variables));
    // The path is turned into an optional string so that "no file" can be compared with nullopt in
    // the same check.
    EXPECT_EQ(file ? std::optional<std::string>(file->string()) : std::nullopt, c.file);
  }
}

class SettingsFile : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are initialized in the order of their declaration, so dir must stay above environment,
  // which takes its path.
  app::Environment environment = environmentOf({{"XDG_CONFIG_HOME", dir.path().string()}});

  // The options, or nothing with `error` set.
  std::optional<Options> load(const std::vector<std::string>& arguments) {
    auto options = app::loadOptions(arguments, environment);
    // A success clears the message, so a check of error after a later load cannot match an older
    // failure.
    error = options ? "" : options.message();
    return options ? std::optional<Options>(*options) : std::nullopt;
  }
  std::string error;
};

TEST_F(SettingsFile, TheCommandLineWinsOverTheDefaultFile) {
  // Only scale is also given on the command line: 2 replaces the file's 3, while vram keeps the
  // file's 32.
  dir.write("voranex/voranex.conf", "scale = 3\nvram = 32\n");
  auto o = load({"--scale", "2", "run.scr"});
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scale, 2);
  EXPECT_EQ(o->videoMemoryMiB, 32u);
  EXPECT_EQ(o->script, "run.scr");
}

TEST_F(SettingsFile, ConfigNamesAnotherFileAndNoConfigReadsNone) {
  dir.write("voranex/voranex.conf", "scale = 3\n");
  dir.write("other.conf", "scale = 5\n");
  auto other = load({"--config", (dir.path() / "other.conf").string()});
  ASSERT_TRUE(other) << error;
  EXPECT_EQ(other->scale, 5);
  auto none = load({"--no-config"});
  ASSERT_TRUE(none) << error;
  // 0 is what scale holds when nothing sets it, so the 3 of the default file was not read.
  EXPECT_EQ(none->scale, 0);
  EXPECT_FALSE(load({"--no-config", "--config", "x.conf"}));
  EXPECT_EQ(error, "--config and --no-config exclude each other");
}

TEST_F(SettingsFile, AMissingDefaultFileIsNoErrorButAMissingNamedOneIs) {
  // Nothing has been written to the directory yet, so the default path leads to no file and the
  // command line alone counts.
  auto o = load({"--scale", "2"});
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scale, 2);
  std::string missing = (dir.path() / "missing.conf").string();
  EXPECT_FALSE(load({"--config", missing}));
  EXPECT_EQ(error, "cannot read the settings file " + missing + ": no such file");
  // A directory exists but cannot serve as a settings file, and it gets a reason of its own
  // instead of "no such file".
  EXPECT_FALSE(load({"--config", dir.path().string()}));
  EXPECT_EQ(error, "cannot read the settings file " + dir.path().string() + ": it is a directory");
}

TEST_F(SettingsFile, AMalformedDefaultFileStopsEverythingButHelpAndNoConfig) {
  dir.write("voranex/voranex.conf", "scale: 3\n");
  EXPECT_FALSE(load({"x.scr"}));
  EXPECT_EQ(error, (dir.path() / "voranex" / "voranex.conf").string() +
                       ":1: expected \"name = value\", found \"scale: 3\"");
  // These must work while the file is broken, or a user could not ask for help or get past the
  // file.
  EXPECT_TRUE(load({"--help"}));
  EXPECT_TRUE(load({"--version"}));
  EXPECT_TRUE(load({"--no-config", "x.scr"}));
}

// Through the program: a setting reaches the machine, and a malformed file is a usage error.
TEST(SettingsProgram, SettingsReachTheProgramAndErrorsAreUsageErrors) {
  TempDir dir;
  dir.write("hello.scr", "begin\r\nprint \"hi\"\r\nsystem\r\n");
  std::vector<std::string> environment{"XDG_CONFIG_HOME=" + (dir.path() / "config").string()};
  // The font does not exist on purpose: an error that names it proves that the setting travelled
  // from the file into the run.
  dir.write("config/voranex/voranex.conf", "font = " + (dir.path() / "no-such-font.psf").string() + "\n");
  ProcessResult fontMissing = runProgram({"--headless", "hello.scr"}, dir.path(), "", environment);
  EXPECT_EQ(fontMissing.status, 2);
  EXPECT_NE(fontMissing.err.find("no-such-font.psf"), std::string::npos) << fontMissing.err;
  // The same bad file is still in place, so a clean run shows that --no-config skipped it.
  ProcessResult ignored = runProgram({"--headless", "--no-config", "hello.scr"}, dir.path(), "", environment);
  EXPECT_EQ(ignored.status, 0) << ignored.err;
  EXPECT_EQ(ignored.out, "hi\n");

  dir.write("config/voranex/voranex.conf", "# mine\nscale = big\n");
  ProcessResult malformed = runProgram({"--headless", "hello.scr"}, dir.path(), "", environment);
  EXPECT_EQ(malformed.status, 2);
  // rfind with position 0 finds the text only at the very start, so the message must come first,
  // while more output may follow it.
  EXPECT_EQ(malformed.err.rfind("voranex: " + (dir.path() / "config/voranex/voranex.conf").string() +
                                    ":2: scale needs a number from 1 to 16\n",
                                0),
            0u)
      << malformed.err;
}

}  // namespace
}  // namespace vx::test
