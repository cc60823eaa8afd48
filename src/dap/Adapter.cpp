/*
 * Carries a debugging conversation between an editor and a run. A reader thread parses messages
 * and queues them; awaitLaunch(), between(), stopped() and finish() take them out through next()
 * and pass them to handle(), which guards answer() against malformed fields. The result of
 * answer() tells stopped() whether to let the run go on. The phase decides whether the interpreter
 * may be asked: attached() holds while running or stopped, and outside that the requests for run
 * data get empty lists or a refusal. Echoed text is gathered and sent ahead of stops, log messages
 * and the exit, which keeps the output in the order of the run.
 */
#include "dap/Adapter.h"

#include <chrono>

#include "core/Interpreter.h"
#include "core/Script.h"
#include "debug/WhatItSees.h"

namespace vx::dap {

namespace {

// Scopes of a frame: variablesReference = script * 8 + kind.
enum Kind { kIntegers = 1, kDoubles, kStrings, kMachine, kWindows };
// Dividing by this undoes the reference: the strings of script 2 are 2 * 8 + 3 = 19, and 19 / 8 =
// 2, 19 % 8 = 3. A kind must stay below 8, and none is 0, since a reference of 0 tells the editor
// that there is nothing to expand.
constexpr int kKinds = 8;

const char* stopReason(debug::StopReason reason) {
  switch (reason) {
    case debug::StopReason::Entry: return "entry";
    case debug::StopReason::Breakpoint: return "breakpoint";
    case debug::StopReason::Step: return "step";
    case debug::StopReason::Pause: return "pause";
    case debug::StopReason::DataBreakpoint: return "data breakpoint";
    case debug::StopReason::FatalError: return "exception";
  }
  return "step";
}

std::string text(const debug::Value& v) { return debug::format(v); }

// Kinds other than doubles and strings come out as Integer, so the caller has to check the range
// first, as variables() does.
core::ValueType typeOf(int kind) {
  return kind == kDoubles ? core::ValueType::Double : kind == kStrings ? core::ValueType::String : core::ValueType::Integer;
}

}  // namespace

Adapter::Adapter(int in, int out) : writer_(-1, out), debugger_(*this) {
  // The thread gets a transport of its own and a copy of the pointer to the inbox, nothing of the
  // adapter itself, so it may stay blocked in a read after the adapter is destroyed.
  std::thread(readRequests, lsp::Transport(in, -1), inbox_).detach();
}

Adapter::~Adapter() = default;

void Adapter::readRequests(lsp::Transport reader, std::shared_ptr<Inbox> inbox) {
  for (;;) {
    std::string error;
    std::optional<std::string> body = reader.read(error);
    Json message;
    // With exceptions turned off, text that is not JSON gives a discarded value, which the
    // is_object() test below drops. A throw would leave the thread's function and end the process.
    // Parsing comes before the lock, so the run's thread does not wait for it.
    if (body) message = Json::parse(*body, nullptr, false);
    std::lock_guard lock(inbox->mutex);
    if (!body) {
      inbox->ended = true;
      inbox->arrived.notify_all();
      return;
    }
    if (message.is_object()) inbox->queue.push_back(std::move(message));
    inbox->arrived.notify_all();
  }
}

std::optional<Json> Adapter::next(double seconds, bool& ended) {
  Inbox& in = *inbox_;
  std::unique_lock lock(in.mutex);
  // The predicate is checked under the lock, so a message queued before the wait starts is not
  // missed and a spurious wake-up does no harm.
  const auto ready = [&] { return !in.queue.empty() || in.ended; };
  if (seconds < 0)
    in.arrived.wait(lock, ready);
  else
    in.arrived.wait_for(lock, std::chrono::duration<double>(seconds), ready);
  // The end is reported after the queue has been emptied: requests that arrived before the input
  // closed are still answered.
  ended = in.queue.empty() && in.ended;
  if (in.queue.empty()) return std::nullopt;
  Json message = std::move(in.queue.front());
  in.queue.pop_front();
  return message;
}

void Adapter::send(const Json& message) {
  // Script text may hold bytes that are not valid UTF-8; the replace handler substitutes them,
  // where the default one would throw.
  writer_.write(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Adapter::respond(const Json& request, Json body, bool success, const std::string& message) {
  // handle() calls this from its catch block too, where a second exception would escape, so the
  // fields are tested by hand instead of read with value(). A missing or wrongly typed "seq" is
  // answered as 0, such a "command" as an empty string.
  const Json& seq = request.contains("seq") ? request["seq"] : Json();
  const Json& command = request.contains("command") ? request["command"] : Json();
  Json r = {{"seq", sequence_++}, {"type", "response"}, {"request_seq", seq.is_number_integer() ? seq : Json(0)},
            {"command", command.is_string() ? command : Json("")}, {"success", success}};
  if (!body.is_null() && !body.empty()) r["body"] = std::move(body);
  if (!message.empty()) r["message"] = message;
  send(r);
}

void Adapter::event(const std::string& name, Json body) {
  // Events and responses draw on the same counter, so the numbers follow the order of sending.
  Json e = {{"seq", sequence_++}, {"type", "event"}, {"event", name}};
  if (!body.empty()) e["body"] = std::move(body);
  send(e);
}

void Adapter::echo(std::string_view text) { output_ += text; }

void Adapter::flushOutput() {
  if (output_.empty()) return;
  event("output", {{"category", "stdout"}, {"output", output_}});
  output_.clear();
}

std::optional<Launch> Adapter::awaitLaunch() {
  // "launch" and "configurationDone" may come in either order, and the breakpoints usually between
  // them; the run waits until both have been seen.
  while (!configured_ || !launch_) {
    bool ended = false;
    std::optional<Json> request = next(-1, ended);
    if (ended || disconnected_) return std::nullopt;
    if (request) handle(*request);
    if (disconnected_) return std::nullopt;
  }
  phase_ = Phase::Running;
  return launch_;
}

void Adapter::launchFailed(const std::string& message) {
  event("output", {{"category", "stderr"}, {"output", message + "\n"}});
  // No "exited" is sent, as there was no run to have a status. The phase also keeps a later
  // "disconnect" from terminating the debugger.
  phase_ = Phase::Finished;
  event("terminated");
}

void Adapter::finish(int status) {
  flushOutput();
  // Set before the closing requests are answered, so that attached() is false and they no longer
  // reach into the interpreter of a finished run.
  phase_ = Phase::Finished;
  event("exited", {{"exitCode", status}});
  event("terminated");
  // What the editor still asks (threads, disconnect) is answered until it goes.
  while (!disconnected_) {
    bool ended = false;
    std::optional<Json> request = next(-1, ended);
    if (ended) return;
    if (request) handle(*request);
  }
}

// debug::Session

void Adapter::stopped(const debug::Stop& stop) {
  flushOutput();
  phase_ = Phase::Stopped;
  // Points at the caller's object, so it must be cleared before returning. Meanwhile stackTrace()
  // takes the position of the stopped script from it, and evaluate() the script when no frame is
  // given.
  stop_ = &stop;
  Json body = {{"reason", stopReason(stop.reason)}, {"threadId", stop.script}, {"allThreadsStopped", true}};
  if (!stop.breakpoints.empty()) body["hitBreakpointIds"] = stop.breakpoints;
  if (!stop.description.empty()) {
    body["description"] = stop.description;
    body["text"] = stop.description;
  }
  event("stopped", body);
  for (;;) {
    bool ended = false;
    // With a callback set, the wait is cut into slices of 0.03 seconds so that the callback runs
    // while the editor is silent; without one, it lasts until a request or the end of the input.
    std::optional<Json> request = next(whileWaiting ? 0.03 : -1, ended);
    if (ended) {
      debugger_.terminate();  // the editor went
      break;
    }
    if (!request) {
      if (whileWaiting && !whileWaiting()) {
        debugger_.terminate();
        break;
      }
      continue;
    }
    // True comes from the commands that resume or end the run. Others, such as "variables" or
    // "evaluate", are answered and the stop goes on.
    if (handle(*request)) break;
  }
  stop_ = nullptr;
  if (phase_ == Phase::Stopped) phase_ = Phase::Running;
  // Left out when the run is being terminated, since it does not continue then.
  if (!debugger_.terminating()) event("continued", {{"threadId", stop.script}, {"allThreadsContinued", true}});
}

void Adapter::logged(const std::string& text, const debug::Stop& where) {
  flushOutput();
  event("output", {{"category", "console"}, {"output", text + "\n"}, {"source", source(where.file)}, {"line", where.line}});
}

void Adapter::between() {
  flushOutput();
  for (;;) {
    bool ended = false;
    // Zero seconds takes what is queued without holding up the run. The result of handle() is not
    // needed here, as there is no stop to leave.
    std::optional<Json> request = next(0, ended);
    if (ended) debugger_.terminate();
    if (!request) return;
    handle(*request);
  }
}

void Adapter::scriptStarted(int16_t number, const std::string&) {
  event("thread", {{"reason", "started"}, {"threadId", number}});
}

void Adapter::scriptEnded(int16_t number) { event("thread", {{"reason", "exited"}, {"threadId", number}}); }

// Requests

// A request whose fields are not of their types is refused; the conversation goes on.
bool Adapter::handle(const Json& request) {
  // value() throws when a field is present with another type, for example a "line" given as a
  // string. The request then gets a failed response, and returning false keeps a stopped run
  // stopped.
  try {
    return answer(request);
  } catch (const Json::exception& error) {
    respond(request, {}, false, std::string("a malformed request: ") + error.what());
    return false;
  }
}

bool Adapter::answer(const Json& request) {
  if (request.value("type", "") != "request") return false;
  const std::string command = request.value("command", "");
  const Json arguments = request.contains("arguments") && request["arguments"].is_object() ? request["arguments"] : Json::object();
  // The resuming commands return this, so the same "continue" gives true at a stop and false while
  // the run goes on.
  const bool stopped = phase_ == Phase::Stopped;
  if (command == "initialize") {
    respond(request, {{"supportsConfigurationDoneRequest", true},
                      {"supportsConditionalBreakpoints", true},
                      {"supportsHitConditionalBreakpoints", true},
                      {"supportsLogPoints", true},
                      {"supportsDataBreakpoints", true},
                      {"supportsSetVariable", true},
                      {"supportsEvaluateForHovers", true},
                      {"supportsTerminateRequest", true},
                      {"supportsStepBack", false}});
    // Must follow the response: it is the editor's signal to send its breakpoints, which it closes
    // with "configurationDone".
    event("initialized");
  } else if (command == "launch") {
    if (!arguments.contains("script") || !arguments["script"].is_string()) {
      respond(request, {}, false, "launch needs \"script\", the script to run");
      return false;
    }
    Launch l;
    l.script = arguments["script"].get<std::string>();
    if (arguments.contains("args") && arguments["args"].is_array())
      for (const Json& a : arguments["args"])
        if (a.is_string()) l.arguments.push_back(a.get<std::string>());
    l.headless = arguments.value("headless", true);
    l.cwd = arguments.value("cwd", std::string());
    l.stopOnEntry = arguments.value("stopOnEntry", false);
    launch_ = l;
    // Given before the run begins; with stopOnEntry the debugger is left in its starting state
    // instead.
    if (!l.stopOnEntry) debugger_.resume();
    respond(request);
  } else if (command == "configurationDone") {
    configured_ = true;
    respond(request);
  } else if (command == "setBreakpoints") {
    respond(request, setBreakpoints(arguments));
  } else if (command == "setDataBreakpoints") {
    respond(request, setDataBreakpoints(arguments));
  } else if (command == "dataBreakpointInfo") {
    respond(request, dataBreakpointInfo(arguments));
  } else if (command == "setExceptionBreakpoints") {
    // "initialize" names no exception filters, so there is nothing to set, but the request is
    // still accepted.
    respond(request, {{"breakpoints", Json::array()}});
  } else if (command == "threads") {
    Json threads = Json::array();
    if (attached())
      for (const debug::ScriptSeen& s : debug::scriptsOf(debugger_))
        if (s.running) threads.push_back({{"id", s.number}, {"name", s.file + " (" + std::to_string(s.number) + ")"}});
    respond(request, {{"threads", threads}});
  } else if (command == "stackTrace") {
    respond(request, stackTrace(arguments));
  } else if (command == "scopes") {
    respond(request, scopes(arguments));
  } else if (command == "variables") {
    respond(request, variables(arguments));
  } else if (command == "evaluate") {
    std::string error;
    Json body = evaluate(arguments, error);
    respond(request, body, error.empty(), error);
  } else if (command == "setVariable") {
    std::string error;
    Json body = setVariable(arguments, error);
    respond(request, body, error.empty(), error);
  } else if (command == "continue") {
    debugger_.resume();
    respond(request, {{"allThreadsContinued", true}});
    return stopped;
  } else if (command == "next" || command == "stepIn") {
    // Both commands take the same line step; the thread's id is the script's number.
    debugger_.stepLine(int16_t(arguments.value("threadId", 0)));
    respond(request);
    return stopped;
  } else if (command == "stepOut") {
    debugger_.stepPass();
    respond(request);
    return stopped;
  } else if (command == "pause") {
    debugger_.pause();
    respond(request);
  } else if (command == "disconnect" || command == "terminate") {
    // "terminate" ends the run but keeps the conversation open; "disconnect" also sets the flag
    // that awaitLaunch() and finish() watch. At a stop both return true, which lets stopped()
    // return so that the run can end.
    if (phase_ != Phase::Finished) debugger_.terminate();
    respond(request);
    if (command == "disconnect") disconnected_ = true;
    return stopped;
  } else {
    respond(request, {}, false, "not supported: " + command);
  }
  return false;
}

Json Adapter::source(const std::string& file) const {
  // The path is tidied without looking at the disk: folder "/w/run" and file "../a.scr" give
  // "/w/a.scr". An absolute file name replaces the folder altogether.
  return {{"name", file}, {"path", (folder_ / file).lexically_normal().string()}};
}

Json Adapter::setBreakpoints(const Json& arguments) {
  std::string path;
  if (arguments.contains("source") && arguments["source"].is_object())
    path = arguments["source"].value("path", arguments["source"].value("name", std::string()));
  std::vector<debug::Breakpoint> wanted;
  if (arguments.contains("breakpoints") && arguments["breakpoints"].is_array())
    for (const Json& b : arguments["breakpoints"]) {
      if (!b.is_object()) continue;
      debug::Breakpoint w;
      w.line = b.value("line", 0);
      w.condition = b.value("condition", std::string());
      w.hitCondition = b.value("hitCondition", std::string());
      w.logMessage = b.value("logMessage", std::string());
      wanted.push_back(w);
    }
  Json set = Json::array();
  // The reply is built from what the debugger returns, not from what was asked, so the editor
  // learns the line it settled on; a line below 1 is shown as unverified.
  for (const debug::Breakpoint& b : debugger_.setBreakpoints(path, wanted))
    set.push_back({{"id", b.id}, {"verified", b.line >= 1}, {"line", b.line}});
  return {{"breakpoints", set}};
}

// A variable of a scope is "SCRIPT:NAME".
Json Adapter::dataBreakpointInfo(const Json& arguments) {
  const std::string name = arguments.value("name", std::string());
  const int reference = arguments.value("variablesReference", 0);
  const int kind = reference % kKinds;
  if (!attached() || reference == 0 || kind < kIntegers || kind > kStrings)
    return {{"dataId", nullptr}, {"description", "only a script's variables can be watched"}};
  // For reference 19 and the name "a$" this gives script 2 and the id "2:a$", which
  // setDataBreakpoints() takes apart again.
  const int script = reference / kKinds;
  return {{"dataId", std::to_string(script) + ":" + name},
          {"description", name + " of script " + std::to_string(script)},
          {"accessTypes", Json::array({"write"})}};
}

Json Adapter::setDataBreakpoints(const Json& arguments) {
  // The request carries the complete list, so whatever it no longer names has to go first.
  debugger_.clearDataBreakpoints();
  Json set = Json::array();
  if (arguments.contains("breakpoints") && arguments["breakpoints"].is_array())
    for (const Json& b : arguments["breakpoints"]) {
      const std::string id = b.is_object() ? b.value("dataId", std::string()) : std::string();
      // The first colon separates the two parts: in "2:a$" it is at 1, atoi stops there and gives
      // 2, and the rest is the name. A colon at 0 has no script before it and is refused.
      const size_t colon = id.find(':');
      int created = 0;
      // Starts as a failure, so an entry that never reaches the debugger is still answered, with
      // this message; an empty optional from the debugger means success.
      std::optional<std::string> error = std::string("not a variable of a script");
      if (attached() && colon != std::string::npos && colon > 0)
        error = debugger_.addDataBreakpoint(int16_t(std::atoi(id.c_str())), id.substr(colon + 1), &created);
      Json entry = {{"verified", !error}};
      if (error) entry["message"] = *error;
      else entry["id"] = created;
      set.push_back(entry);
    }
  return {{"breakpoints", set}};
}

Json Adapter::stackTrace(const Json& arguments) {
  const int16_t script = int16_t(arguments.value("threadId", 0));
  Json frames = Json::array();
  if (attached()) {
    // The stop's position applies to the script that stopped; for another script, or while
    // running, 0 is passed.
    const uint32_t position = stop_ != nullptr && stop_->script == script ? stop_->position : 0;
    const auto seen = debug::framesOf(debugger_, script, position);
    // Frame 2 of script 2 has the id 2 * 16 + 2 = 34, and scriptOfFrame() gets back 34 / 16 = 2,
    // which works for k up to 15. Levels count down: of three frames, k = 1 is level 2 and k = 2
    // is level 1.
    for (size_t k = 0; k < seen.size(); ++k)
      frames.push_back({{"id", script * 16 + int(k)},
                        {"name", k == 0 ? seen[k].text : seen[k].name + " level " + std::to_string(seen.size() - k)},
                        {"source", source(seen[k].file)},
                        {"line", seen[k].line},
                        {"column", 1}});
  }
  return {{"stackFrames", frames}, {"totalFrames", frames.size()}};
}

Json Adapter::scopes(const Json& arguments) {
  const int script = scriptOfFrame(arguments.value("frameId", 0));
  Json scopes = Json::array();
  const char* names[] = {"", "Integers", "Doubles", "Strings", "Machine"};
  // The frame decides nothing but the script, so its loop levels show the same scopes. The windows
  // are not a scope of their own; they are reached through an entry of "Machine".
  for (int kind = kIntegers; kind <= kMachine; ++kind)
    scopes.push_back({{"name", names[kind]}, {"variablesReference", script * kKinds + kind}, {"expensive", false}});
  return {{"scopes", scopes}};
}

Json Adapter::variables(const Json& arguments) {
  const int reference = arguments.value("variablesReference", 0);
  const int16_t script = int16_t(reference / kKinds);
  const int kind = reference % kKinds;
  Json list = Json::array();
  if (!attached()) return {{"variables", list}};
  core::Interpreter& in = debugger_.interpreter();
  if (kind >= kIntegers && kind <= kStrings) {
    for (const debug::Variable& v : debug::variablesOf(in, script, typeOf(kind)))
      list.push_back({{"name", v.name}, {"value", text(v.value)}, {"variablesReference", 0}});
  } else if (kind == kMachine) {
    for (const debug::Item& item : debug::machineOf(in))
      list.push_back({{"name", item.name}, {"value", item.value}, {"variablesReference", 0}});
    const auto windows = debug::windowsOf(in);
    // The entry can be expanded when there are windows to list: for script 2 its reference is 2 *
    // 8 + 5 = 21, which comes back to this method as kWindows.
    list.push_back({{"name", "windows"},
                    {"value", std::to_string(in.desktop().tables().windowCount) + " windows"},
                    {"variablesReference", windows.empty() ? 0 : script * kKinds + kWindows}});
  } else if (kind == kWindows) {
    int k = 0;
    for (const std::string& line : debug::windowsOf(in))
      list.push_back({{"name", std::to_string(++k)}, {"value", line}, {"variablesReference", 0}});
  }
  return {{"variables", list}};
}

Json Adapter::evaluate(const Json& arguments, std::string& error) {
  if (!attached()) {
    error = "no run";
    return {};
  }
  // A missing frame, or an id below 16, gives script 0; the stopped script is used then, and
  // script 1 when nothing is stopped.
  int16_t script = scriptOfFrame(arguments.value("frameId", 0));
  if (script == 0 && stop_ != nullptr) script = stop_->script;
  if (script == 0) script = 1;
  const auto v = debugger_.interpreter().evaluateFor(script, arguments.value("expression", std::string()));
  if (!v.error.empty()) {
    error = v.error;
    return {};
  }
  return {{"result", text(debug::Value{v.type, v.integer, v.real, v.text})}, {"variablesReference", 0}};
}

Json Adapter::setVariable(const Json& arguments, std::string& error) {
  const int reference = arguments.value("variablesReference", 0);
  const int16_t script = int16_t(reference / kKinds);
  const int kind = reference % kKinds;
  const std::string name = arguments.value("name", std::string());
  if (!attached() || kind < kIntegers || kind > kStrings) {
    error = "only a script's variables can be set";
    return {};
  }
  core::Interpreter& in = debugger_.interpreter();
  // An empty text means the assignment succeeded, and answer() derives the response's success from
  // it. The scope's kind serves as a check alone; the variable is chosen by script and name.
  error = in.assignFor(script, name, arguments.value("value", std::string()));
  if (!error.empty()) return {};
  // Read back from the interpreter, so the editor shows the value as stored and not the text that
  // was typed.
  const auto v = debug::readVariable(in.variables(), script, name);
  return {{"value", v ? text(*v) : std::string()}};
}

}  // namespace vx::dap
