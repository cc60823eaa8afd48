/*
 * Checks how if, select, do and for blocks nest, one body line at a time, and reports problems to
 * the caller's Diagnostics. The open blocks sit on the stack open_, innermost last, so lines must
 * arrive in source order. Each line is first compared with the blocks open before it, and only
 * then pushes or pops blocks. After a mismatch the stack is unwound to the block the line belongs
 * to, so one mistake does not spoil the lines after it.
 */
#include "core/CheckBlocks.h"

#include <array>
#include <string>

namespace vx::core::check {

namespace {

using Kind = BlockCheck::Kind;
// A kind left out here would be neither tracked nor checked for prefixes, since both loops run
// over this list.
constexpr std::array<Kind, 4> kKinds = {Kind::If, Kind::Select, Kind::Do, Kind::For};

// Plain character comparison with no word boundary: "format" begins with "for". A text shorter
// than the prefix does not match.
bool beginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Whether the line's statement opens or closes a block of `kind`.
bool statementOpens(Kind kind, const BodyLine& line) {
  switch (kind) {
    case Kind::If:
      return line.keyword == keywordNamed("if");
    case Kind::Select:
      return line.keyword == keywordNamed("select");
    case Kind::Do:
      return line.keyword == keywordNamed("do");
    case Kind::For:
      return line.keyword == keywordNamed("for");
  }
  return false;
}

bool statementCloses(Kind kind, const BodyLine& line) {
  switch (kind) {
    case Kind::If:
      // "end" serves two kinds, so the second word decides; the count is tested before token(2) is
      // read.
      return line.keyword == keywordNamed("end") && line.count() >= 2 && line.token(2) == "if";
    case Kind::Select:
      return line.keyword == keywordNamed("end") && line.count() >= 2 && line.token(2) == "select";
    case Kind::Do:
      return line.keyword == keywordNamed("loop");
    case Kind::For:
      return line.keyword == keywordNamed("next");
  }
  return false;
}

std::string numbered(std::string_view what, int line) {
  return "the '" + std::string(what) + "' of line " + std::to_string(line);
}

}  // namespace

std::string_view BlockCheck::openingText(Kind kind) {
  switch (kind) {
    case Kind::If:
      return "if";
    case Kind::Select:
      return "select";
    case Kind::Do:
      return "do";
    case Kind::For:
      return "for";
  }
  return {};
}

std::string_view BlockCheck::closingText(Kind kind) {
  switch (kind) {
    case Kind::If:
      return "end if";
    case Kind::Select:
      return "end select";
    case Kind::Do:
      return "loop";
    case Kind::For:
      return "next";
  }
  return {};
}

// Searches the whole stack, not just its top. A true result is what lets the popping loops stop
// before the stack runs empty.
bool BlockCheck::isOpen(Kind kind) const {
  for (const Open& open : open_)
    if (open.kind == kind) return true;
  return false;
}

void BlockCheck::line(const BodyLine& line, platform::Diagnostics& out) {
  prefixTraps(line, out);
  for (Kind kind : kKinds) {
    if (statementOpens(kind, line)) open_.push_back({kind, line.number});
    if (statementCloses(kind, line)) close(kind, out);
  }
  if (line.keyword == keywordNamed("case")) {
    if (!isOpen(Kind::Select))
      out.nothingOpen("case", "select");
    else if (open_.back().kind != Kind::Select) {
      out.report({"'case' while ", numbered(openingText(open_.back().kind), open_.back().line),
                  " is open"});
      while (open_.back().kind != Kind::Select) open_.pop_back();
    }
  }
  if (line.keyword == keywordNamed("exit") && line.token(2) == "for") exitLoop(Kind::For, out);
  if (line.keyword == keywordNamed("exit") && line.token(2) == "do") exitLoop(Kind::Do, out);
}

void BlockCheck::close(Kind kind, platform::Diagnostics& out) {
  if (!isOpen(kind)) {
    out.nothingOpen(closingText(kind), openingText(kind));
    return;
  }
  if (open_.back().kind != kind) {
    const Open& inner = open_.back();
    size_t k = open_.size();
    while (open_[k - 1].kind != kind) --k;
    out.report({"'", closingText(kind), "' closes ", numbered(openingText(kind), open_[k - 1].line),
                " while ", numbered(openingText(inner.kind), inner.line), " is still open"});
  }
  while (open_.back().kind != kind) open_.pop_back();
  open_.pop_back();
}

// "exit" closes the innermost loop level, whatever its kind, and skips to the closing line of
// its own kind.
void BlockCheck::exitLoop(Kind kind, platform::Diagnostics& out) {
  // Only the innermost do or for is judged, passing over if and select. Nothing is popped, as the
  // lines after the exit still belong to the block.
  for (size_t k = open_.size(); k > 0; --k) {
    const Open& open = open_[k - 1];
    if (open.kind != Kind::Do && open.kind != Kind::For) continue;
    if (open.kind != kind)
      out.report({"'exit ", openingText(kind), "' inside ",
                  numbered(openingText(open.kind), open.line),
                  ": it closes that loop's level and skips to the next '", closingText(kind), "'"});
    return;
  }
  out.exitWithNoLoop(openingText(kind));
}

// A skip finds the end of a block by how lines begin: a line that begins like an opening or
// closing line of an open block is counted as one, and a statement that does not begin with
// its own text is not counted at all.
void BlockCheck::prefixTraps(const BodyLine& line, platform::Diagnostics& out) const {
  const std::string text = platform::quoted(line.text);
  for (Kind kind : kKinds) {
    const std::string_view opening = openingText(kind), closing = closingText(kind);
    const bool opens = statementOpens(kind, line), closes = statementCloses(kind, line);
    // Inside an open for, a line starting "format" is reported unless its keyword is "for".
    if (beginsWith(line.text, opening) && !opens && isOpen(kind))
      out.report({text, " begins with '", opening, "': skipping to the '", closing,
                  "' of the open '", opening, "' counts it as a nested '", opening, "'"});
    if (beginsWith(line.text, closing) && !closes && isOpen(kind))
      out.report({text, " begins with '", closing, "': skipping through the open '", opening,
                  "' stops here as at its '", closing, "'"});
    // Unlike the two tests above, this one applies whether or not a block of the kind is open.
    if ((opens && !beginsWith(line.text, opening)) || (closes && !beginsWith(line.text, closing)))
      out.report({text, " does not begin with '", opens ? opening : closing,
                  "': a skip does not count it"});
  }
  if (beginsWith(line.text, "case") && line.keyword != keywordNamed("case") && isOpen(Kind::Select))
    out.report(
        {text, " begins with 'case': the search for the matching case reads it as a case line"});
}

}  // namespace vx::core::check
