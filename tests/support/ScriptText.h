#pragma once
#include <cctype>
#include <string>

namespace vx::test {

// A script file's text from its lines joined by \n: each line ended by CR LF, as DOS wrote them.
inline std::string scriptText(const char* lines) {
  std::string text;
  for (const char* c = lines; *c; ++c)
    text += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
  return text + "\r\n";
}

// A description as the name of a test: every character but letters and digits becomes "_".
inline std::string testNameOf(std::string description) {
  for (char& c : description)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return description;
}

}  // namespace vx::test
