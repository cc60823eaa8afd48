#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::lsp {

// docs/LANGUAGE.md as the build found it (the program holds a copy made from that file, so
// that what the editor shows and the reference never differ).
std::string_view languageReferenceText();

// The entries of the language reference that the editor shows: a statement's rows of the
// statement table with the sections they name, a function's row of its table, a section.
// The sections are given as markdown for an editor's hover: examples marked as scripts of
// this language, pictures and links within the page left out.
class Reference {
 public:
  explicit Reference(std::string_view markdown = languageReferenceText());

  // A row of the statement table.
  struct StatementRow {
    std::string keyword;
    std::string form;      // as written, markdown
    std::string operands;  // "operands by token number"
    std::vector<std::string> anchors;  // the sections it names
  };
  // A row of a function table.
  struct FunctionRow {
    std::string signature;  // "instr(start, s$, t$)"
    std::string kind;       // "integer function", "string function"
    std::string arguments;
    std::string value;
  };

  // The entry of a line whose statement is `keyword`; `second` (token 2) chooses among the
  // rows of a statement with several ("set window", "set button") and names the block that
  // "end" closes ("end if"). Nothing for a word that is no statement.
  std::optional<std::string> statementEntry(std::string_view keyword, std::string_view second = {}) const;
  std::optional<std::string> functionEntry(std::string_view name) const;
  // A section by its heading's text ("mod divides", "{ and }").
  std::optional<std::string> sectionEntry(std::string_view heading) const;

  std::vector<const StatementRow*> statementRows(std::string_view keyword) const;
  const FunctionRow* functionRow(std::string_view name) const;

  // A form or a cell as plain text, for a completion's detail: without backticks and stars.
  static std::string plain(std::string_view markdown);
  // The anchor GitHub gives a heading ("if ... end if" -> "if--end-if").
  static std::string anchorOf(std::string_view heading);

 private:
  struct Section {
    std::string heading;
    std::string body;  // cleaned, without the heading
  };
  void readStatementTable(std::string_view body);
  void readFunctionTable(std::string_view body, std::string_view kind);
  std::string sections(const std::vector<std::string>& anchors) const;

  std::map<std::string, Section, std::less<>> sections_;  // by anchor
  std::vector<StatementRow> statementRows_;
  std::map<std::string, FunctionRow, std::less<>> functions_;  // by name
  std::string doubleFunctions_;  // the paragraph on the functions of double expressions
  std::vector<std::string> doubleFunctionNames_;
};

}  // namespace vx::lsp
