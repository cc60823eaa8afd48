#pragma once
#include <span>
#include <string_view>

// The words of the language that an editor completes and explains: the statements, the
// words in their fixed places, and the built-in functions. The server learns them here only:
// the statements from core's statement table, the functions from the evaluators' own table,
// and the words of the statements' forms from a list that the tests hold against the
// reference.
namespace vx::lsp {

enum class WordKind { Statement, FixedWord, Function };

struct Word {
  std::string_view text;
  WordKind kind = WordKind::Statement;
  // A fixed word: the statement whose form holds it, and its token there (0: any token after
  // the statement, as "rgb" in a colour).
  std::string_view statement = {};
  int position = 0;
};

std::span<const Word> vocabulary();

// Whether `token`, as token `position` of a line whose statement is `statement`, is one of
// that statement's fixed words.
bool isFixedWord(std::string_view statement, int position, std::string_view token);
bool isStatement(std::string_view token);
bool isFunction(std::string_view token);

}  // namespace vx::lsp
