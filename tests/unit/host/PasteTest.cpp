#include <gtest/gtest.h>

#include <string>

#include "host/Paste.h"
#include "host/Replay.h"
#include "machine/Machine.h"

namespace vx::host {
namespace {

std::string typed(PasteQueue& queue, machine::Keyboard& keyboard) {
  std::string text;
  while (queue.feed(keyboard) || keyboard.hasKey())
    while (auto key = keyboard.take()) text += char(key->ascii);
  return text;
}

TEST(Paste, TextBecomesCodePage437KeysWithLineEndsAsEnter) {
  struct Case {
    const char* text;
    const char* keys;
    size_t skipped;
  };
  const Case cases[] = {
      {"plain", "plain", 0},
      {"a\r\nb\nc\rd", "a\rb\rc\rd", 0},      // CR LF, LF and a lone CR: one Enter each
      {"\r\n\r\n", "\r\r", 0},
      {"tab\there", "tab\there", 0},
      {"h\xC3\xA9llo", "h\x82llo", 0},          // é is 82h
      {"snow\xE2\x98\x83man", "snowman", 1},    // no code page 437 form
      {"bell\x07 nul", "bell nul", 1},          // other control characters
      {"bad\xC3(", "bad(", 1},                  // a malformed sequence
      {"\xE2\x82\xAC\xE2\x82\xAC", "", 2},      // euro signs
  };
  for (const Case& c : cases) {
    machine::Machine machine;
    PasteQueue queue;
    const PasteQueue::Added added = queue.add(c.text);
    EXPECT_EQ(added.keys, std::string(c.keys).size()) << c.text;
    EXPECT_EQ(added.skipped, c.skipped) << c.text;
    EXPECT_EQ(typed(queue, machine.keyboard()), c.keys) << c.text;
  }
  machine::Machine machine;
  PasteQueue queue;
  queue.add("a\r\n\t");
  queue.feed(machine.keyboard());
  EXPECT_EQ(machine.keyboard().take()->scan, 0x1E);  // the keys come with their scan codes
  EXPECT_EQ(machine.keyboard().take()->scan, 0x1C);
  EXPECT_EQ(machine.keyboard().take()->scan, 0x0F);
}

// However long the text, the keyboard buffer never holds more than the BIOS ring's 15 of its
// keys, and every key arrives in order as a program reads them.
TEST(Paste, KeysAreFedAsTheBufferDrains) {
  machine::Machine machine;
  auto& keyboard = machine.keyboard();
  PasteQueue queue;
  std::string text;
  for (int i = 0; i < 10000; ++i) text += char('a' + i % 26);
  queue.add(text);
  std::string read;
  size_t mostWaiting = 0;
  while (!queue.empty() || keyboard.hasKey()) {
    queue.feed(keyboard);
    mostWaiting = std::max(mostWaiting, keyboard.pending());
    for (int k = 0; k < 3; ++k)  // a program that reads three keys between two feeds
      if (auto key = keyboard.take()) read += char(key->ascii);
  }
  EXPECT_EQ(read, text);
  EXPECT_EQ(mostWaiting, PasteQueue::kKeysAhead);
  keyboard.push({'x', 0});
  for (int i = 0; i < 20; ++i) keyboard.push({'y', 0});  // typed keys fill the buffer
  queue.add("z");
  EXPECT_FALSE(queue.feed(keyboard));
  EXPECT_EQ(queue.size(), 1u);

  // A text of any size is no danger: past a million waiting keys the rest is left out.
  PasteQueue huge;
  const PasteQueue::Added added = huge.add(std::string(PasteQueue::kMostWaiting + 10, 'a'));
  EXPECT_TRUE(added.cut);
  EXPECT_EQ(added.keys, PasteQueue::kMostWaiting);
  EXPECT_FALSE(huge.add("b").keys);
}

TEST(Replay, RecordStartAndStopLines) {
  auto events = parseReplay("at 5 record start\nat 9 record stop  # done\n");
  ASSERT_TRUE(events) << events.message();
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0].kind, ReplayEvent::Kind::Record);
  EXPECT_TRUE((*events)[0].start);
  EXPECT_EQ((*events)[1].pass, 9u);
  EXPECT_FALSE((*events)[1].start);
  for (const char* bad : {"at 5 record", "at 5 record pause", "at 5 record start now"}) {
    auto parsed = parseReplay(bad);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_EQ(parsed.message(), "line 1: expected \"record start\" or \"record stop\"") << bad;
  }
}

}  // namespace
}  // namespace vx::host
