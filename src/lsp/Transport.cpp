/*
 * Reads and writes messages framed by a Content-Length header over two file descriptors. Input
 * gathers in buffer_, where start_ marks the first byte not yet consumed. read takes header lines
 * until an empty one follows a length, then fills the buffer until the body is complete, and
 * leaves what lies beyond it for the next call. moreWaiting looks at that remainder before it asks
 * the descriptor. write keeps no state and returns once the whole frame is out or a write fails.
 */
#include "lsp/Transport.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace vx::lsp {

namespace {

constexpr size_t kLongestHeader = 4096;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool Transport::fill() {
  // Consumed bytes are dropped here, so the buffer does not grow with the conversation; an offset
  // into buffer_ taken before this call no longer holds after it.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(in_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, size_t(n));
      return true;
    }
    // A signal only interrupts the read, so it is tried again; 0 is the end of the input.
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// A header line without its line break; nothing at the end of the input.
std::optional<std::string> Transport::headerLine() {
  for (;;) {
    // The search starts again from start_ on each round, because fill moves it.
    const size_t end = buffer_.find('\n', start_);
    if (end != std::string::npos) {
      std::string line = buffer_.substr(start_, end - start_);
      start_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    // Limits what is gathered while no line break comes; the unread bytes stay in the buffer,
    // which lets read report an error instead of a clean end.
    if (buffer_.size() - start_ > kLongestHeader || !fill()) return std::nullopt;
  }
}

std::optional<std::string> Transport::read(std::string& error) {
  error.clear();
  std::optional<size_t> length;
  bool inHeader = false;
  for (;;) {
    std::optional<std::string> line = headerLine();
    if (!line) {
      if (inHeader || buffer_.size() > start_) error = "the input ended inside a message's header";
      return std::nullopt;
    }
    if (line->empty()) {
      if (length) break;
      continue;  // blank lines between messages
    }
    const size_t colon = line->find(':');
    if (colon == std::string::npos) {
      error = "a header line without a colon: " + line->substr(0, 80);
      return std::nullopt;
    }
    inHeader = true;
    if (!equalsIgnoringCase(trimmed(std::string_view(*line).substr(0, colon)), "content-length")) continue;
    const std::string_view value = trimmed(std::string_view(*line).substr(colon + 1));
    size_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be digits: "12x" stops at the x, "-1" does not parse as unsigned, and a
    // number too large for size_t sets ec.
    if (ec != std::errc() || end != value.data() + value.size()) {
      error = "a Content-Length that is no number: " + std::string(value.substr(0, 80));
      return std::nullopt;
    }
    // Checked before any of the body is awaited, so the announced length cannot make the buffer
    // grow beyond the limit.
    if (n > kLargestMessage) {
      error = "a message of " + std::to_string(n) + " bytes, more than the " +
              std::to_string(kLargestMessage >> 20) + " MiB taken";
      return std::nullopt;
    }
    // If the header repeats the field, the last value counts.
    length = n;
  }
  while (buffer_.size() - start_ < *length) {
    if (!fill()) {
      error = "the input ended inside a message";
      return std::nullopt;
    }
  }
  std::string body = buffer_.substr(start_, *length);
  start_ += *length;
  return body;
}

bool Transport::moreWaiting() {
  if (buffer_.size() > start_) return true;
  pollfd p{in_, POLLIN, 0};
  // A timeout of 0 makes poll return at once.
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

bool Transport::write(std::string_view body) {
  const std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  size_t done = 0;
  while (done < message.size()) {
    // A write may take only part of the message; done marks where the next one goes on.
    const ssize_t n = ::write(out_, message.data() + done, message.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace vx::lsp
