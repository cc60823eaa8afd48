/*
 * Puts the findings about a script into words. Each method builds its sentence from pieces and
 * hands them to report(), which joins them and passes the result to the virtual finding(), where
 * the receiver adds the place and decides what to do with it. Nothing is stored here, so the
 * methods can be called in any order.
 */
#include "platform/Diagnostics.h"

namespace vx::platform {

namespace {

// A tab is spelled out because it would look like blanks in a message.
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

// The pieces are only views, often of temporaries such as the result of std::to_string. Those live
// until the caller's full expression ends, so they are copied into one string here and no view is
// kept.
void Diagnostics::report(std::initializer_list<std::string_view> pieces) {
  std::string message;
  for (std::string_view piece : pieces) message += piece;
  finding(message);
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

void Diagnostics::unknownStatement(std::string_view token) {
  // The tab is part of the token, so an otherwise known word fails to match; this gets its own
  // wording and returns, so that one line makes one finding.
  if (!token.empty() && token[0] == '\t') {
    report({"unknown statement ", quoted(token), ": a line indented with a tab is not recognised"});
    return;
  }
  report({"unknown statement ", quoted(token)});
}

void Diagnostics::unknownWord(std::string_view statement, int position, std::string_view word,
                              std::string_view expected) {
  // The expected words go in as given, so the caller passes a finished phrase such as "window,
  // button, active or background".
  report({"'", statement, "' does not know ", quoted(word), " as token ", std::to_string(position),
          ": it takes ", expected});
}

void Diagnostics::swallowedAfterComma(char swallowed) {
  // The view covers the parameter itself, which outlives the call to report(). Going through
  // quoted() shows a swallowed tab as <tab>.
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
  // By this rule 2 * (3 + 4) comes to 10 and not 14, because 2 * 3 is worked out first.
  report({"parentheses do not group: the expression is worked out from left to right"});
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
          " does nothing: a name needs its type character (%, # or $)"});
}

void Diagnostics::ifComparesNothing(int position, std::string_view token) {
  // Position 3 is the operator's place; any other position is reported as an operand without a
  // type character.
  report({"'if' compares nothing, so the block always runs: token ", std::to_string(position), " ",
          quoted(token), position == 3 ? " is no comparison operator" : " has no type character"});
}

void Diagnostics::stepNotRead(int count) {
  report(
      {"the step is not read: a 'for' line has its step only when it has exactly 8 tokens, this "
       "one has ",
       std::to_string(count)});
}

void Diagnostics::counterNotInteger(std::string_view counter) {
  report({"the counter ", quoted(counter),
          " is an integer variable whatever its name: give it the type character %"});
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
  // The seed is read from token 3 on, so a number in token 2 is missed. For the word 7 the advice
  // reads 'randomize seed 7', which moves it to token 3.
  report({"'randomize' seeds with token 3 on, so this line seeds with 0: write 'randomize seed ",
          word, "' or 'randomize timer'"});
}

void Diagnostics::segmentWithoutEquals(std::string_view word) {
  // The word is repeated in the corrected form, as in 'def seg = 100'. If it is the equals sign
  // itself, N stands in for the absent number, since 'def seg = =' would be no help.
  report(
      {"'def seg' takes the segment from token 4 on, so this line chooses segment 0: write 'def "
       "seg = ",
       word == "=" ? "N" : word, "'"});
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
  report({"the string ", quoted(token), " stands where a number is read: it reads as 0"});
}

void Diagnostics::numberWhereString(std::string_view token) {
  report({"the number ", quoted(token),
          " stands where a string is read: it adds nothing (str$ makes a string of "
          "a number)"});
}

void Diagnostics::doubleWhereInteger(std::string_view token) {
  report({"the double ", quoted(token), " stands where an integer is read: it reads as 0"});
}

void Diagnostics::wordReadsZero(std::string_view token) {
  report({quoted(token), " is no number, integer name or function: it reads as 0"});
}

void Diagnostics::modDivides() {
  // For 9 mod 4 that means 2, from 2.25, where a remainder would be 1.
  report({"'mod' divides as '/' does (the rounded quotient), it gives no remainder"});
}

void Diagnostics::doubleLiteralRounded(std::string_view token) {
  report(
      {quoted(token), " is read as an integer and rounded: a double literal begins with a digit"});
}

}  // namespace vx::platform
