#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "core/Program.h"
#include "core/RunHooks.h"
#include "platform/Errors.h"
#include "support/ScriptFixture.h"

namespace vx::test {
namespace {

// A front end that does at pass 3 what the case asks for.
struct HooksAtPassThree : core::RunHooks {
  std::function<core::PassPlan()> atThree;
  core::PassPlan beforePass(uint64_t pass) override { return pass == 3 ? atThree() : core::PassPlan{false, pass + 1}; }
};

std::string screenRow(ScriptFixture& f, int row) {
  std::string text = f.machine.textScreen().rowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ProgramRun, EveryWayOutDeletesTheCopiesAndGivesItsStatus) {
  struct Case {
    const char* what;
    std::function<core::PassPlan()> atThree;
    int status;
    const char* screen;  // the first row of the text screen afterwards
  };
  const Case cases[] = {
      {"a stop", [] { return core::PassPlan{true, 0}; }, 4, ""},
      {"memory exhausted", []() -> core::PassPlan { throw std::bad_alloc(); }, 3, "Out of memory"},
      {"any other exception", []() -> core::PassPlan { throw std::runtime_error("unexpected"); }, 3,
       "Out of memory"},
      {"a fatal error", []() -> core::PassPlan { throw platform::RuntimeError(platform::kOverflow); }, 3,
       "Overflow"},
  };
  for (const Case& c : cases) {
    ScriptFixture f;
    f.script("t.scr", "begin\r\ndo\r\nloop\r\n");
    HooksAtPassThree hooks;
    hooks.atThree = c.atThree;
    core::Program program(f.platform, f.in(), hooks);
    testing::internal::CaptureStderr();
    EXPECT_EQ(program.run({std::string("t.scr"), 0}), c.status) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screenRow(f, 0), c.screen) << c.what;
    if (c.status == 3) {
      EXPECT_NE(err.find(std::string("voranex: ") + c.screen), std::string::npos) << err;
    }
    EXPECT_FALSE(f.dir.exists("temp/Temp1.tmp")) << c.what;
  }
}

TEST(ProgramRun, DisplayFailureShowsItsMessageAloneWaitsForAKeyAndNamesTheLineOnStandardError) {
  ScriptFixture f;
  f.script("t.scr", "begin\r\nprint 1\r\ninit gui 640 480 8\r\nprint 2\r\n");
  machine::InterruptService* none = nullptr;
  f.machine.setInterruptService(0x10, none);  // no video BIOS, so no VESA either
  f.machine.keyboard().push({' ', 0x39});
  core::RunHooks hooks;
  core::Program program(f.platform, f.in(), hooks);
  testing::internal::CaptureStderr();
  EXPECT_EQ(program.run({std::string("t.scr"), 0}), 3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(screenRow(f, 0), "VESA not supported");  // the screen was cleared by the return to text mode
  EXPECT_FALSE(f.machine.keyboard().hasKey());
  EXPECT_NE(err.find("voranex: VESA not supported in T.SCR line 3"), std::string::npos) << err;
  EXPECT_FALSE(f.dir.exists("temp/Temp1.tmp"));
}

}  // namespace
}  // namespace vx::test
