/*
 * Reads a script into one outline line per source line, then answers an editor's questions from
 * that outline alone. The constructor does all the reading: lines up to and including "begin" go
 * through the declaration pass, later ones through the tokenizer, whose state is carried from line
 * to line so that exclusive sections can be followed. The lookups afterwards are const and address
 * a token by its line from 0 and its number from 1, which placeOf turns into a byte range of the
 * line as written.
 */
#include "lsp/ScriptOutline.h"

#include <algorithm>
#include <set>

#include "core/LineCache.h"
#include "core/Normalise.h"
#include "core/SourceChecks.h"
#include "core/Tokenizer.h"
#include "expr/FunctionNames.h"
#include "platform/FileService.h"

namespace vx::lsp {

namespace {

// The declarations' findings are the checker's business: here only the names count.
class NoFindings final : public platform::Diagnostics {
 public:
  void finding(std::string_view, const platform::Subject&) override {}
};

// Two characters at least, so that a lone quotation mark is no literal; insideQuotes relies on
// this, since its length would wrap below zero on anything shorter.
bool isLiteral(std::string_view token) { return token.size() >= 2 && token.front() == '"' && token.back() == '"'; }

std::string_view insideQuotes(std::string_view literal) { return literal.substr(1, literal.size() - 2); }

// Where a block that opens on a line is closed: by its statement, "end" and token 2, or the
// end of an exclusive section.
std::string_view blockOpened(const OutlineLine& line) {
  const std::string_view s = line.statement();
  return s == "if" || s == "select" || s == "do" || s == "for" ? s : std::string_view();
}
// Answers with the keyword that opened the block, not the one that closes it, so that the result
// can be compared with what blockOpened gave. An "end" followed by another word closes nothing
// here.
std::string_view blockClosed(const OutlineLine& line) {
  const std::string_view s = line.statement();
  if (s == "next") return "for";
  if (s == "loop") return "do";
  if (s == "end" && (line.token(2) == "if" || line.token(2) == "select")) return line.token(2);
  return {};
}

// The tokens of a line with their columns in the line as written: the loader took its leading
// spaces off, and each token is a view into what it left.
std::vector<Token> placed(const expr::TokenBuffer& tokens, std::string_view raw, std::string_view normalised) {
  // With two leading spaces, "  let a% = 1" gives "let" at offset 0 and column 2, and "a%" at
  // offset 4 and column 6. A line of spaces alone has no first character, and the column then
  // stops at its end.
  std::vector<Token> out;
  size_t column = std::min(raw.find_first_not_of(' '), raw.size());
  const size_t leading = column;
  for (int k = 1; k <= tokens.count(); ++k) {
    const std::string_view t = tokens.get(k);
    // A token that does not point into the normalised line has no offset to measure; it keeps the
    // running column, which is where the token before it ended.
    if (t.data() >= normalised.data() && t.data() + t.size() <= normalised.data() + normalised.size())
      column = leading + size_t(t.data() - normalised.data());
    out.push_back({std::string(t), column});
    column += t.size();
  }
  return out;
}

// Counts bytes: a text of 70 becomes its first 60 and three dots, one of exactly 60 stays whole.
std::string shortened(std::string_view text) {
  constexpr size_t kLongest = 60;
  return text.size() <= kLongest ? std::string(text) : std::string(text.substr(0, kLongest)) + "...";
}

}  // namespace

// Expects the token lower-cased, as the outline holds it. Only a name ending in "$" is looked up
// among the functions, and the shortest name is a letter with its type character.
bool isVariableName(std::string_view t) {
  if (t.size() < 2 || t[0] < 'a' || t[0] > 'z') return false;
  if (t.back() != '%' && t.back() != '#' && t.back() != '$') return false;
  return t.back() != '$' || expr::stringFunctionNamed(t) == expr::StringFunction::None;
}

ScriptOutline::ScriptOutline(std::string_view text) {
  size_t offset = 0;
  bool body = false;
  // Lives across the whole loop, because an exclusive section opened on one line still holds on
  // the lines after it.
  core::LineState state;
  int sectionOpened = -1;
  for (int n = 0; offset < text.size(); ++n) {
    const std::string_view raw = platform::nextLine(text, offset);
    const std::string normalised = core::normaliseLine(raw);
    // Each pass adds exactly one entry, comments included, so that n is also the index in lines_.
    // The reference stays good for the pass because nothing else is added to lines_ before the
    // next one.
    OutlineLine& line = lines_.emplace_back();
    line.body = body;
    line.length = raw.size();
    line.comment = core::isCommentLine(normalised);
    if (line.comment) continue;
    if (!body) {
      readDeclaration(n, raw, normalised);
      // Takes effect from the next line on: the "begin" line itself keeps body false and is split
      // as a declaration.
      body = line.statement() == "begin";
      continue;
    }
    const int16_t before = state.exclusiveScript;
    expr::TokenBuffer tokens;
    tokens.startLine();
    core::TokenizeLine(normalised, tokens, state, 1);
    line.tokens = placed(tokens, raw, normalised);
    // Only the state before and after the line is compared. A section opened and closed within one
    // line leaves no trace, and a line that closes one and opens another continues the first.
    if (before == 0 && state.exclusiveScript != 0) sectionOpened = n;
    if (before != 0 && state.exclusiveScript == 0 && sectionOpened >= 0) {
      sections_.emplace_back(sectionOpened, n);
      sectionOpened = -1;
    }
  }
  // The empty line after the last line break, where an editor's cursor can be too.
  if (text.empty() || text.back() == '\n' || text.back() == '\r') lines_.push_back({body, true, {}, 0});
  // Runs after the closing empty line is added, so that a section never closed reaches the last
  // line an editor shows.
  if (sectionOpened >= 0) sections_.emplace_back(sectionOpened, int(lines_.size()) - 1);
}

void ScriptOutline::readDeclaration(int n, std::string_view raw, std::string_view normalised) {
  expr::TokenBuffer words;
  core::splitAtSpaces(normalised, words);
  // The tokens are stored first because placeOf below reads them back from lines_.
  lines_[size_t(n)].tokens = placed(words, raw, normalised);
  NoFindings none;
  if (std::optional<std::string> name = core::check::declarationLine(words, none))
    declared_.push_back({*name, placeOf(n, 2)});
}

// Both ends of a token count as inside it. Where two tokens touch, the later one wins: in "a%=1",
// byte 2 ends "a%" and begins "=", and the answer is 2.
int ScriptOutline::tokenAt(int n, size_t b) const {
  const OutlineLine* l = line(n);
  if (l == nullptr || l->comment) return 0;
  int found = 0;
  for (size_t k = 0; k < l->tokens.size(); ++k) {
    const Token& t = l->tokens[k];
    if (t.text.empty()) continue;
    if (b >= t.column && b <= t.column + t.text.size()) found = int(k) + 1;
    if (b < t.column + t.text.size() && found != 0) break;
  }
  return found;
}

// A line or token that does not exist gives a place of length 0 at column 0 rather than an error,
// so a caller that must tell the difference checks the length.
Place ScriptOutline::placeOf(int n, int token) const {
  const OutlineLine* l = line(n);
  if (l == nullptr || token < 1 || token > int(l->tokens.size())) return {n, 0, 0};
  const Token& t = l->tokens[size_t(token - 1)];
  return {n, t.column, t.text.size()};
}

std::optional<Place> ScriptOutline::declaration(std::string_view name) const {
  for (const Declared& d : declared_)
    if (d.name == name) return d.place;
  return std::nullopt;
}

std::optional<int> ScriptOutline::declarationLine(std::string_view name) const {
  if (std::optional<Place> p = declaration(name)) return p->line;
  return std::nullopt;
}

// First means first in line order, whatever order the script runs in. The target is token 1 in "a%
// = 1", token 2 after "let", "for" and "get", and token 3 after "set window" and "set button".
std::optional<Place> ScriptOutline::firstAssignment(std::string_view name) const {
  for (int n = 0; n < int(lines_.size()); ++n) {
    const OutlineLine& l = lines_[size_t(n)];
    if (!l.body || l.comment) continue;
    const std::string_view s = l.statement();
    int target = 0;
    if (l.token(2) == "=") target = 1;
    else if (s == "let" || s == "for" || s == "get") target = 2;
    else if (s == "set" && (l.token(2) == "window" || l.token(2) == "button")) target = 3;
    if (target != 0 && l.token(target) == name) return placeOf(n, target);
  }
  return std::nullopt;
}

std::vector<std::string> ScriptOutline::variables() const {
  // The set both drops repeats and gives the sorted order.
  std::set<std::string> names;
  for (const Declared& d : declared_) names.insert(d.name);
  for (const OutlineLine& l : lines_)
    if (l.body)
      for (const Token& t : l.tokens)
        if (isVariableName(t.text)) names.insert(t.text);
  return {names.begin(), names.end()};
}

std::vector<Symbol> ScriptOutline::symbols() const {
  // Made flat, each with its parent, and nested at the end: a button goes under the window
  // it is added to, which may be made in another block.
  struct Node {
    Symbol symbol;
    int parent;
    std::string closes;  // a block: what closes it
    std::string variable;  // a window: the variable that holds its number
  };
  std::vector<Node> nodes;
  // Indexes into nodes of the blocks still open, innermost last. Pointers would not do, as nodes
  // moves its elements when it grows.
  std::vector<int> open;
  auto parent = [&] { return open.empty() ? -1 : open.back(); };
  auto closeTo = [&](size_t depth, int lastLine) {
    while (open.size() > depth) {
      nodes[size_t(open.back())].symbol.lastLine = lastLine;
      open.pop_back();
    }
  };
  auto openBlock = [&](int n, std::string name, std::string closes, Place selection) {
    Symbol s{Symbol::Kind::Block, shortened(name), {}, n, n, selection, {}};
    nodes.push_back({std::move(s), parent(), std::move(closes), {}});
    open.push_back(int(nodes.size()) - 1);
  };
  // Looks from the innermost block outwards for one of this kind. Blocks inside it that were left
  // open end on the same line, and a closing word that matches no open block changes nothing.
  auto close = [&](std::string_view closes, int n) {
    for (size_t k = open.size(); k-- > 0;)
      if (nodes[size_t(open[k])].closes == closes) {
        closeTo(k + 1, n);
        closeTo(k, n);
        return;
      }
  };
  auto sectionAt = [&](int n, bool opening) {
    for (const auto& [first, last] : sections_)
      if ((opening ? first : last) == n && first != last) return true;
    return false;
  };

  for (int n = 0; n < int(lines_.size()); ++n) {
    const OutlineLine& l = lines_[size_t(n)];
    if (!l.body || l.comment) continue;
    const Place statement = placeOf(n, 1);
    // The order on a line matters: what ends here is closed before anything opens, and a block
    // statement opens before a section on the same line, which therefore nests inside it.
    if (sectionAt(n, false)) close("}", n);
    if (std::string_view closes = blockClosed(l); !closes.empty()) close(closes, n);
    if (std::string_view opens = blockOpened(l); !opens.empty()) {
      std::string name;
      for (const Token& t : l.tokens) name += (name.empty() ? "" : " ") + t.text;
      openBlock(n, name, std::string(opens), statement);
    }
    if (sectionAt(n, true)) openBlock(n, "{ exclusive section }", "}", {n, l.tokens.empty() ? 0 : l.tokens[0].column, 1});
    if (l.statement() != "set" || (l.token(2) != "window" && l.token(2) != "button")) continue;
    const bool window = l.token(2) == "window";
    const std::string_view variable = l.token(3);
    const std::string_view label = l.token(window ? 9 : 11);
    Symbol s{window ? Symbol::Kind::Window : Symbol::Kind::Button,
             isLiteral(label) ? std::string(insideQuotes(label)) : std::string(variable.empty() ? label : variable),
             std::string(window ? "window " : "button ") + std::string(variable), n, n, placeOf(n, 3), {}};
    // A button belongs to the enclosing block unless a window made on an earlier line is held in
    // the variable it names. The search runs backwards, so a variable used for several windows
    // means the latest of them.
    int owner = parent();
    if (!window)
      for (size_t k = nodes.size(); k-- > 0;)
        if (nodes[k].symbol.kind == Symbol::Kind::Window && !nodes[k].variable.empty() &&
            nodes[k].variable == l.token(10)) {
          owner = int(k);
          break;
        }
    nodes.push_back({std::move(s), owner, {}, window ? std::string(variable) : std::string()});
  }
  closeTo(0, int(lines_.size()) - 1);

  // Nested: a child is taken into its parent, whose lines grow to cover it.
  for (size_t k = nodes.size(); k-- > 0;) {
    const int p = nodes[k].parent;
    if (p < 0) continue;
    Symbol& owner = nodes[size_t(p)].symbol;
    owner.lastLine = std::max(owner.lastLine, nodes[k].symbol.lastLine);
    owner.children.insert(owner.children.begin(), std::move(nodes[k].symbol));
  }
  std::vector<Symbol> top;
  for (Node& node : nodes)
    if (node.parent < 0) top.push_back(std::move(node.symbol));
  return top;
}

std::vector<FileName> ScriptOutline::fileNames() const {
  std::vector<FileName> names;
  for (int n = 0; n < int(lines_.size()); ++n) {
    const OutlineLine& l = lines_[size_t(n)];
    if (!l.body || l.comment) continue;
    int token = 0;
    if (l.statement() == "open" && l.token(4) == "script") token = 2;
    if (l.statement() == "set" && l.token(2) == "background" && l.token(3) == "image") token = 4;
    if (token == 0 || !isLiteral(l.token(token))) continue;
    const Place p = placeOf(n, token);
    // Leaves out the quotation marks: a literal of 7 bytes at column 5 gives column 6 and length
    // 5.
    names.push_back({{n, p.column + 1, p.length - 2}, std::string(insideQuotes(l.token(token)))});
  }
  return names;
}

}  // namespace vx::lsp
