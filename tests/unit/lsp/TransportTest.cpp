// The protocol's framing: messages read from a pipe as a client writes them, and the ways a
// frame can be wrong, each of which ends the conversation with its reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "lsp/Transport.h"

namespace vx::test {
namespace {

// The messages read from `input` until the end or an error, and the error.
struct Read {
  std::vector<std::string> messages;
  std::string error;
};

// A writer that stops when the reader gave up: the pipe's end closed.
Read readAll(const std::string& input) {
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    for (size_t k = 0; k < input.size();) {
      const ssize_t n = ::write(fds[1], input.data() + k, std::min<size_t>(7, input.size() - k));
      if (n <= 0) break;
      k += size_t(n);
    }
    ::close(fds[1]);
  });
  lsp::Transport transport(fds[0], -1);
  Read read;
  while (auto m = transport.read(read.error)) read.messages.push_back(*m);
  ::close(fds[0]);
  writer.join();
  return read;
}

TEST(Transport, ReadsMessagesWrittenInPieces) {
  const Read r = readAll(
      "Content-Length: 2\r\n\r\n{}"
      "content-length:7\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n[1,2,3]"
      "\r\nContent-Length: 0\n\n");
  EXPECT_EQ(r.messages, (std::vector<std::string>{"{}", "[1,2,3]", ""}));
  EXPECT_EQ(r.error, "");
}

TEST(Transport, AFrameThatCannotBeReadEndsWithItsReason) {
  const struct {
    const char* input;
    const char* error;
  } kCases[] = {
      {"Content-Length 2\r\n\r\n{}", "a header line without a colon: Content-Length 2"},
      {"Content-Length: two\r\n\r\n{}", "a Content-Length that is no number: two"},
      {"Content-Length: 99999999999\r\n\r\n", "a message of 99999999999 bytes, more than the 64 MiB taken"},
      {"Content-Length: 5\r\n\r\n{}", "the input ended inside a message"},
      {"Content-Length: 5\r\n", "the input ended inside a message's header"},
      {"Content-Length: 2\r\n\r\n{}Content-Le", "the input ended inside a message's header"},
  };
  for (const auto& c : kCases) EXPECT_EQ(readAll(c.input).error, c.error) << c.input;
}

TEST(Transport, AnEndlessHeaderLineIsNoMessage) {
  EXPECT_NE(readAll(std::string(100000, 'x')).error, "");
}

TEST(Transport, WritesTheLengthInBytes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  lsp::Transport transport(-1, fds[1]);
  ASSERT_TRUE(transport.write("{\"a\":\"\xc3\xa9\"}"));
  ::close(fds[1]);
  char buffer[100];
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  EXPECT_EQ(std::string(buffer, size_t(n)), "Content-Length: 10\r\n\r\n{\"a\":\"\xc3\xa9\"}");
}

TEST(Transport, AReaderGoneIsAFailedWrite) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  std::signal(SIGPIPE, SIG_IGN);  // as the program does in --lsp
  lsp::Transport transport(-1, fds[1]);
  EXPECT_FALSE(transport.write("{}"));
  ::close(fds[1]);
}

}  // namespace
}  // namespace vx::test
