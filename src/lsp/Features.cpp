/*
 * Answers an editor's questions about a script with JSON in the shapes of the Language Server
 * Protocol. A position arrives as a line and a character, becomes a byte of that line, and the
 * outline then gives the token there, whose number and text decide the answer; range turns bytes
 * back into the editor's characters on the way out. Lines count from 0 and tokens from 1, with
 * token 0 for none. The outline is built when first needed and shared by later requests, so
 * changed() has to follow an edit of the text. The result of findings() is handed to diagnostics
 * and codeActions as an argument.
 */
#include "lsp/Features.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "lsp/Vocabulary.h"

namespace vx::lsp {

namespace {

// The protocol's numbers for the kinds of things.
constexpr int kSeverityWarning = 2;
constexpr int kCompletionFunction = 3;
constexpr int kCompletionVariable = 6;
constexpr int kCompletionKeyword = 14;
constexpr int kSymbolNamespace = 3;
constexpr int kSymbolObject = 19;
constexpr int kSymbolEvent = 24;

// The kinds of words the server tells apart, in the order of the legend it gives.
enum class WordClass { Keyword, Function, Variable, String, Number, Comment, Operator, Type };
// The value of a WordClass is its index here and the number semanticTokens sends, so a new class
// has to enter both lists at the same position.
constexpr std::array kWordClasses = {"keyword", "function", "variable", "string", "number", "comment", "operator", "type"};

// What a token of a body line is, as the interpreter reads it; nothing for a word that is
// none of these (it reads as 0).
std::optional<WordClass> classOf(const OutlineLine& line, int k) {
  const std::string_view t = line.token(k);
  if (t.empty()) return std::nullopt;
  if (k == 1 && isStatement(t)) return WordClass::Keyword;
  // A fixed word depends on the statement and on its place in the line, so this test comes before
  // those that look at the text alone.
  if (k > 1 && isFixedWord(line.statement(), k, t)) return WordClass::Keyword;
  if (t.front() == '"') return WordClass::String;
  if (t.front() == '\'') return WordClass::Comment;
  // t is not empty here, so finding no other character means it consists of operator signs alone,
  // as "<=" does.
  if (t == "mod" || t.find_first_not_of("+-*/=<>") == std::string_view::npos) return WordClass::Operator;
  if (isFunction(t)) return WordClass::Function;
  if (isVariableName(t)) return WordClass::Variable;
  // A single "." is no number, but ".5" is.
  if ((t.front() >= '0' && t.front() <= '9') || t.front() == '&' || (t.front() == '.' && t.size() > 1)) return WordClass::Number;
  return std::nullopt;
}

// A declaration's words: "dim NAME as TYPE" and the "begin" line.
std::optional<WordClass> declarationClassOf(const OutlineLine& line, int k) {
  const std::string_view t = line.token(k);
  if (k == 1 && (t == "dim" || t == "begin")) return WordClass::Keyword;
  // On the "begin" line nothing after the first token gets a class.
  if (line.statement() != "dim") return std::nullopt;
  if (k == 3) return WordClass::Keyword;
  if (k == 4 && (t == "integer" || t == "double" || t == "string")) return WordClass::Type;
  return std::nullopt;
}

Json markdown(std::string text) { return {{"kind", "markdown"}, {"value", std::move(text)}}; }

// The value of a hex digit in either case, or -1, by which pathOfUri knows a "%" that starts no
// escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The last character of a name gives its type, and whatever is neither "%" nor "#" counts as a
// string. The name must not be empty, and the answer means something for variable names alone, so
// hoverText asks isVariableName first.
std::string_view typeOf(std::string_view name) {
  switch (name.back()) {
    case '%':
      return "integer";
    case '#':
      return "double";
    default:
      return "string";
  }
}

}  // namespace

int integerAt(const Json& object, const char* key) {
  const Json& value = object.at(key);
  // Unsigned values go first because is_number_integer is true for them as well:
  // 18446744073709551615 read as int64_t would become -1, while here it becomes INT_MAX.
  if (value.is_number_unsigned()) return int(std::min<uint64_t>(value.get<uint64_t>(), INT_MAX));
  if (value.is_number_integer()) return int(std::clamp<int64_t>(value.get<int64_t>(), INT_MIN, INT_MAX));
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // The bounds are tested before the conversion because converting a double outside int's range
    // is undefined. A fraction is cut off, so 3.7 gives 3.
    return d >= INT_MAX ? INT_MAX : d > INT_MIN ? int(d) : INT_MIN;  // NaN too: the least
  }
  return value.get<int>();  // a type error for anything but a number
}

std::optional<std::filesystem::path> pathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  uri.remove_prefix(kScheme.size());
  const size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::string path;
  for (size_t k = slash; k < uri.size(); ++k) {
    // A "%" without two hex digits after it is kept as an ordinary character, so "50%" at the end
    // stays as it is.
    if (uri[k] == '%' && k + 2 < uri.size() && hexValue(uri[k + 1]) >= 0 && hexValue(uri[k + 2]) >= 0) {
      // Each escape gives one byte, so a UTF-8 character written as several escapes comes together
      // again byte by byte.
      path += char(hexValue(uri[k + 1]) * 16 + hexValue(uri[k + 2]));
      k += 2;
    } else {
      path += uri[k];
    }
  }
  return std::filesystem::path(path);
}

// The path has to be absolute: its leading slash follows the empty host, whereas the first part of
// a relative path would be read back as a host.
std::string uriOfPath(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // The bytes are taken as unsigned so that c >> 4 stays within kHex: 0xE9 gives the digits at 14
  // and 9, "%E9". A signed char would give a negative index.
  for (unsigned char c : path.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      uri += char(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// path_ is read from the member uri_, as the parameter has been moved from by then. This relies on
// uri_ being declared before path_ in the class.
ScriptDocument::ScriptDocument(std::string uri, std::string text, int version)
    : uri_(std::move(uri)), path_(pathOfUri(uri_)), text_(std::move(text), version) {}

// Has to be called after an edit made through text(), or outline() goes on describing the old
// text. References taken from the old outline end here.
void ScriptDocument::changed() { outline_.reset(); }

// The reference holds until the next changed(). Requests may call this repeatedly and get the same
// outline without reading the text again.
const ScriptOutline& ScriptDocument::outline() {
  if (!outline_) outline_ = std::make_unique<ScriptOutline>(text_.text());
  return *outline_;
}

std::vector<platform::DosNames> ScriptDocument::places(const std::filesystem::path& currentDirectory) const {
  std::vector<platform::DosNames> places;
  // The script's own directory comes first because links takes the first place that has the file.
  // A document without a file path leaves just the current directory.
  if (path_) places.emplace_back(path_->parent_path());
  places.emplace_back(currentDirectory);
  return places;
}

Features::At Features::at(const ScriptDocument& document, const Json& position) const {
  const int line = integerAt(position, "line");
  const int character = integerAt(position, "character");
  // The client counts characters in the agreed encoding, the outline and tokens count bytes, so
  // the position is converted once here.
  return {line, document.text().byteOf(line, character, encoding_)};
}

// Both ends are converted separately, since a length in bytes is not a length in characters: a
// two-byte "é" is one character in UTF-16. A place lies within one line.
Json Features::range(const TextDocument& text, const Place& place) const {
  return {{"start", {{"line", place.line}, {"character", text.characterOf(place.line, place.column, encoding_)}}},
          {"end",
           {{"line", place.line}, {"character", text.characterOf(place.line, place.column + place.length, encoding_)}}}};
}

Json Features::rangeOfFinding(const TextDocument& text, const Finding& finding) const {
  if (finding.place) return range(text, *finding.place);
  // The whole line, from its first character that is not a blank.
  const std::string_view line = text.line(finding.line);
  // A blank line gives npos, which min turns into the line's size, so the range is an empty one at
  // the end of the line rather than an invalid one.
  const size_t first = std::min(line.find_first_not_of(" \t"), line.size());
  return range(text, {finding.line, first, line.size() - first});
}

std::vector<Finding> Features::findings(const ScriptDocument& document) const {
  return findingsOf(document.text().text(), document.places(currentDirectory_));
}

// Used by diagnostics and codeActions alike, so an action carries the same object that was
// published for its finding.
Json Features::diagnostic(const TextDocument& text, const Finding& finding) const {
  return {{"range", rangeOfFinding(text, finding)},
          {"severity", kSeverityWarning},
          {"source", "voranex"},
          {"message", finding.message}};
}

Json Features::diagnostics(const ScriptDocument& document, const std::vector<Finding>& findings) const {
  Json list = Json::array();
  for (const Finding& f : findings) list.push_back(diagnostic(document.text(), f));
  // The version tells the client which state of the text the findings belong to.
  return {{"uri", document.uri()}, {"version", document.text().version()}, {"diagnostics", std::move(list)}};
}

std::optional<std::string> Features::hoverText(ScriptDocument& document, const OutlineLine& line, int token) const {
  const std::string_view t = line.token(token);
  // Before the body, "dim" and "begin" as first token are the words that have an entry.
  if (!line.body) {
    if (token == 1 && t == "dim") return reference_.sectionEntry("3. Variables");
    if (token == 1 && t == "begin") return reference_.sectionEntry("2. Script files");
    return std::nullopt;
  }
  const std::string_view statement = line.statement();
  if (token == 1 && isStatement(t)) return reference_.statementEntry(t, line.token(2));
  // A fixed word shows the entry of the statement it belongs to, with token 2 choosing among the
  // statement's forms. "rgb" is taken out first and has a section of its own.
  if (token > 1 && isFixedWord(statement, token, t)) {
    if (t == "rgb") return reference_.sectionEntry("Colours on the desktop");
    return reference_.statementEntry(statement, line.token(2));
  }
  if (isFunction(t)) return reference_.functionEntry(t);
  if (t == "mod") return reference_.sectionEntry("mod divides");
  if (isVariableName(t)) {
    std::string text = "`" + std::string(t) + "`: " + std::string(typeOf(t)) + " variable";
    if (std::optional<int> n = document.outline().declarationLine(t))
      text += ", declared at line " + std::to_string(*n + 1) + ": `" +
              std::string(document.text().line(*n).substr(document.text().line(*n).find_first_not_of(' '))) + "`";
    return text;
  }
  return std::nullopt;
}

Json Features::hover(ScriptDocument& document, const Json& position) const {
  const At a = at(document, position);
  const ScriptOutline& outline = document.outline();
  const OutlineLine* line = outline.line(a.line);
  // Returning nullptr makes a JSON null, the protocol's answer for "nothing to show".
  if (line == nullptr || line->comment) return nullptr;
  const int token = outline.tokenAt(a.line, a.byte);
  if (token == 0) {
    // "{" and "}" are no tokens: the tokenizer acts on them as it meets them.
    const std::string_view text = document.text().line(a.line);
    // The cursor may stand after the last character, so the byte is checked against the size
    // before it is read.
    if (line->body && a.byte < text.size() && (text[a.byte] == '{' || text[a.byte] == '}'))
      if (std::optional<std::string> entry = reference_.sectionEntry("{ and }"))
        return {{"contents", markdown(*entry)}, {"range", range(document.text(), {a.line, a.byte, 1})}};
    return nullptr;
  }
  std::optional<std::string> entry = hoverText(document, *line, token);
  if (!entry) return nullptr;
  return {{"contents", markdown(std::move(*entry))}, {"range", range(document.text(), outline.placeOf(a.line, token))}};
}

// First rules out text where nothing can be completed, then finds the number and start of the
// token being written, and last offers what may stand at that number. The items are not filtered
// by the letters typed so far.
Json Features::completion(ScriptDocument& document, const Json& position) const {
  const At a = at(document, position);
  const ScriptOutline& outline = document.outline();
  const OutlineLine* line = outline.line(a.line);
  Json items = Json::array();
  if (line == nullptr) return items;
  // Nothing inside quoted text or a comment: quotation marks have no escapes, so their count
  // before the cursor tells.
  const std::string_view before = document.text().line(a.line).substr(0, a.byte);
  bool quoted = false;
  for (char c : before) {
    if (c == '"') quoted = !quoted;
    // An apostrophe starts a comment when it stands outside quotation marks; in "it's" it is part
    // of the text and the scan goes on.
    if (c == '\'' && !quoted) return items;
  }
  if (quoted || (line->comment && before.find_first_not_of(' ') != std::string_view::npos)) return items;
  // The token being written: the one the cursor is in or right after, or a new one.
  int token = outline.tokenAt(a.line, a.byte);
  size_t from = a.byte;
  if (token != 0) {
    from = line->tokens[size_t(token - 1)].column;
  } else {
    // A new token comes after those that start before the cursor: with tokens at bytes 0 and 4 and
    // the cursor at byte 10, it is number 3.
    token = 1;
    for (const Token& t : line->tokens)
      if (t.column < a.byte) ++token;
  }
  // The edit replaces the token from its start up to the cursor and leaves what follows the
  // cursor. For a new token from equals a.byte and the edit just inserts.
  const Json edit = range(document.text(), {a.line, from, a.byte - from});
  // Empty details and documentation are left out of the item instead of being sent as empty
  // strings.
  auto add = [&](std::string_view label, int kind, std::string detail, std::string documentation) {
    Json item = {{"label", label}, {"kind", kind}, {"textEdit", {{"range", edit}, {"newText", label}}}};
    if (!detail.empty()) item["detail"] = std::move(detail);
    if (!documentation.empty()) item["documentation"] = markdown(std::move(documentation));
    items.push_back(std::move(item));
  };
  // Before the body a line can begin with "dim" or "begin", and a type fits as the fourth token of
  // a "dim" line.
  if (!line->body) {
    if (token == 1) {
      add("dim", kCompletionKeyword, "dim NAME as TYPE", "");
      add("begin", kCompletionKeyword, "the body starts after this line", "");
    } else if (token == 4 && line->statement() == "dim") {
      for (std::string_view type : {"integer", "double", "string"}) add(type, kCompletionKeyword, "", "");
    }
    return items;
  }
  const std::string_view statement = line->statement();
  // Statements fit as token 1, functions and fixed words after it. A fixed word must also belong
  // to the line's statement, and its position 0 stands for any token after the first.
  for (const Word& w : vocabulary()) {
    if (w.kind == WordKind::Statement && token == 1) {
      std::vector<const Reference::StatementRow*> rows = reference_.statementRows(w.text);
      // A statement without a row in the reference is still offered, but without detail. One with
      // several forms shows the first.
      std::string detail = rows.empty() ? std::string() : Reference::plain(rows.front()->form);
      add(w.text, kCompletionKeyword, std::move(detail), rows.empty() ? "" : rows.front()->operands);
    } else if (w.kind == WordKind::FixedWord && token > 1 && w.statement == statement &&
               (w.position == 0 || w.position == token)) {
      add(w.text, kCompletionKeyword, "", "");
    } else if (w.kind == WordKind::Function && token > 1) {
      const Reference::FunctionRow* row = reference_.functionRow(w.text);
      add(w.text, kCompletionFunction, row ? row->signature + ": " + row->kind : "", row ? row->value : "");
    }
  }
  // The word being typed may itself be among the outline's variables, so a name equal to it is
  // skipped. With the cursor at the start of the token nothing has been typed yet, and the name
  // stays.
  for (const std::string& name : outline.variables())
    if (name != line->token(token) || from == a.byte)
      add(name, kCompletionVariable, std::string(typeOf(name)) + " variable", "");
  return items;
}

Json Features::definition(ScriptDocument& document, const Json& position) const {
  const At a = at(document, position);
  const ScriptOutline& outline = document.outline();
  const int token = outline.tokenAt(a.line, a.byte);
  const OutlineLine* line = outline.line(a.line);
  if (token == 0 || line == nullptr) return nullptr;
  const std::string_view name = line->token(token);
  if (!isVariableName(name)) return nullptr;
  // A declaration wins; a variable without one leads to its first assignment, and with neither the
  // answer is null.
  std::optional<Place> place = outline.declaration(name);
  if (!place) place = outline.firstAssignment(name);
  if (!place) return nullptr;
  return {{"uri", document.uri()}, {"range", range(document.text(), *place)}};
}

Json Features::symbol(const TextDocument& text, const Symbol& s) const {
  Json children = Json::array();
  for (const Symbol& child : s.children) children.push_back(symbol(text, child));
  const int kind = s.kind == Symbol::Kind::Window ? kSymbolObject : s.kind == Symbol::Kind::Button ? kSymbolEvent
                                                                                                  : kSymbolNamespace;
  // The whole runs from the start of the first line to the end of the last, so it encloses a
  // selection on those lines, as the protocol demands.
  const Json whole = {{"start", {{"line", s.firstLine}, {"character", 0}}},
                      {"end", {{"line", s.lastLine}, {"character", text.characterOf(s.lastLine, text.line(s.lastLine).size(), encoding_)}}}};
  // Clients refuse a symbol with an empty name, hence the "?".
  Json out = {{"name", s.name.empty() ? std::string("?") : s.name},
              {"kind", kind},
              {"range", whole},
              {"selectionRange", range(text, s.selection)},
              {"children", std::move(children)}};
  if (!s.detail.empty()) out["detail"] = s.detail;
  return out;
}

Json Features::symbols(ScriptDocument& document) const {
  Json list = Json::array();
  for (const Symbol& s : document.outline().symbols()) list.push_back(symbol(document.text(), s));
  return list;
}

Json Features::links(ScriptDocument& document) const {
  Json list = Json::array();
  const std::vector<platform::DosNames> places = document.places(currentDirectory_);
  for (const FileName& name : document.outline().fileNames())
    for (const platform::DosNames& place : places)
      if (std::optional<std::filesystem::path> found = place.findExisting(name.dosName)) {
        // A URI needs an absolute path, and the place may be a relative directory.
        // lexically_normal takes out "." and ".." by text alone, without asking the file system.
        list.push_back({{"range", range(document.text(), name.place)},
                        {"target", uriOfPath(std::filesystem::absolute(*found).lexically_normal())}});
        // The first place that has the file wins; going on could give one literal two links. A
        // name found nowhere gets no link.
        break;
      }
  return list;
}

Json Features::codeActions(const ScriptDocument& document, const std::vector<Finding>& findings,
                           const Json& asked) const {
  Json actions = Json::array();
  const int first = integerAt(asked.at("start"), "line");
  const int last = integerAt(asked.at("end"), "line");
  for (const Finding& f : findings) {
    if (!f.replacement || f.line < first || f.line > last) continue;
    const Json edit = {{"range", range(document.text(), f.replacement->place)}, {"newText", f.replacement->text}};
    // The edits are keyed by document URI, each with a list, and Json::array makes a list even of
    // the single edit.
    actions.push_back({{"title", "Write '" + f.replacement->text + "'"},
                       {"kind", "quickfix"},
                       {"isPreferred", true},
                       {"diagnostics", Json::array({diagnostic(document.text(), f)})},
                       {"edit", {{"changes", {{document.uri(), Json::array({edit})}}}}}});
  }
  return actions;
}

}  // namespace vx::lsp

namespace vx::lsp {

Json Features::semanticTokenLegend() { return {{"tokenTypes", kWordClasses}, {"tokenModifiers", Json::array()}}; }

Json Features::semanticTokens(ScriptDocument& document) const {
  const TextDocument& text = document.text();
  std::vector<int> data;
  int lastLine = 0;
  int lastStart = 0;
  auto add = [&](int n, size_t column, size_t length, WordClass kind) {
    const int start = text.characterOf(n, column, encoding_);
    const int end = text.characterOf(n, column + length, encoding_);
    // An empty token is dropped before lastLine and lastStart move, because the next differences
    // have to count from the last token actually sent.
    if (end <= start) return;
    data.insert(data.end(), {n - lastLine, n == lastLine ? start - lastStart : start, end - start, int(kind), 0});
    lastLine = n;
    lastStart = start;
  };
  const std::vector<OutlineLine>& lines = document.outline().lines();
  for (int n = 0; n < int(lines.size()); ++n) {
    const OutlineLine& line = lines[size_t(n)];
    const std::string_view raw = text.line(n);
    if (line.comment) {
      const size_t first = std::min(raw.find_first_not_of(' '), raw.size());
      add(n, first, raw.size() - first, WordClass::Comment);
      continue;
    }
    for (int k = 1; k <= int(line.tokens.size()); ++k) {
      // The same word can differ in class before and after "begin", so the line's body flag picks
      // the rules.
      const std::optional<WordClass> kind = line.body ? classOf(line, k) : declarationClassOf(line, k);
      if (!kind) continue;
      const Token& t = line.tokens[size_t(k - 1)];
      // A comment runs from its apostrophe to the end of the line.
      add(n, t.column, *kind == WordClass::Comment ? raw.size() - t.column : t.text.size(), *kind);
    }
  }
  return {{"data", data}};
}

}  // namespace vx::lsp
