// The page's switches for access, through a run in slices as the page makes it: what the
// screen reader's switch says and describes, a press from the page's tree of buttons and the
// mouse keys, each reaching the script as a click does.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/web/WebHost.h"
#include "host/web/WebSession.h"
#include "support/TempDir.h"

namespace vx::host {
namespace {

// A window with two buttons; "ok" counts its clicks (event 4) on the text of the window,
// "quit" ends the run.
constexpr const char* kScript =
    "dim e as integer\ndim n as integer\nbegin\nprint \"starting\"\ninit gui 320 200 32\n"
    "set window w% = 10 10 200 150 \"buttons\"\nset button ok% = 10 30 60 20 3 w% \"ok\"\n"
    "set button q% = 100 30 60 20 5 w% \"quit\"\ndo\ne% = event\nif e% = 4\nid% = eventid\nreset event\n"
    "if id% = ok%\nn% = n% + 1\nend if\nif id% = q%\nexit gui\nprint \"clicked\" + str$(n%)\nsystem\nend if\n"
    "end if\nloop\n";

struct WebAccessRun : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<WebSession> session;

  void SetUp() override {
    dir.write("buttons.scr", kScript);
    session = std::make_unique<WebSession>(dir.path(), "buttons.scr");
  }
  WebHost& host() { return session->host(); }
  // Slices until the run waits for input (or ends); a wait of a step (the page flip's
  // retrace) is slept through.
  void settle() {
    for (int i = 0; i < 10000; ++i) {
      const core::Slice slice = session->slice(0.001);
      if (slice.end == core::Slice::End::Waiting)
        std::this_thread::sleep_for(std::chrono::duration<double>(slice.waitSeconds));
      else if (slice.end != core::Slice::End::Limit && host().inputWaiting() == 0)
        return;
    }
    ADD_FAILURE() << "the run did not settle";
  }
  void key(const std::string& name) {
    WebKeyEvent event;
    event.key = name;
    host().key(event);
    event.down = false;
    host().key(event);
  }
};

TEST_F(WebAccessRun, TheScreenReaderHearsTheDesktopAndReadsItsDescription) {
  host().access().set({true, false, false});
  ASSERT_TRUE(session->start());
  settle();
  // The desktop is looked at before each pass, the text screen after the slice.
  EXPECT_EQ(host().access().takeSaid(session->machine()),
            "desktop opened\nwindow opened: buttons\nbutton added: ok, in buttons\n"
            "button added: quit, in buttons\nstarting\n");
  const auto described = host().access().takeDescription(session->machine());
  ASSERT_TRUE(described);
  EXPECT_NE(described->find("{\"number\":1,\"title\":\"buttons\",\"active\":true,\"buttons\":[{\"id\":1,"
                            "\"label\":\"ok\",\"pressed\":false,\"reachable\":true},{\"id\":2,\"label\":\"quit\""),
            std::string::npos)
      << *described;
  EXPECT_NE(described->find("\"text\":[\"starting\",\"\""), std::string::npos) << *described;
  EXPECT_FALSE(host().access().takeDescription(session->machine())) << "nothing changed";

  // A press from the page's tree: the pointer onto the button, down and up, one step each.
  ASSERT_TRUE(host().press(1, 0));
  settle();
  EXPECT_EQ(host().access().takeSaid(session->machine()), "pointer on button: ok, in buttons\nbutton pressed: ok\n");
  ASSERT_TRUE(host().press(2, 0));
  settle();
  EXPECT_EQ(session->slice(0.01).end, core::Slice::End::Finished);
  EXPECT_EQ(session->finish(), 0);
  EXPECT_EQ(host().access().takeSaid(session->machine()).substr(0, 56),
            "pointer on button: quit, in buttons\nbutton pressed: quit");
  EXPECT_FALSE(host().press(1, 0)) << "no desktop any more";
}

TEST_F(WebAccessRun, MouseKeysClickAsAHandDoesAndLeaveOtherKeysToTheScript) {
  host().access().set({false, true, false});
  ASSERT_TRUE(session->start());
  settle();
  key("Tab");  // the title bar of the window
  key("Tab");  // "ok"
  key("Enter");
  settle();
  key(" ");
  settle();
  EXPECT_EQ(session->machine().keyboard().hasKey(), false) << "the keys mouse keys took are no keys of the script";
  key("x");
  EXPECT_TRUE(session->machine().keyboard().hasKey());
  key("Tab");  // "quit"
  key("Enter");
  settle();
  for (int i = 0; i < 100 && session->slice(0.01).end != core::Slice::End::Finished; ++i) {
  }
  EXPECT_EQ(session->finish(), 0);
  EXPECT_EQ(session->machine().textScreen().rowText(0).substr(0, 10), "clicked 2 ");
}

TEST_F(WebAccessRun, HighContrastChangesTheFramesOnlyAndNothingCostsWithTheSwitchesOff) {
  ASSERT_TRUE(session->start());
  settle();
  const WebFrame plain = *host().takeFrame(0, true);
  host().access().set({false, false, true});
  const WebFrame contrasted = *host().takeFrame(0, true);
  EXPECT_NE(plain.rgba, contrasted.rgba);
  EXPECT_EQ(host().access().takeSaid(session->machine()), "");
  EXPECT_FALSE(host().access().takeDescription(session->machine()));
  EXPECT_EQ(host().beforePass(1000000).nextCall, std::numeric_limits<uint64_t>::max())
      << "without the screen reader's switch the passes are not looked at";
}

}  // namespace
}  // namespace vx::host
