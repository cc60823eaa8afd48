#include <optional>
#include <string>

#include "core/Interpreter.h"
#include "core/Normalise.h"
#include "core/SourceChecks.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

std::string copyNameOf(int number) { return "temp\\Temp" + std::to_string(number) + ".tmp"; }

}  // namespace

bool Interpreter::FileExists(std::string_view name) { return platform_.files().exists(name); }

int16_t Interpreter::LoadScript(std::string_view name) {
  auto& files = platform_.files();
  if (highestScript() >= kScriptLimit) return 0;
  if (!FileExists(name)) return 0;
  if (name.empty()) return 0;

  const int n = files.freeFile();
  if (n == 0 || n > kScriptLimit) return 0;
  // A name that matches only through wildcards, or a file that cannot be read, loads nothing.
  if (!files.openInput(n, name)) return 0;

  while (int(scripts_.size()) <= n)
    scripts_.push_back(std::make_unique<Script>(int16_t(scripts_.size())));
  tokens_.materialize();  // the buffer may show a line of the cache of the number's last script
  Script& script = *scripts_[size_t(n)];
  script = Script(int16_t(n));
  script.entry.status = -1;
  ++runningScripts_;
  script.entry.foreColour = 7;
  script.entry.backColour = 0;
  script.name = std::string(name);
  script.copyName = copyNameOf(n);

  files.makeDirectory("temp");
  const int copy = files.freeFile();
  bool written = copy != 0 && files.openOutput(copy, script.copyName);
  if (written) {
    int number = 0;
    do {
      const std::string raw = files.readLine(n);
      const std::string line = normaliseLine(raw);
      if (warnings_) {
        warnings_->atLine(script, ++number);
        check::sourceLine(raw, line, *warnings_);
      }
      files.writeLine(copy, line);
    } while (!files.atEnd(n));
    if (warnings_) warnings_->atRunningLine();
    files.close(copy);
  }
  files.close(n);
  std::optional<std::string> text;
  if (written) text = files.openAndTake(n, script.copyName);
  if (!text) {
    // Without a copy the script cannot run: it ends at once, as "end" ends it.
    script.entry.status = 0;
    --runningScripts_;
    return 0;
  }
  script.copy = ScriptCopy(std::move(*text));
  script.cache.reset(script.copy.size());
  declarationPass(script);
  return int16_t(n);
}

// The "dim" lines up to the "begin" line; the copy is left at the line after it.
void Interpreter::declarationPass(Script& script) {
  if (warnings_) warnings_->scriptLoaded(script);
  int number = 0;
  bool begun = false;
  while (!begun && !script.copy.atEnd()) {
    tokens_.count = 1;
    const std::string line = normaliseLine(script.copy.readLine());
    ++number;
    if (isCommentLine(line)) continue;
    splitAtSpaces(line, tokens_);
    if (warnings_) {
      warnings_->atLine(script, number);
      check::declarationLine(tokens_, *warnings_);
    }
    if (token(1) == "dim") variables_.DeclareVariable(token(2), token(4), script.number);
    begun = token(1) == "begin";
  }
  if (warnings_) warnings_->declarationsRead(script, begun);
}

}  // namespace vx::core
