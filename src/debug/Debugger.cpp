/*
 * Decides, at each line it is told of, whether the run halts there, and keeps it halted until the
 * session's stopped() returns. lineRuns weighs data breakpoints first, then breakpoints and log
 * points, then a pending step or pause, and passes a filled Stop to stop(). Calls that change what
 * can halt the run mark it through changed(), and settleLines later passes that on to the
 * interpreter in one go. A generation count ties the cached line index to the breakpoint list. An
 * interpreter must be attached before lines run or a data breakpoint is added.
 */
#include "debug/Debugger.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/Interpreter.h"
#include "core/Script.h"
#include "platform/Errors.h"

namespace vx::debug {

namespace {

// Both slashes count as separators on every platform, so "C:\game\Main.txt" and "main.txt" compare
// as the same file.
std::string lowerFileName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (char& c : name) c = char(std::tolower(uint8_t(c)));
  return name;
}

Value valueOf(const core::Interpreter::Evaluated& e) { return Value{e.type, e.integer, e.real, e.text}; }

// Where a comparison operator stands alone in a condition ("x% > 3"), as "loop" reads one.
size_t comparisonAt(const std::string& condition, std::string& op) {
  // The spaces are part of each candidate, so " < " does not match inside " <= ". The list's order
  // decides, not the place in the text: the first candidate found anywhere wins.
  for (const char* candidate : {" <= ", " >= ", " <> ", " = ", " < ", " > "}) {
    const size_t at = condition.find(candidate);
    if (at != std::string::npos) {
      op = std::string(candidate).substr(1, std::string(candidate).size() - 2);
      return at;
    }
  }
  return std::string::npos;
}

}  // namespace

// Breakpoints

int Debugger::addBreakpoint(Breakpoint breakpoint) {
  // The counter is shared with data breakpoints, so an id names one or the other and
  // removeBreakpoint can look in both lists.
  breakpoint.id = nextId_++;
  breakpoint.hits = 0;
  breakpoints_.push_back(std::move(breakpoint));
  // linesOf keeps indexes into breakpoints_, so whatever adds or erases an element must raise the
  // generation, or a stale index would pick the wrong breakpoint.
  ++generation_;
  changed();
  return breakpoints_.back().id;
}

std::vector<Breakpoint> Debugger::setBreakpoints(const std::string& file, std::vector<Breakpoint> breakpoints) {
  const std::string name = lowerFileName(file);
  std::erase_if(breakpoints_, [&](const Breakpoint& b) { return lowerFileName(b.file) == name; });
  std::vector<Breakpoint> set;
  for (Breakpoint& b : breakpoints) {
    b.file = file;
    addBreakpoint(std::move(b));
    // The copy is taken after addBreakpoint, so the caller gets the ids that were given.
    set.push_back(breakpoints_.back());
  }
  // With an empty new list addBreakpoint does not run, and this alone tells linesOf that the old
  // ones are gone.
  ++generation_;
  changed();
  return set;
}

bool Debugger::removeBreakpoint(int id) {
  const size_t before = breakpoints_.size();
  std::erase_if(breakpoints_, [&](const Breakpoint& b) { return b.id == id; });
  const size_t dataBefore = dataBreakpoints_.size();
  std::erase_if(dataBreakpoints_, [&](const DataBreakpoint& b) { return b.id == id; });
  ++generation_;
  changed();
  return breakpoints_.size() != before || dataBreakpoints_.size() != dataBefore;
}

bool Debugger::setHitCondition(int id, const std::string& hitCondition) {
  // The hits so far are kept: after 5 hits a new count of "3" stops at the very next one, since 6
  // >= 3. The line index holds no hit counts and stays valid.
  for (Breakpoint& b : breakpoints_)
    if (b.id == id) {
      b.hitCondition = hitCondition;
      return true;
    }
  return false;
}

void Debugger::removeAllBreakpoints() {
  breakpoints_.clear();
  dataBreakpoints_.clear();
  ++generation_;
  changed();
}

std::optional<std::string> Debugger::addDataBreakpoint(int16_t script, const std::string& name, int* id) {
  const core::Script* s = interpreter_->script(script);
  if (s == nullptr) return "no script " + std::to_string(script);
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(uint8_t(c)));
  if (!core::assignedType(lower)) return "not a variable: '" + lower + "' (a name ends in %, # or $)";
  DataBreakpoint b;
  b.id = nextId_++;
  b.script = script;
  b.name = lower;
  // The present value is the baseline for dataChanged. A variable that does not exist yet gives
  // nothing, so its creation later counts as a change.
  b.last = readVariable(interpreter_->variables(), script, lower, &b.record);
  dataBreakpoints_.push_back(std::move(b));
  if (id != nullptr) *id = dataBreakpoints_.back().id;
  changed();
  return std::nullopt;
}

void Debugger::clearDataBreakpoints() {
  dataBreakpoints_.clear();
  changed();
}

// Resuming

void Debugger::resume() {
  // A resume must not bring a detached debugger back to Run.
  if (mode_ != Mode::Detached) mode_ = Mode::Run;
  changed();
}

void Debugger::stepLine(int16_t script) {
  mode_ = Mode::StepLine;
  stepScript_ = script;
  changed();
}

void Debugger::stepPass() {
  mode_ = Mode::StepPass;
  changed();
}

void Debugger::pause() {
  if (mode_ == Mode::Detached) return;
  mode_ = Mode::Pause;
  changed();
}

// Only a flag: stop() acts on it once the session has returned, and DebugHooks reads it between
// passes through terminating().
void Debugger::terminate() { terminate_ = true; }

void Debugger::detach() {
  mode_ = Mode::Detached;
  // With both lists empty and the mode Detached, tells() answers false for every position.
  breakpoints_.clear();
  dataBreakpoints_.clear();
  ++generation_;
  changed();
}

// Lines

const Debugger::Lines& Debugger::linesOf(const core::Script& script) const {
  // The entry is made on first use. Name and size together show whether the number now belongs to
  // another script.
  Lines& lines = lines_[script.number];
  if (lines.name != script.name || lines.size != script.copy.size() || lines.starts.empty()) {
    // Generation 0 is below any value of generation_, which starts at 1, so the breakpoint index
    // is always built after the starts.
    lines = Lines{script.name, script.copy.size(), 0, {}, {}};
    // Positions count from 1. An empty copy still gets one start, which keeps the list from being
    // empty and from being rebuilt at each call.
    for (uint32_t p = 1, next = 0; !script.copy.endsBefore(p) || lines.starts.empty(); p = next) {
      lines.starts.push_back(p);
      script.copy.lineAt(p, next);
      // Without progress the loop would not end.
      if (next <= p) break;
    }
  }
  if (lines.generation != generation_) {
    lines.generation = generation_;
    lines.breakpointsAt.clear();
    const std::string file = lowerFileName(script.name);
    for (size_t k = 0; k < breakpoints_.size(); ++k) {
      const Breakpoint& b = breakpoints_[k];
      // A breakpoint past the last line stays in the list but gets no position, so it does not
      // stop the run in this script.
      if (b.line >= 1 && size_t(b.line) <= lines.starts.size() && lowerFileName(b.file) == file)
        lines.breakpointsAt[lines.starts[size_t(b.line - 1)]].push_back(k);
    }
  }
  return lines;
}

int Debugger::lineOf(const core::Script& script, uint32_t position) const {
  const auto& starts = linesOf(script).starts;
  return int(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin());
}

std::string Debugger::fileOf(const core::Script& script) const { return lowerFileName(script.name); }

// Must agree with lineRuns: a position denied here may run without a call, and a stop wanted there
// would be missed.
bool Debugger::tells(const core::Script& script, uint32_t position) const {
  if (seesEveryLine()) return true;
  if (breakpoints_.empty()) return false;
  return linesOf(script).breakpointsAt.count(position) != 0;
}

Stop Debugger::stopAt(const core::Script& script, uint32_t position, std::string_view text, StopReason reason) const {
  Stop s;
  s.reason = reason;
  s.script = script.number;
  s.position = position;
  s.line = lineOf(script, position);
  s.file = fileOf(script);
  s.text = std::string(text);
  return s;
}

// The line hook

void Debugger::lineRuns(const core::Script& script, uint32_t position, std::string_view text) {
  if (mode_ == Mode::Detached) return;
  // Nothing can stop the run here, so all that is left is to pass on a change that is still
  // pending.
  if (mode_ == Mode::Run && breakpoints_.empty() && dataBreakpoints_.empty()) return settleLines();
  if (!dataBreakpoints_.empty()) {
    // The line before this one, of whichever script, is the one that changed a variable.
    Stop data;
    const bool changed = dataChanged(data);
    // Built before lastFile_ and lastLine_ move on to the current line, since the line that ran
    // before it made the change.
    const std::string changedBy = lastFile_ + ":" + std::to_string(lastLine_);
    lastFile_ = fileOf(script);
    lastLine_ = lineOf(script, position);
    if (changed) {
      Stop s = stopAt(script, position, text, StopReason::DataBreakpoint);
      s.breakpoints = data.breakpoints;
      s.description = data.description + " by " + changedBy;
      // A data stop goes first: the conditions and hit counts of this line's own breakpoints are
      // left as they were.
      return stop(std::move(s));
    }
  }

  std::vector<int> hit;
  if (!breakpoints_.empty()) {
    const Lines& lines = linesOf(script);
    if (auto found = lines.breakpointsAt.find(position); found != lines.breakpointsAt.end()) {
      const std::vector<size_t> indexes = found->second;  // a log point's evaluation may change nothing here
      for (size_t k : indexes) {
        Breakpoint& b = breakpoints_[k];
        std::string error;
        // A condition that fails to evaluate counts as met, so a mistake in it shows as a stop
        // instead of a breakpoint that stays silent.
        if (!b.condition.empty() && !conditionHolds(script.number, b.condition, error) && error.empty()) continue;
        // Only hits with the condition met count: for "x% > 3" with count "3" and x% going 2, 4,
        // 5, 6, the hits are 1, 2, 3 at 4, 5, 6, and the run stops at 6.
        ++b.hits;
        if (!b.hitCondition.empty() && !hitCountReached(b.hitCondition, b.hits)) continue;
        if (!b.logMessage.empty()) {
          // A log point is not added to `hit`, so it does not halt the run, while other
          // breakpoints on the same line still can.
          session_.logged(interpolate(script.number, b.logMessage), stopAt(script, position, text, StopReason::Breakpoint));
          continue;
        }
        hit.push_back(b.id);
      }
    }
  }
  // A breakpoint wins over a step or pause due at the same line; stop() resets the mode, so that
  // step is over too.
  if (!hit.empty()) {
    Stop s = stopAt(script, position, text, StopReason::Breakpoint);
    s.breakpoints = std::move(hit);
    return stop(std::move(s));
  }

  switch (mode_) {
    case Mode::Run:
    case Mode::Detached: break;
    case Mode::Entry: return stop(stopAt(script, position, text, StopReason::Entry));
    case Mode::Pause: return stop(stopAt(script, position, text, StopReason::Pause));
    case Mode::StepLine: {
      // The step ends at the script's next line, or anywhere once it has ended.
      const core::Script* stepped = interpreter_->script(stepScript_);
      if (script.number == stepScript_ || stepped == nullptr || !stepped->running())
        return stop(stopAt(script, position, text, StopReason::Step));
      break;
    }
    case Mode::StepPass: {
      // The walk has come round: a number not above the one stopped at, unless an exclusive
      // section keeps the pass on its script.
      const int16_t exclusive = interpreter_->lineState().exclusiveScript;
      const bool sectionRepeats = exclusive == script.number && exclusive < interpreter_->highestScript();
      // Stopped in script 2 of 3, a line of script 3 raises stepScript_ to 3, and then a line of
      // script 1 stops, since 1 <= 3.
      if (script.number <= stepScript_ && !sectionRepeats)
        return stop(stopAt(script, position, text, StopReason::Step));
      stepScript_ = std::max(stepScript_, script.number);
      break;
    }
  }
  settleLines();
}

void Debugger::stop(Stop s) {
  // Comes first, so that the session has heard of a script's start before it is told of a stop in
  // it.
  noteScripts();
  // Must be set before stopped(), where the session's step, pause or detach overwrites it.
  mode_ = Mode::Run;  // the session chooses how it goes on
  stepScript_ = s.script;
  stopping_ = true;
  if (interrupt_ != nullptr) *interrupt_ = 0;  // a Ctrl+C at the prompt asks for nothing more
  session_.stopped(s);
  stopping_ = false;
  // Values seen now are the values a data breakpoint compares with; the line stopped at runs
  // next.
  for (DataBreakpoint& b : dataBreakpoints_) b.last = readVariable(interpreter_->variables(), b.script, b.name, &b.record);
  lastFile_ = s.file;
  lastLine_ = s.line;
  // A stepLine given during the stop may have changed stepScript_; a pass is measured from the
  // script stopped in.
  if (mode_ == Mode::StepPass) stepScript_ = s.script;
  changed();
  settleLines();
  // Comes last, as it ends the program. After a fatal error the method returns instead, so that
  // DebugHooks can hand the message to the inner hooks.
  if (terminate_ && s.reason != StopReason::FatalError) platform::stopProgram();
}

void Debugger::settleLines() {
  // However many changes a session makes during one stop, the interpreter is told once.
  if (!settle_) return;
  settle_ = false;
  interpreter_->lineHookChanged();
}

bool Debugger::dataChanged(Stop& stop) {
  bool changed = false;
  for (DataBreakpoint& b : dataBreakpoints_) {
    std::optional<Value> now = readVariable(interpreter_->variables(), b.script, b.name, &b.record);
    // Nothing and a value differ too, so a variable that appears or vanishes is reported.
    if (now == b.last) continue;
    const std::string before = b.last ? format(*b.last) : std::string("nothing");
    stop.breakpoints.push_back(b.id);
    if (!stop.description.empty()) stop.description += "; ";
    stop.description += b.name + " of script " + std::to_string(b.script) + " changed from " + before + " to " +
                        (now ? format(*now) : std::string("nothing"));
    // The new value becomes the baseline, so one change is reported once. The loop goes on, so one
    // stop can name several variables.
    b.last = std::move(now);
    changed = true;
  }
  return changed;
}

bool Debugger::conditionHolds(int16_t script, const std::string& condition, std::string& error) {
  core::Interpreter& in = *interpreter_;
  std::string op;
  const size_t at = comparisonAt(condition, op);
  if (at == std::string::npos) {
    const auto v = in.evaluateFor(script, condition);
    error = v.error;
    return v.type == core::ValueType::String ? !v.text.empty() : v.type == core::ValueType::Double ? v.real != 0 : v.integer != 0;
  }
  // Both sides of the left one's type, as "loop" compares them.
  const auto a = in.evaluateFor(script, condition.substr(0, at));
  // Skips the operator and its two spaces: in "x% > 3" the match is at 2, so the right side begins
  // at 2 + 1 + 2 = 5.
  const auto b = in.evaluateFor(script, condition.substr(at + op.size() + 2), a.type);
  // The left side's error goes first. The result below then means nothing, and lineRuns checks the
  // error.
  error = !a.error.empty() ? a.error : b.error;
  const core::Comparison c = core::comparisonOf(op);
  if (a.type == core::ValueType::String) return core::holds(c, a.text, b.text);
  if (a.type == core::ValueType::Double) return core::holds(c, a.real, b.real);
  return core::holds(c, a.integer, b.integer);
}

bool Debugger::hitCountReached(const std::string& condition, int hits) {
  std::string op;
  size_t i = 0;
  while (i < condition.size() && std::string_view("<>=%! ").find(condition[i]) != std::string_view::npos) {
    // Spaces are dropped, so "> = 3" reads as ">=" and 3.
    if (condition[i] != ' ') op += condition[i];
    ++i;
  }
  int n = 0;
  const auto [end, error] = std::from_chars(condition.data() + i, condition.data() + condition.size(), n);
  if (error != std::errc() || n < 0) return true;  // a count that cannot be read stops always
  if (op.empty() || op == ">=") return hits >= n;
  if (op == ">") return hits > n;
  if (op == "=" || op == "==") return hits == n;
  if (op == "<") return hits < n;
  if (op == "<=") return hits <= n;
  // The test of n comes first to avoid dividing by zero: "% 0" does not stop, "% 3" stops at hits
  // 3, 6 and 9.
  if (op == "%") return n > 0 && hits % n == 0;
  return true;
}

std::string Debugger::interpolate(int16_t script, const std::string& message) {
  std::string out;
  for (size_t i = 0; i < message.size(); ++i) {
    // A brace that is not closed is written as it stands.
    const size_t close = message[i] == '{' ? message.find('}', i) : std::string::npos;
    if (close == std::string::npos) {
      out += message[i];
      continue;
    }
    const auto v = interpreter_->evaluateFor(script, message.substr(i + 1, close - i - 1));
    // Text goes in raw, other types through format(), and an error stands in angle brackets, so
    // that a bad expression does not lose the rest of the message.
    out += v.error.empty() ? (v.type == core::ValueType::String ? v.text : format(valueOf(v))) : "<" + v.error + ">";
    // The loop's own step then passes the closing brace: with x% at 5, "x={x%}!" gives "x=5!".
    i = close;
  }
  return out;
}

// The run's hooks

void Debugger::between() {
  // The hooks can call this before attach().
  if (interpreter_ == nullptr) return;
  if (interrupt_ != nullptr && *interrupt_ != 0) {
    *interrupt_ = 0;
    if (mode_ == Mode::Detached)
      terminate();  // nothing stops any more: the interrupt ends the run, as without a debugger
    else
      pause();
  }
  // Done in detached mode too, so the session still hears of scripts that start and end.
  noteScripts();
  if (mode_ != Mode::Detached) session_.between();
  settleLines();
}

void Debugger::fatalErrorComes(const std::string& message) {
  if (mode_ == Mode::Detached || interpreter_ == nullptr) return;
  Stop s;
  s.reason = StopReason::FatalError;
  s.description = message;
  if (const core::Script* script = interpreter_->script(interpreter_->runningScript())) {
    s.script = script->number;
    const core::Interpreter::SourcePlace place = interpreter_->runningPlace();
    s.line = place.line;
    s.file = fileOf(*script);
    const Lines& lines = linesOf(*script);
    // The place may lie outside the indexed lines; then position and text stay empty.
    if (place.line >= 1 && size_t(place.line) <= lines.starts.size()) {
      s.position = lines.starts[size_t(place.line - 1)];
      uint32_t next = 0;
      s.text = std::string(script->copy.lineAt(s.position, next));
    }
  }
  stop(std::move(s));
}

void Debugger::runEnded(const core::RunEnding& ending) {
  // Scripts still known to run get their end reported before the run's own.
  for (const auto& [number, name] : running_) session_.scriptEnded(number);
  running_.clear();
  session_.ended(ending);
}

void Debugger::noteScripts() {
  core::Interpreter& in = *interpreter_;
  for (auto it = running_.begin(); it != running_.end();) {
    const core::Script* s = in.script(it->first);
    // The name is compared as well: a number given to another script between two calls counts as
    // an end and, in the loop below, a start.
    if (s != nullptr && s->running() && s->name == it->second) {
      ++it;
      continue;
    }
    const int16_t number = it->first;
    // The number was copied out first, because erasing invalidates the iterator. The entry is gone
    // before the session is called.
    it = running_.erase(it);
    session_.scriptEnded(number);
  }
  for (int16_t n = 1; n <= in.highestScript(); ++n) {
    const core::Script* s = in.script(n);
    if (s == nullptr || !s->running() || running_.count(n)) continue;
    running_[n] = s->name;
    session_.scriptStarted(n, fileOf(*s));
  }
}

}  // namespace vx::debug
