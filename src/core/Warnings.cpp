#include "core/Warnings.h"

#include <ostream>

#include "core/Script.h"

namespace vx::core {

void Warnings::at(const Script& script, uint32_t position) {
  script_ = &script;
  position_ = statementPosition_ = position;
  line_ = 0;
  beyondReported_ = false;
}

void Warnings::atCaseLine(uint32_t position) {
  position_ = position;
  beyondReported_ = false;
}

void Warnings::atStatement() {
  position_ = statementPosition_;
  beyondReported_ = false;
}

void Warnings::atLine(const Script& script, int number) {
  script_ = &script;
  position_ = statementPosition_ = 0;
  line_ = number;
  beyondReported_ = false;
}

void Warnings::finding(std::string_view message) {
  if (script_ == nullptr) {
    out_ << "voranex: warning: " << message << std::endl;
    return;
  }
  if (position_ != 0 && !seenAt_.emplace(script_->name, position_, std::string(message)).second) return;
  const int line = position_ != 0 ? script_->copy.lineNumberAt(position_) : line_;
  std::string file = fileName(*script_);
  if (!written_.emplace(file, line, std::string(message)).second) return;
  out_ << file << ":" << line << ": warning: " << message << std::endl;
}

void Warnings::readBeyondLine(std::string_view statement, int position, int count) {
  if (beyondReported_) return;
  beyondReported_ = true;
  Diagnostics::readBeyondLine(statement, position, count);
}

// The script's file as found from the current directory: the name an editor opens ("demo.scr"
// for a script started as DEMO.SCR).
std::string Warnings::fileName(const Script& script) {
  auto known = fileNames_.find(script.name);
  if (known != fileNames_.end()) return known->second;
  std::string file = script.name;
  if (auto found = names_.findExisting(script.name)) {
    const std::filesystem::path relative = found->lexically_relative(names_.root());
    file = relative.empty() || *relative.begin() == ".." ? found->string() : relative.string();
  }
  return fileNames_.emplace(script.name, file).first->second;
}

void Warnings::selectNeverClosed() {
  atStatement();
  report({"no 'end select' closes this 'select': the search for the matching case reached the end of the script"});
}

void Warnings::endLine(const Script& script, std::string_view second) {
  if (second == "if") left(script, Block::If);
  if (second == "select") left(script, Block::Select);
}

void Warnings::scriptNotLoaded(std::string_view name) {
  const std::string why = !name.empty() && names_.anyMatch(name) ? "it could not be loaded" : "no such file";
  report({"the script ", platform::quoted(name), " is not loaded: ", why});
}

int& Warnings::openBlocks(const Script& script, Block block) {
  const size_t number = size_t(script.number);
  if (openBlocks_.size() <= number) openBlocks_.resize(number + 1, {0, 0});
  return openBlocks_[number][block == Block::If ? 0 : 1];
}

void Warnings::scriptLoaded(const Script& script) {
  openBlocks(script, Block::If) = 0;
  openBlocks(script, Block::Select) = 0;
}

void Warnings::entered(const Script& script, Block block) { ++openBlocks(script, block); }

void Warnings::left(const Script& script, Block block) {
  int& open = openBlocks(script, block);
  if (open > 0) {
    --open;
    return;
  }
  if (block == Block::If) nothingOpen("end if", "if");
  else nothingOpen("end select", "select");
}

}  // namespace vx::core
