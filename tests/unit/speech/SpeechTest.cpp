// Speech through speech-dispatcher, found when the program runs: its library when it loads
// and reaches a server, else its command; stand-ins of both show what each is told.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/speech/Speech.h"
#include "support/TempDir.h"

namespace vx::host {
namespace {

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct SpeechTest : ::testing::Test {
  test::TempDir dir;
  std::filesystem::path log = dir.path() / "said.txt";
  SpeechPlaces places{VORANEX_FAKE_SPEECH_LIBRARY, (dir.path() / "fake-spd-say").string()};

  void SetUp() override {
    setenv("FAKE_SPEECH_LOG", log.c_str(), 1);
    unsetenv("FAKE_SPEECH_NO_SERVER");
    // The command's stand-in writes its arguments after "--" as the library's does.
    dir.write("fake-spd-say", "#!/bin/sh\n[ \"$1\" = -- ] && shift\nprintf 'command %s\\n' \"$*\" >>\"$FAKE_SPEECH_LOG\"\n");
    chmod(places.command.c_str(), 0755);
  }
};

TEST_F(SpeechTest, TheLibrarySpeaksEveryTextInOrderBeforeItGoes) {
  {
    auto speech = Speech::find(places);
    ASSERT_NE(speech, nullptr);
    EXPECT_STREQ(speech->way(), "library");
    speech->say("window opened: canvas");
    speech->say("-- button pressed: quit");
  }
  EXPECT_EQ(slurp(log), "2 window opened: canvas\n2 -- button pressed: quit\n");
}

TEST_F(SpeechTest, WithoutAServerTheCommandSpeaks) {
  setenv("FAKE_SPEECH_NO_SERVER", "1", 1);
  {
    auto speech = Speech::find(places);
    ASSERT_NE(speech, nullptr);
    speech->say("-x is no option");
  }
  EXPECT_EQ(slurp(log), "command -x is no option\n");
}

TEST_F(SpeechTest, NothingSpeaksWithoutEither) {
  EXPECT_EQ(Speech::find({"libnothing-here.so.9", "no-such-command-here"}), nullptr);
  auto command = Speech::find({"libnothing-here.so.9", places.command});
  ASSERT_NE(command, nullptr);
  EXPECT_STREQ(command->way(), "command");
}

}  // namespace
}  // namespace vx::host
