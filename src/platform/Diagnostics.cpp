#include "platform/Diagnostics.h"

namespace vx::platform {

namespace {

std::string characterText(char c) {
  if (c == '\t') return "<tab>";
  return std::string(1, c);
}

}  // namespace

std::string quoted(std::string_view token) {
  std::string text = "'";
  for (char c : token) text += characterText(c);
  return text + "'";
}

void Diagnostics::report(std::initializer_list<std::string_view> pieces) {
  std::string message;
  for (std::string_view piece : pieces) message += piece;
  finding(message);
}

void Diagnostics::readBeyondLine(std::string_view statement, int position, int count) {
  report({"missing operand: ", quoted(statement), " reads token ", std::to_string(position), ", but the line has ",
          std::to_string(count), count == 1 ? " token" : " tokens", " (what an earlier line left there is used)"});
}

void Diagnostics::unknownStatement(std::string_view token) {
  if (!token.empty() && token[0] == '\t') {
    report({"unknown statement ", quoted(token), ": a line indented with a tab is not recognised"});
    return;
  }
  report({"unknown statement ", quoted(token)});
}

void Diagnostics::unknownWord(std::string_view statement, int position, std::string_view word,
                              std::string_view expected) {
  report({"'", statement, "' does not know ", quoted(word), " as token ", std::to_string(position), ": it takes ",
          expected});
}

void Diagnostics::swallowedAfterComma(char swallowed) {
  report({"the comma swallows the ", quoted(std::string_view(&swallowed, 1)),
          " after it: write a blank after a comma"});
}

void Diagnostics::swallowedAfterQuote(char swallowed) {
  report({"the ", quoted(std::string_view(&swallowed, 1)),
          " right after a closing quotation mark is swallowed: write a blank before it"});
}

void Diagnostics::unclosedQuote() {
  report({"a quotation mark without a closing one: the token is empty"});
}

void Diagnostics::parenthesisDoesNotGroup() {
  report({"parentheses do not group: the expression is worked out from left to right"});
}

void Diagnostics::nothingOpen(std::string_view closing, std::string_view opening) {
  report({"'", closing, "' with no '", opening, "' open"});
}

void Diagnostics::blockNeverClosed(std::string_view terminator) {
  report({"no '", terminator, "' closes this block: the skip reached the end of the script, and the script goes on "
          "with the next line"});
}

}  // namespace vx::platform
