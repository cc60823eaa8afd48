#include "platform/Diagnostics.h"

namespace vx::platform {

namespace {

// A tab is spelled out because it would look like blanks in a message.
std::string characterText(char c) {
  if (c == '\t') return "<tab>";
  return std::string(1, c);
}

std::string meaning(std::optional<std::string_view> meant) {
  return meant ? " (did you mean " + quoted(*meant) + "?)" : std::string();
}

constexpr std::string_view kNoArraysInstead =
    ". Write instead: a variable for each element (a1%, a2%, ...), or the values in memory with "
    "poke and peek";

}  // namespace

std::string quoted(std::string_view token) {
  std::string text = "'";
  for (char c : token) text += characterText(c);
  return text + "'";
}

void Diagnostics::report(std::initializer_list<std::string_view> pieces, Subject subject) {
  std::string message;
  for (std::string_view piece : pieces) message += piece;
  finding(message, subject);
}

void Diagnostics::readBeyondLine(std::string_view statement, int position, int count) {
  // A statement ending in a type character is taken for the target of an assignment: "a%" reading
  // token 5 of 4 gives "missing operand: the assignment to 'a%' reads token 5, but the line has 4
  // tokens". The empty test must come first, as back() needs a character.
  const bool assignment = !statement.empty() &&
                          std::string_view("%#$").find(statement.back()) != std::string_view::npos;
  report({"missing operand: ", assignment ? "the assignment to " : "", quoted(statement),
          " reads token ", std::to_string(position), ", but the line has ", std::to_string(count),
          count == 1 ? " token" : " tokens", " (what an earlier line left there is used)"});
}

void Diagnostics::unknownStatement(std::string_view token, std::optional<std::string_view> meant) {
  if (!token.empty() && token[0] == '\t') {
    report({"unknown statement ", quoted(token), ": a line indented with a tab is not recognised"}, token);
    return;
  }
  report({"unknown statement ", quoted(token), meaning(meant)}, {token, meant.value_or("")});
}

void Diagnostics::unknownWord(std::string_view statement, int position, std::string_view word,
                              std::string_view expected, std::optional<std::string_view> meant) {
  report({"'", statement, "' does not know ", quoted(word), " as token ", std::to_string(position),
          ": it takes ", expected, meaning(meant)},
         {word, meant.value_or("")});
}

void Diagnostics::swallowedAfterComma(std::string_view swallowed) {
  report({"the comma swallows the ", quoted(swallowed), " after it: write a blank after a comma"}, swallowed);
}

void Diagnostics::swallowedAfterQuote(std::string_view swallowed) {
  report({"the ", quoted(swallowed), " right after a closing quotation mark is swallowed: write a blank before it"},
         swallowed);
}

void Diagnostics::unclosedQuote(std::string_view quotationMark) {
  report({"a quotation mark without a closing one: the token is empty"}, quotationMark);
}

void Diagnostics::parenthesisDoesNotGroup(std::string_view parenthesis) {
  report({"parentheses do not group: the expression is worked out from left to right"}, parenthesis);
}

void Diagnostics::nothingOpen(std::string_view closing, std::string_view opening) {
  report({"'", closing, "' with no '", opening, "' open"});
}

void Diagnostics::blockNeverClosed(std::string_view terminator) {
  // The terminator is the word the skip was looking for; it is named because the finding can come
  // far from the line that opened the block.
  report({"no '", terminator,
          "' closes this block: the skip reached the end of the script, and the script goes on "
          "with the next line"});
}

void Diagnostics::exitWithNoLoop(std::string_view what) {
  // The word is set inside the quotation, so "for" gives 'exit for'.
  report({"'exit ", what, "' with no loop open"});
}

void Diagnostics::assignmentWithoutType(std::string_view target) {
  report({"the assignment to ", quoted(target),
          " does nothing: a name needs its type character (%, # or $)"},
         target);
}

void Diagnostics::ifComparesNothing(int position, std::string_view token) {
  report({"'if' compares nothing, so the block always runs: token ", std::to_string(position), " ",
          quoted(token), position == 3 ? " is no comparison operator" : " has no type character"},
         token);
}

void Diagnostics::stepNotRead(int count) {
  report(
      {"the step is not read: a 'for' line has its step only when it has exactly 8 tokens, this "
       "one has ",
       std::to_string(count)});
}

void Diagnostics::counterNotInteger(std::string_view counter) {
  report({"the counter ", quoted(counter),
          " is an integer variable whatever its name: give it the type character %"},
         counter);
}

void Diagnostics::loopWhile() {
  report(
      {"'loop while' ends the loop when its condition holds (the word is not read): write 'loop "
       "until' with "
       "the condition that ends it"});
}

void Diagnostics::loopWithoutComparison() {
  report(
      {"the 'loop' condition has no comparison operator: the loop goes by the comparison position "
       "of an "
       "earlier line"});
}

void Diagnostics::randomizeSeedsZero(std::string_view word) {
  report({"'randomize' seeds with token 3 on, so this line seeds with 0: write 'randomize seed ",
          word, "' or 'randomize timer'"},
         word);
}

void Diagnostics::segmentWithoutEquals(std::string_view word) {
  report(
      {"'def seg' takes the segment from token 4 on, so this line chooses segment 0: write 'def "
       "seg = ",
       word == "=" ? "N" : word, "'"},
      word);
}

void Diagnostics::endWithMoreWords() {
  report(
      {"'end' with more on its line does not end the script (a comment counts): put 'end' alone on "
       "its line"});
}

void Diagnostics::noBeginLine() {
  report({"no 'begin' line: every line is a declaration, and nothing runs"});
}

void Diagnostics::waitWithoutMask() {
  report({"'wait' takes a port and one or two masks (3 or 4 tokens): this line does nothing"});
}

void Diagnostics::stringWhereNumber(std::string_view token) {
  report({"the string ", quoted(token), " stands where a number is read: it reads as 0"}, token);
}

void Diagnostics::numberWhereString(std::string_view token) {
  report({"the number ", quoted(token),
          " stands where a string is read: it adds nothing (str$ makes a string of "
          "a number)"},
         token);
}

void Diagnostics::doubleWhereInteger(std::string_view token) {
  report({"the double ", quoted(token), " stands where an integer is read: it reads as 0"}, token);
}

void Diagnostics::wordReadsZero(std::string_view token, std::optional<std::string_view> meant) {
  report({quoted(token), " is no number, integer name or function: it reads as 0", meaning(meant)},
         {token, meant.value_or("")});
}

void Diagnostics::modDivides(std::string_view token) {
  report({"'mod' divides as '/' does (the rounded quotient), it gives no remainder. Write instead: "
          "q% = a% / b%, p% = q% * b% (less b% when that is above a%), r% = a% - p%"},
         token);
}

void Diagnostics::doubleLiteralRounded(std::string_view token) {
  report(
      {quoted(token), " is read as an integer and rounded: a double literal begins with a digit"}, token);
}

void Diagnostics::colonSeparates(std::string_view colon) {
  report({"':' does not separate statements: it and what follows are more tokens of this one. "
          "Write instead: each statement on a line of its own"},
         colon);
}

void Diagnostics::longName(std::string_view name, size_t longest, bool declared, std::string_view token) {
  report({declared ? "'dim' declares " : "the name ", quoted(name), declared ? ", a name longer than " : " is longer than ",
          std::to_string(longest),
          " characters (its type character included): it is kept whole here, so what is stored under it is "
          "found again; a script that expects such a name to hold nothing (0, or the empty string), as it "
          "did where only ",
          std::to_string(longest), " characters were kept, behaves differently"},
         {token.empty() ? name : token, {}});
}

void Diagnostics::notAFunction(std::string_view name, std::string_view meant) {
  report({quoted(name), " is no function but a variable, and the '(' after it does nothing", meaning(meant)},
         {name, meant});
}

void Diagnostics::noArrays(std::string_view name, std::string_view parenthesis) {
  if (parenthesis.empty())
    report({"there are no arrays: ", quoted(name), " is one name, its parentheses and all", kNoArraysInstead},
           name);
  else
    report({"there are no arrays: ", quoted(name), " is one variable, and the '(' after it picks no element",
            kNoArraysInstead},
           name);
}

}  // namespace vx::platform
