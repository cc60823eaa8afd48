#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx::lsp {

// The protocol's framing over a pair of file descriptors: each message is a header block
// ("Content-Length: N", other headers passed over, an empty line) and N bytes of JSON.
class Transport {
 public:
  // The largest message taken; a longer one ends the conversation.
  static constexpr size_t kLargestMessage = size_t(64) << 20;

  Transport(int in, int out) : in_(in), out_(out) {}

  // The next message's body; nothing at the end of the input or when a frame cannot be read,
  // with `error` saying why (empty at a clean end).
  std::optional<std::string> read(std::string& error);
  // Whether more input is already there, so that work a message asks for can wait for the
  // messages behind it (a burst of changes is checked once).
  bool moreWaiting();
  // False when the peer no longer reads.
  bool write(std::string_view body);

 private:
  // Fills the buffer from the input; false at its end or on an error.
  bool fill();
  std::optional<std::string> headerLine();

  int in_;
  int out_;
  std::string buffer_;
  size_t start_ = 0;  // of what the buffer holds that is not read yet
};

}  // namespace vx::lsp
