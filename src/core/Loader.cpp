#include <algorithm>
#include <iostream>
#include <string>

#include "core/Interpreter.h"
#include "core/Normalise.h"
#include "core/SourceChecks.h"
#include "platform/LargePages.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

// The carriage returns and line feeds of the text, counted a slice at a time, `step` called
// between the slices.
size_t lineEnds(std::string_view text, const ScanStep& step) {
  constexpr size_t kSlice = 1u << 20;
  size_t ends = 0;
  for (size_t at = 0; at < text.size(); at += kSlice) {
    const std::string_view slice = text.substr(at, kSlice);
    if (at > 0) step();
    ends += size_t(std::count(slice.begin(), slice.end(), '\n') + std::count(slice.begin(), slice.end(), '\r'));
  }
  return ends;
}

// Every line of the script file, normalised, each followed by CR LF: the copy's text. `pace`
// is called for each line, `slice` between the slices of long work; the warnings, if any,
// see each line of the file as it stands.
std::string normalisedCopy(std::string_view source, const ScanStep& pace, const ScanStep& slice,
                           Warnings* warnings, const Script& script) {
  std::string copy;
  // At most one byte more for each line end (a lone CR or LF becomes CR LF) and two for a
  // last line without one, so that the copy is made without a second buffer.
  copy.reserve(source.size() + lineEnds(source, slice) + 2);
  platform::preferLargePages(copy);
  size_t offset = 0;
  int number = 0;
  do {
    const std::string_view line = platform::nextLine(source, offset);
    if (warnings != nullptr) warnings->sourceLine(script, ++number, line);
    appendNormalised(copy, line, slice);
    copy += "\r\n";
    pace();
  } while (offset < source.size());
  return copy;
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
  if (highestScript() >= kScriptLimit) return refuseLoad("too many scripts are running");
  if (!FileExists(name)) return refuseLoad("no such file");
  if (name.empty()) return refuseLoad("no name was given");

  const int n = files.freeFile();
  if (n == 0 || n > kScriptLimit) return refuseLoad("no file number is free");
  // A name that matches only through wildcards, or a file that cannot be read, loads nothing.
  if (auto opened = files.openInput(n, name); !opened) return refuseLoad(opened.message());

  while (int(scripts_.size()) <= n)
    scripts_.push_back(std::make_unique<Script>(int16_t(scripts_.size())));
  highest_ = int16_t(scripts_.size() - 1);
  tokens_.materialize();  // the buffer may show a line of the cache of the number's last script
  Script& script = *scripts_[size_t(n)];
  script = Script(int16_t(n));
  script.entry.status = -1;
  ++runningScripts_;
  script.entry.foreColour = 7;
  script.entry.backColour = 0;
  script.name = std::string(name);

  std::string copy = normalisedCopy(*files.contents(n), paceScan(), [this] { platform_.console().serviceHost(); },
                                    warnings_.get(), script);
  if (warnings_) warnings_->atRunningLine();
  files.close(n);
  if (auto created = files.createCopy(n, copy); !created) {
    // Without a copy the script cannot run: it ends at once, as "end" ends it.
    std::cerr << "voranex: " << created.message() << std::endl;
    script.entry.status = 0;
    --runningScripts_;
    return 0;
  }
  if (const std::string notice = files.takeCopyNotice(); !notice.empty()) std::cerr << "voranex: " << notice << std::endl;
  script.copy = ScriptCopy(std::move(copy));
  script.cache.reset(script.copy.size());
  declarationPass(script);
  return int16_t(n);
}

// The "dim" lines up to the "begin" line; the copy is left at the line after it.
void Interpreter::declarationPass(Script& script) {
  if (warnings_) warnings_->scriptLoaded(script);
  const ScanStep step = paceScan();
  int number = 0;
  bool begun = false;
  while (!begun && !script.copy.atEnd()) {
    tokens_.startLine();
    // The copy's lines are normalised already; the tokens refer to the copy.
    const std::string_view line = script.copy.readLine();
    ++number;
    step();
    if (isCommentLine(line)) continue;
    splitAtSpaces(line, tokens_, step);
    if (warnings_) {
      warnings_->atLine(script, number, line);
      check::declarationLine(tokens_, *warnings_);
    }
    if (tokens_.get(1) == "dim") variables_.DeclareVariable(tokens_.get(2), tokens_.get(4), script.number);
    begun = tokens_.get(1) == "begin";
  }
  if (warnings_) warnings_->declarationsRead(script, begun);
}

}  // namespace vx::core
