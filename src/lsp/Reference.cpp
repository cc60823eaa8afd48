/*
 * Reads a manual written in markdown and answers lookups with pieces of it, ready to show in an
 * editor. The constructor splits the text at its headings, fills the statement and function tables
 * from the sections with known titles, and stores each section, cleaned, under its anchor. The
 * entry methods then search these tables and put markdown together: a statement's row leads
 * through its anchors to the sections that describe it. Lookups change nothing, and the row
 * pointers they give point into the object's own tables.
 */
#include "lsp/Reference.h"

#include <algorithm>

namespace vx::lsp {

namespace {

// The lines are views into text, which has to outlive them. A final newline gives one more, empty
// line, so "a\n" yields "a" and "", and an empty text yields one empty line.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The cells of a table row, split at the bars that are not escaped ("\|" stays a bar).
std::vector<std::string> cellsOf(std::string_view row) {
  std::vector<std::string> cells;
  row = trimmed(row);
  // A line that does not open with a bar is no table row and gives no cells, which the table
  // readers skip by their count.
  if (row.empty() || row.front() != '|') return cells;
  std::string cell;
  for (size_t k = 1; k < row.size(); ++k) {
    if (row[k] == '\\' && k + 1 < row.size() && row[k + 1] == '|') {
      cell += '|';
      ++k;
    } else if (row[k] == '|') {
      // A cell ends at its closing bar, so text after the last bar is dropped: "| a | b\|c |"
      // gives "a" and "b|c".
      cells.emplace_back(trimmed(cell));
      cell.clear();
    } else {
      cell += row[k];
    }
  }
  return cells;
}

// The texts between backticks.
std::vector<std::string> codeSpans(std::string_view s) {
  std::vector<std::string> spans;
  size_t k = 0;
  while ((k = s.find('`', k)) != std::string_view::npos) {
    const size_t end = s.find('`', k + 1);
    // A backtick without a partner ends the search and gives no span.
    if (end == std::string_view::npos) break;
    spans.emplace_back(s.substr(k + 1, end - k - 1));
    k = end + 1;
  }
  return spans;
}

// "[text](#anchor)" becomes "text": the page's own links lead nowhere in an editor.
std::string withoutPageLinks(std::string_view line) {
  std::string out;
  size_t k = 0;
  while (k < line.size()) {
    const size_t open = line.find('[', k);
    // npos is passed on from search to search, so the one test of end below covers a missing
    // bracket, anchor or parenthesis.
    const size_t close = open == std::string_view::npos ? open : line.find("](#", open);
    const size_t end = close == std::string_view::npos ? close : line.find(')', close);
    if (end == std::string_view::npos) {
      out += line.substr(k);
      break;
    }
    out += line.substr(k, open - k);
    // In "see [mod](#mod)" open is 4, close 8 and end 14: "see " is copied, then the 3 characters
    // from 5, and the search goes on at 15.
    out += line.substr(open + 1, close - open - 1);
    k = end + 1;
  }
  return out;
}

// The info of a fence that opens a block: the examples are scripts of this language, what
// the program shows is plain text.
std::string fenceFor(std::string_view info) {
  if (info.empty()) return "```";
  // The first word decides, and for "file" the ending does too: "file demo.scr" opens a script
  // block, "file out.txt" a text block.
  const std::string_view kind = info.substr(0, info.find(' '));
  if (kind == "scr" || (kind == "file" && info.size() > 4 && info.substr(info.size() - 4) == ".scr"))
    return "```voranex";
  return "```text";
}

bool isEmptyTableRow(std::string_view line) {
  line = trimmed(line);
  // An empty line is not a row, so the blank lines between paragraphs survive in cleaned.
  return line.size() > 1 && line.find_first_not_of("| ") == std::string_view::npos;
}

// Walks the lines with two pieces of state: whether a code block is open and whether the previous
// line was dropped. Line breaks at both ends are cut so that entries can be joined with their own
// spacing.
std::string cleaned(const std::vector<std::string_view>& lines) {
  std::string out;
  bool inFence = false;
  bool droppedRow = false;
  for (std::string_view line : lines) {
    if (startsWith(line, "```")) {
      out += inFence ? std::string("```") : fenceFor(trimmed(line.substr(3)));
      out += '\n';
      inFence = !inFence;
      continue;
    }
    // Lines of a block are copied untouched, because brackets and bars in an example are part of
    // it.
    if (inFence) {
      out.append(line).append("\n");
      continue;
    }
    // The pictures, and a table that held nothing else.
    const bool separator = droppedRow && startsWith(trimmed(line), "|-");
    // separator is worked out first because it needs the flag of the previous line. After a
    // dropped "| ![a](a.png) |" the "|---|" goes too, while the same separator under a kept header
    // stays.
    droppedRow = line.find("![") != std::string_view::npos || isEmptyTableRow(line) || separator;
    if (droppedRow) continue;
    out += withoutPageLinks(line);
    out += '\n';
  }
  const size_t first = out.find_first_not_of('\n');
  if (first == std::string::npos) return {};
  out.erase(0, first);
  out.erase(out.find_last_not_of('\n') + 1);
  return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string out;
  for (const std::string& p : parts) {
    // The separator goes in once there is text, so empty parts at the start add none.
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// The words of a form's first code span: "set window" for "`set window` *name* ...".
std::vector<std::string> formWords(std::string_view form) {
  std::vector<std::string> words;
  const std::vector<std::string> spans = codeSpans(form);
  if (spans.empty()) return words;
  std::string_view s = spans.front();
  while (!s.empty()) {
    const size_t blank = s.find(' ');
    words.emplace_back(s.substr(0, blank));
    if (blank == std::string_view::npos) break;
    s.remove_prefix(blank + 1);
  }
  return words;
}

}  // namespace

// Lower-cases letters, turns blanks into hyphens and drops other punctuation: "7. Statements"
// becomes "7-statements" and "{ and }" becomes "-and-". The result has to match the anchors in the
// manual's own links, since sections looks those up unchanged.
std::string Reference::anchorOf(std::string_view heading) {
  std::string anchor;
  for (char c : heading) {
    if (c >= 'A' && c <= 'Z') anchor += char(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') anchor += c;
    else if (c == ' ') anchor += '-';
  }
  return anchor;
}

std::string Reference::plain(std::string_view markdown) {
  std::string out;
  for (size_t k = 0; k < markdown.size(); ++k) {
    if (markdown[k] == '`' || markdown[k] == '*') continue;
    // A backslash is dropped and the character after it kept, even a "*" or "`" that would
    // otherwise be removed as markup.
    if (markdown[k] == '\\' && k + 1 < markdown.size()) ++k;
    out += markdown[k];
  }
  return out;
}

Reference::Reference(std::string_view markdown) {
  const std::vector<std::string_view> lines = linesOf(markdown);
  // Each heading's own lines: from it to the next heading (of any level) outside a block.
  struct Raw {
    std::string heading;
    std::vector<std::string_view> lines;
  };
  std::vector<Raw> raw;
  bool inFence = false;
  for (std::string_view line : lines) {
    if (startsWith(line, "```")) inFence = !inFence;
    // The fence state is checked because a line in an example may begin with "## " too. Headings
    // of other levels stay in the text of the section they stand in.
    if (!inFence && (startsWith(line, "## ") || startsWith(line, "### "))) {
      raw.push_back({std::string(trimmed(line.substr(line.find(' ') + 1))), {}});
      continue;
    }
    // Text before the first heading belongs to no section and is left out.
    if (!raw.empty()) raw.back().lines.push_back(line);
  }
  for (const Raw& r : raw) {
    std::string body;
    for (std::string_view line : r.lines) body.append(line).append("\n");
    // The titles must match the manual exactly; under another title a table stays empty. The
    // tables are read from the raw text because cleaned takes out the "(#...)" links that
    // readStatementTable needs.
    if (r.heading == "7. Statements") readStatementTable(body);
    if (r.heading == "Integer functions") readFunctionTable(body, "integer function");
    if (r.heading == "String functions") readFunctionTable(body, "string function");
    if (r.heading == "Double functions") {
      // The first paragraph alone is kept; without an empty line after it, end is npos and the
      // whole body is taken. Its code spans are the names for which functionEntry adds this
      // paragraph.
      const size_t end = body.find("\n\n", 1);
      doubleFunctions_ = cleaned(linesOf(std::string_view(body).substr(0, end)));
      const std::vector<std::string> spans = codeSpans(doubleFunctions_);
      doubleFunctionNames_.assign(spans.begin(), spans.end());
    }
    sections_.emplace(anchorOf(r.heading), Section{r.heading, cleaned(r.lines)});
  }
}

void Reference::readStatementTable(std::string_view body) {
  for (std::string_view line : linesOf(body)) {
    const std::vector<std::string> cells = cellsOf(line);
    // The first cell has to begin with a code span, which also passes over the table's separator
    // row.
    if (cells.size() < 4 || cells[0].size() < 3 || cells[0].front() != '`') continue;
    StatementRow row{codeSpans(cells[0]).front(), cells[1], cells[2], {}};
    // Collects the anchors of the fourth cell: in "[set](#set-window)" k is 5 and the parenthesis
    // closes at 17, so 10 characters are taken from 7. k then moves past "(#" to look for the next
    // link.
    for (size_t k = 0; (k = cells[3].find("(#", k)) != std::string::npos; k += 2)
      row.anchors.push_back(cells[3].substr(k + 2, cells[3].find(')', k) - k - 2));
    statementRows_.push_back(std::move(row));
  }
}

void Reference::readFunctionTable(std::string_view body, std::string_view kind) {
  for (std::string_view line : linesOf(body)) {
    const std::vector<std::string> cells = cellsOf(line);
    if (cells.size() < 3 || cells[0].empty() || cells[0].front() != '`') continue;
    // One row may describe several functions: "`f(a)`, `g(a)`" gives entries f and g with the same
    // arguments and value.
    for (const std::string& signature : codeSpans(cells[0])) {
      const std::string name = signature.substr(0, signature.find('('));
      functions_.emplace(name, FunctionRow{signature, std::string(kind), cells[1], cells[2]});
    }
  }
}

std::vector<const Reference::StatementRow*> Reference::statementRows(std::string_view keyword) const {
  std::vector<const StatementRow*> rows;
  for (const StatementRow& row : statementRows_)
    if (row.keyword == keyword) rows.push_back(&row);
  return rows;
}

const Reference::FunctionRow* Reference::functionRow(std::string_view name) const {
  auto it = functions_.find(name);
  return it == functions_.end() ? nullptr : &it->second;
}

std::string Reference::sections(const std::vector<std::string>& anchors) const {
  std::vector<std::string> parts;
  for (const std::string& anchor : anchors) {
    auto it = sections_.find(anchor);
    // An anchor without a section is passed over, so the other sections still appear.
    if (it != sections_.end()) parts.push_back("### " + it->second.heading + "\n\n" + it->second.body);
  }
  return joined(parts, "\n\n---\n\n");
}

std::optional<std::string> Reference::statementEntry(std::string_view keyword, std::string_view second) const {
  std::vector<const StatementRow*> rows = statementRows(keyword);
  // After "end" the entry wanted is that of the statement being closed, when the second word is
  // one; otherwise "end" keeps its own rows.
  if (keyword == "end" && !statementRows(second).empty()) rows = statementRows(second);
  if (rows.empty()) return std::nullopt;
  if (rows.size() > 1) {
    std::vector<const StatementRow*> chosen;
    for (const StatementRow* row : rows) {
      const std::vector<std::string> words = formWords(row->form);
      // A statement with several forms is told apart by the second word of the form: of "set
      // window" and "set colour", a line with "window" as token 2 keeps the first.
      if (words.size() > 1 && words[1] == second) chosen.push_back(row);
    }
    if (chosen.empty()) {  // no form chosen yet: the forms alone
      std::vector<std::string> forms;
      for (const StatementRow* row : rows) forms.push_back(row->form);
      return joined(forms, "\n\n");
    }
    rows = chosen;
  }
  std::vector<std::string> parts;
  std::vector<std::string> anchors;
  for (const StatementRow* row : rows) {
    parts.push_back(row->form + "\n\nOperands by token number: " + row->operands);
    // Several rows may point to the same section; keeping each anchor once, in the order met,
    // shows that section once.
    for (const std::string& a : row->anchors)
      if (std::find(anchors.begin(), anchors.end(), a) == anchors.end()) anchors.push_back(a);
  }
  return joined(parts, "\n\n") + "\n\n---\n\n" + sections(anchors);
}

std::optional<std::string> Reference::functionEntry(std::string_view name) const {
  const FunctionRow* row = functionRow(name);
  if (row == nullptr) return std::nullopt;
  std::string entry = "`" + row->signature + "`: " + row->kind + "; arguments: " + row->arguments + "\n\n" +
                      withoutPageLinks(row->value);
  if (std::find(doubleFunctionNames_.begin(), doubleFunctionNames_.end(), name) != doubleFunctionNames_.end())
    entry += "\n\n" + doubleFunctions_;
  return entry;
}

std::optional<std::string> Reference::sectionEntry(std::string_view heading) const {
  // The heading goes through anchorOf, so callers write it as it is printed: "3. Variables" is
  // looked up as "3-variables". A heading renamed in the manual has to be renamed in hoverText as
  // well, or its hover gives nothing.
  auto it = sections_.find(anchorOf(heading));
  if (it == sections_.end()) return std::nullopt;
  return "### " + it->second.heading + "\n\n" + it->second.body;
}

}  // namespace vx::lsp
