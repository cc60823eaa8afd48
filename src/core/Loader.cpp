#include <algorithm>
#include <iostream>
#include <string>

#include "core/Interpreter.h"
#include "core/Normalise.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

// Every line of the open script file, normalised, each followed by CR LF: the copy's text.
std::string normalisedCopy(platform::FileService& files, int number) {
  const std::string& source = *files.contents(number);
  std::string copy;
  // At most one byte more for each line end (a lone CR or LF becomes CR LF) and two for a
  // last line without one, so that the copy is made without a second buffer.
  copy.reserve(source.size() + size_t(std::count(source.begin(), source.end(), '\n')) +
               size_t(std::count(source.begin(), source.end(), '\r')) + 2);
  do {
    copy += normaliseLine(files.readLine(number));
    copy += "\r\n";
  } while (!files.atEnd(number));
  return copy;
}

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

int16_t Interpreter::refuseLoad(std::string reason) {
  loadFailure_ = std::move(reason);
  return 0;
}

bool Interpreter::FileExists(std::string_view name) { return platform_.files().exists(name); }

int16_t Interpreter::LoadScript(std::string_view name) {
  auto& files = platform_.files();
  loadFailure_.clear();
  if (HighestScript >= kScriptLimit) return refuseLoad("too many scripts are running");
  if (!FileExists(name)) return refuseLoad("no such file");
  if (name.empty()) return refuseLoad("no name was given");

  const int n = files.freeFile();
  if (n == 0 || n > kScriptLimit) return refuseLoad("no file number is free");
  // A name that matches only through wildcards, or a file that cannot be read, loads nothing.
  if (!files.openInput(n, name)) return refuseLoad(files.whyUnreadable(name));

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

  std::string copy = normalisedCopy(files, n);
  files.close(n);
  std::string error;
  if (!files.openCopy(n, std::move(copy), error)) {
    // Without a copy the script cannot run: it ends at once, as "end" ends it.
    std::cerr << "voranex: " << error << std::endl;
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
