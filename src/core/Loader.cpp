#include <string>

#include "core/Interpreter.h"
#include "core/Normalise.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

std::string copyNameOf(int number) { return "temp\\Temp" + std::to_string(number) + ".tmp"; }

// The simple split of the declaration pass: every single space ends a token.
void splitAtSpaces(const std::string& line, expr::TokenBuffer& tokens) {
  tokens.count = 1;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ' ') {
      tokens.at(tokens.count) = line.substr(start, i - start);
      if (i == line.size()) break;
      ++tokens.count;
      start = i + 1;
    }
  }
}

}  // namespace

bool Interpreter::FileExists(std::string_view name) { return platform_.files().exists(name); }

int16_t Interpreter::LoadScript(std::string_view name) {
  auto& files = platform_.files();
  if (HighestScript >= kScriptLimit) return 0;
  if (!FileExists(name)) return 0;
  if (name.empty()) return 0;

  const int n = files.freeFile();
  if (n == 0 || n > kScriptLimit) return 0;
  // A name that matches only through wildcards, or a file that cannot be read, loads nothing.
  if (!files.openInput(n, name)) return 0;

  if (n > HighestScript) {
    HighestScript = int16_t(n);
    ScriptTable.resize(size_t(n) + 1);
    while (files_.size() <= size_t(n)) files_.push_back(std::make_unique<ScriptFiles>());
  }
  ScriptTable[size_t(n)] = ScriptEntry{};
  ScriptEntry& entry = ScriptTable[size_t(n)];
  entry.status = -1;
  ++runningScripts_;
  entry.foreColour = 7;
  entry.backColour = 0;

  ScriptFiles& script = *files_[size_t(n)];
  script.name = std::string(name);
  script.copyName = copyNameOf(n);

  files.makeDirectory("temp");
  const int copy = files.freeFile();
  bool written = copy != 0 && files.openOutput(copy, script.copyName);
  if (written) {
    do files.writeLine(copy, normaliseLine(files.readLine(n)));
    while (!files.atEnd(n));
    files.close(copy);
  }
  files.close(n);
  if (!written || !files.openInput(n, script.copyName)) {
    // Without a copy the script cannot run: it ends at once, as "end" ends it.
    entry.status = 0;
    --runningScripts_;
    return 0;
  }
  TokenBuffer.materialize();
  script.cache.reset(files.contents(n)->size());

  // Declaration pass: "dim" lines up to the "begin" line.
  while (!files.atEnd(n)) {
    TokenBuffer.count = 1;
    CurrentLine = normaliseLine(files.readLine(n));
    if (isCommentLine(CurrentLine)) continue;
    splitAtSpaces(CurrentLine, TokenBuffer);
    if (token(1) == "dim") variables.DeclareVariable(token(2), token(4), int16_t(n));
    if (token(1) == "begin") break;
  }
  return int16_t(n);
}

}  // namespace vx::core
