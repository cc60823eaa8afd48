// voranex: runs a script, in a window or headless.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <poll.h>
#include <unistd.h>

#include "ChangeWatch.h"
#include "Config.h"
#include "Options.h"
#include "RunPlace.h"
#include "Signals.h"
#include "core/Checker.h"
#include "core/Interpreter.h"
#include "core/Program.h"
#include "debug/DebugHooks.h"
#include "debug/Debugger.h"
#include "debug/Terminal.h"
#include "dap/Adapter.h"
#include "host/AnnouncingHooks.h"
#include "host/Captures.h"
#include "host/EndingCapture.h"
#include "host/FrameRenderer.h"
#include "host/HeadlessHost.h"
#include "host/OutputFile.h"
#include "host/PassRecording.h"
#include "host/Png.h"
#include "host/Recording.h"
#include "host/Replay.h"
#include "host/StandardOutput.h"
#include "host/StopSignal.h"
#include "host/TextDump.h"
#include "host/speech/Speech.h"
#include "lsp/LanguageServer.h"
#if VORANEX_HAS_GIF
#include "host/gif/GifRecording.h"
#endif
#if VORANEX_HAS_WINDOW
#include "host/window/WindowHost.h"
#endif
#include "machine/Machine.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace {

int usageError(const std::string& message) {
  std::cerr << "voranex: " << message << "\n";
  return vx::platform::exit_status::kUsage;
}

// "-" is standard output, which is checked as the program ends.
vx::platform::Expected<void> writeTextDump(const std::string& target, const vx::machine::TextScreen& screen) {
  std::string dump = vx::host::textDump(screen);
  if (target != "-") return vx::host::writeOutputFile(target, dump);
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return {};
}

// Everything written to standard output went out; a failure not said before is said now.
bool standardOutputWritten() {
  const bool failedBefore = std::ferror(stdout) != 0;
  if (std::fflush(stdout) == 0 && !failedBefore) return true;
  if (!failedBefore) std::cerr << "voranex: cannot write to standard output: " << std::strerror(errno) << "\n";
  return false;
}

std::string scriptName(const vx::app::RunPlace& place) {
  return place.script ? vx::core::Program::startScriptName(*place.script) : std::string();
}

#if VORANEX_HAS_WINDOW
bool displayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != 0) || (wayland != nullptr && *wayland != 0);
}

std::string windowTitle(const vx::app::RunPlace& place) {
  std::string title = "voranex";
  if (!scriptName(place).empty()) title += " - " + scriptName(place);
  return title;
}
#endif

using namespace vx;

// What lasts from one run to the next, which --watch starts when a file changes: the options,
// the window, the watch.
struct Session {
  Session(const app::Options& o, app::RunPlace p) : options(o), place(std::move(p)) {}

  const app::Options& options;
  app::RunPlace place;
  std::vector<host::ReplayEvent> replay;
  std::vector<machine::Keystroke> keys;
  machine::MachineConfig config;
  host::CaptureFolder captures{".", "voranex"};
  host::RecordingFactory recordings;
  host::StopSignal stop;
  app::ChangeWatch watch;
#if VORANEX_HAS_WINDOW
  std::unique_ptr<host::WindowHost> window;
#endif
  // An output the user asked for that could not be written: the run that would have ended
  // well ends with status 4.
  bool outputLost = false;
  // --speak: speech, when speech-dispatcher is there, and the window's standard output.
  std::unique_ptr<host::Speech> speech;
  std::unique_ptr<host::StandardOutput> windowOutput;
  dap::Adapter* adapter = nullptr;  // --dap: the editor's debugger
};

// --speak: what a screen reader needs, as "* " lines on standard output (headless beside the
// echo of the text screen, which has the screen's text; in the window with the screen's new
// lines as they are) and spoken when speech-dispatcher is there.
void sayToScreenReader(Session& session, host::HeadlessHost* headless, const std::string& text, bool screenText) {
  if (session.speech) session.speech->say(text);
  const std::string line = screenText ? text : "* " + text;
  if (headless != nullptr) {
    if (!screenText) headless->writeLine(line);
  } else if (session.windowOutput) {
    session.windowOutput->write(line + "\n");
    session.windowOutput->flush();
  }
}

struct RunOutcome {
  int status = 0;
  bool usageError = false;  // said already; the program ends with it
  bool userEnded = false;   // a signal, the window closed, output nobody takes
};

// The first script's file as the run finds it, or would find it once written.
std::filesystem::path firstScriptFile(const platform::FileService& files, const app::RunPlace& place) {
  if (!place.script) return {};
  const std::string name = core::Program::startScriptName(*place.script);
  return files.names().findExisting(name).value_or(files.names().forCreate(name));
}

// One run, from a fresh machine to its clean-up; on the first, the front end is chosen.
RunOutcome runOnce(Session& session, bool first, const std::string& reloaded) {
  const app::Options& options = session.options;
  auto usage = [](const std::string& message) { return RunOutcome{usageError(message), true, true}; };
  std::unique_ptr<machine::Machine> machinePointer;
  try {
    machinePointer = std::make_unique<machine::Machine>(session.config);
  } catch (const std::exception& e) {  // a ROM font that cannot be read
    return usage(e.what());
  }
  machine::Machine& machine = *machinePointer;
  for (auto key : session.keys) machine.keyboard().push(key);

  platform::Platform platform(machine, session.place.folder);
  core::InterpreterOptions interpreterOptions;
  core::TraceToStandardError trace;
  if (options.trace) interpreterOptions.lineHook = &trace;
  // --debug: the debugger on the line hook, its commands on standard input; --dap: the
  // editor's.
  std::unique_ptr<debug::TerminalSession> terminal;
  std::unique_ptr<debug::Debugger> terminalDebugger;
  debug::Debugger* debugger = session.adapter ? &session.adapter->debugger() : nullptr;
  if (options.debug) {
    terminal = std::make_unique<debug::TerminalSession>(STDIN_FILENO, std::cerr);
    terminalDebugger = std::make_unique<debug::Debugger>(*terminal);
    terminal->attach(*terminalDebugger);
    terminalDebugger->pauseOn(app::pauseOnInterrupt());
    debugger = terminalDebugger.get();
  }
  if (debugger) interpreterOptions.lineHook = debugger;
  interpreterOptions.lineCache = options.lineCache;
  interpreterOptions.compiledLines = options.compiledLines;
  interpreterOptions.warn = options.warn;
  core::Interpreter interpreter(platform, interpreterOptions);
  if (debugger) debugger->attach(interpreter);
  if (options.watch) session.watch.follow(platform.files(), firstScriptFile(platform.files(), session.place));
  host::FrameRenderer renderer(machine);
  // An output the user asked for that could not be written is said at once.
  auto check = [&](const platform::Expected<void>& written) {
    if (written) return;
    std::cerr << "voranex: " << written.message() << "\n";
    session.outputLost = true;
  };
  auto screenshot = [&](const std::string& file) { check(host::writePng(file, renderer.render())); };

  // The front end: the window when asked for, or by default when a display is there and a
  // window opens; else headless.
  core::RunHooks* frontEnd = nullptr;
#if VORANEX_HAS_WINDOW
  std::unique_ptr<host::WindowHost>& window = session.window;
  bool tryWindow = options.frontEnd == app::FrontEnd::Window ||
                   (options.frontEnd == app::FrontEnd::Automatic && !options.inputFile && displayAvailable());
  if (first && tryWindow) {
    host::WindowSettings settings;
    settings.title = windowTitle(session.place);
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.captures = session.captures;
    settings.recordings = session.recordings;
    settings.lingers = !options.exitAtEnd;
    settings.mouseKeys = options.mouseKeys;
    settings.highContrast = options.highContrast;
    if (options.speak)
      settings.tellScreenReader = [&session](const std::string& text) { sayToScreenReader(session, nullptr, text, false); };
    auto opened = host::WindowHost::open(machine, settings, session.stop);
    if (!opened && options.frontEnd == app::FrontEnd::Window) return usage("cannot open a window: " + opened.message());
    if (opened) window = std::move(*opened);
    if (window && options.record)
      if (auto started = window->startRecording(*options.record); !started) {
        window->detach();
        return usage(started.message());
      }
  } else if (window) {
    window->attach(machine);
  }
  if (window) window->setDesktop(&interpreter.desktop());
  if (window && !reloaded.empty()) window->announce(reloaded);
  // While the debugger waits for a command, the window repaints and sees a close.
  if (window && debugger) {
    auto keepAlive = [&window] {
      window->waitForInput(0.03);
      return !window->stopRequested();
    };
    if (terminal) terminal->whileWaiting = keepAlive;
    if (session.adapter) session.adapter->whileWaiting = keepAlive;
  }
  frontEnd = window.get();
#endif
  std::unique_ptr<host::HeadlessHost> headless;
  host::Recorder recorder(session.recordings, session.captures, "gif");
  std::unique_ptr<host::PassRecording> passRecording;
  if (frontEnd == nullptr) {
    if (!reloaded.empty()) std::cerr << "voranex: " << reloaded << "\n";
    headless = std::make_unique<host::HeadlessHost>(machine, session.replay, session.stop, true);
    if (debugger) headless->leaveStandardInput();  // the debugger's commands come there
    if (session.adapter) headless->echoTo = [&session](std::string_view text) { session.adapter->echo(text); };
    headless->onScreenshot = screenshot;
    headless->onTextDump = [&](const std::string& file) { check(writeTextDump(file, machine.textScreen())); };
    headless->onMouse = [&](int x, int y, int buttons) { machine.mouse().hostMoved(x, y, uint16_t(buttons)); };
    // Headless, recordings are timed by passes, so that a replay always gives the same one.
    passRecording = std::make_unique<host::PassRecording>(*headless, machine, recorder);
    headless->onRecord = [&](bool start) { check(start ? passRecording->start() : passRecording->stop()); };
    if (options.record)
      if (auto started = passRecording->start(*options.record); !started) return usage(started.message());
    frontEnd = passRecording.get();
  }
  std::unique_ptr<host::AnnouncingHooks> announcing;
  if (options.speak) {
    auto say = [&session, h = headless.get()](const std::string& text, bool screenText) {
      sayToScreenReader(session, h, text, screenText);
    };
    announcing = std::make_unique<host::AnnouncingHooks>(*frontEnd, machine, host::DesktopView(interpreter.desktop()), say);
    frontEnd = announcing.get();
    if (headless) headless->beforeEcho = [&] { announcing->lookNow(); };
  }

  // --screenshot shows the screen as the program left it, before the clean-up.
  std::optional<host::EndingCapture> ending;
  if (options.screenshot) ending.emplace(*frontEnd, machine);
  core::RunHooks& hooks = ending ? static_cast<core::RunHooks&>(*ending) : *frontEnd;
  std::optional<debug::DebugHooks> debugHooks;
  if (debugger) debugHooks.emplace(hooks, *debugger);
  core::Program program(platform, interpreter, debugHooks ? static_cast<core::RunHooks&>(*debugHooks) : hooks);
  core::StartOptions start;
  start.scriptArgument = session.place.script;
  start.maxPasses = options.maxPasses;
  start.passesCounted = options.inputFile.has_value();
  start.idleWaits = options.idleWaits;
  start.linesPerSecond = double(options.linesPerSecond);
  RunOutcome outcome;
  outcome.status = program.run(start);

  // Standard output is written out by the front end (a headless one gives up on a reader who
  // stopped reading once the user asked to stop): text dumped to "-" follows it.
  if (headless && !headless->finishOutput()) session.outputLost = true;
  if (options.screenshot) check(host::writePng(*options.screenshot, ending->picture()));
  if (options.textDump) check(writeTextDump(*options.textDump, machine.textScreen()));
  if (passRecording && passRecording->lost()) session.outputLost = true;
#if VORANEX_HAS_WINDOW
  // The window keeps the ending on show until the user closes it (or, with --watch, until a
  // file changes).
  if (window) window->linger();
#endif
  // Whether the user ended it, whatever the watch says.
  session.watch.setQuiet(true);
  outcome.userEnded = session.stop.signalled() || (headless && headless->stopRequested());
#if VORANEX_HAS_WINDOW
  if (window) {
    if (window->outputLost()) session.outputLost = true;
    outcome.userEnded = outcome.userEnded || window->closedByUser() || window->stopRequested();
    window->setDesktop(nullptr);  // the desktop goes, and the machine
    window->detach();
  }
#endif
  session.watch.setQuiet(false);
  if (options.watch) session.watch.release();
  return outcome;
}

// Between the runs of --watch, after one that ended by itself: until a file changes (true) or
// the user stops the program (false). The window waited already, showing the ending.
bool awaitChange(Session& session) {
#if VORANEX_HAS_WINDOW
  if (session.window) return session.watch.changed();
#endif
  pollfd stop{session.stop.pipe, POLLIN, 0};
  while (!session.watch.changed()) {
    if (session.stop.signalled()) return false;
    poll(&stop, stop.fd >= 0 ? 1 : 0, 50);
  }
  return true;
}

// A run as the options say; with `adapter`, the editor's debugger follows it (--dap).
int runWith(const app::Options& options, dap::Adapter* adapter) {
  if (options.directory) {
    std::error_code ec;
    std::filesystem::current_path(*options.directory, ec);
    if (ec) return usageError("cannot run in " + *options.directory + ": " + ec.message());
  }
  // Names are found from the current folder as the kernel finds relative names, whatever the
  // length of its own path.
  const std::filesystem::path currentFolder = ".";
  if (options.check) return core::CheckScripts(options.checkFiles, currentFolder, std::cerr);
  if (options.lsp) {
    std::signal(SIGPIPE, SIG_IGN);  // a client gone is a failed write, and the end
    return lsp::RunLanguageServer(0, 1, {currentFolder, VORANEX_VERSION});
  }
#if !VORANEX_HAS_WINDOW
  if (options.frontEnd == app::FrontEnd::Window) return usageError("this build has no window front end");
#endif
  if (options.frontEnd == app::FrontEnd::Window && options.inputFile)
    return usageError("--input replays input headless only");
  if (options.inScriptDir && !options.script) return usageError("--in-script-dir needs SCRIPT");
  if (options.debug && !options.script) return usageError("--debug needs SCRIPT");
  if (options.debug && (options.watch || options.trace))
    return usageError(std::string("--debug cannot be combined with ") + (options.watch ? "--watch" : "--trace"));

  const app::RunPlace place = app::runPlace(options.script, options.inScriptDir, currentFolder);
  Session session(options, place);
  session.adapter = adapter;
  if (adapter) adapter->setFolder(std::filesystem::absolute(place.folder));
  if (options.inputFile) {
    auto text = app::readInputFile(*options.inputFile);
    if (!text) return usageError(text.message());
    auto events = host::parseReplay(*text);
    if (!events) return usageError(*options.inputFile + ", " + events.message());
    session.replay = std::move(*events);
  }
  if (options.keys) {
    auto keys = host::parseKeys(*options.keys);
    if (!keys) return usageError("malformed escape in --keys");
    session.keys = std::move(*keys);
  }
  session.config.videoMemoryMiB = options.videoMemoryMiB;
  session.config.extendedMemoryMiB = options.extendedMemoryMiB;
  if (options.font) session.config.romFont16Path = *options.font;
  // Screenshots and recordings taken with a key or a replay's "record start" are numbered
  // files named after the first script.
  session.captures = host::CaptureFolder(options.captureDir, host::CaptureFolder::stemFor(scriptName(place)));
#if VORANEX_HAS_GIF
  session.recordings = host::openGifRecording;
#endif
  if (options.record && !session.recordings)
    return usageError("this build makes no recordings: it was made without giflib");

  session.stop = {app::installStopSignals(), app::stopSignalPipe(), {}};
  if (options.speak && options.speech) session.speech = host::Speech::find();
  if (options.speak) session.windowOutput = std::make_unique<host::StandardOutput>(session.stop);
  if (options.watch) session.stop.also = [&session] { return session.watch.changed(); };
  if (options.timeoutSeconds > 0) app::stopAfter(options.timeoutSeconds);

  std::string reloaded;
  for (bool first = true;; first = false) {
    const RunOutcome outcome = runOnce(session, first, reloaded);
    if (outcome.usageError) return outcome.status;
    const int status = session.outputLost && outcome.status == platform::exit_status::kSystem
                           ? platform::exit_status::kStopped
                           : outcome.status;
    // A stop ends the program, unless it is the watch's; a run that ended by itself waits for
    // a change. With --watch a signal ends the watching, whenever it comes: status 4.
    if (!options.watch) return status;
    if (outcome.userEnded) return session.stop.signalled() ? platform::exit_status::kStopped : status;
    if (outcome.status == platform::exit_status::kStopped && !session.watch.changed()) return status;
    if (!awaitChange(session)) return session.stop.signalled() ? platform::exit_status::kStopped : status;
    session.watch.settle();
    reloaded = "reloaded (" + session.watch.changedFile() + " changed)";
  }
}


// --dap: the Debug Adapter Protocol on standard input and output. The run starts once the
// editor has launched it and said that its configuration is done; what the run itself
// writes to standard output goes to the editor as output events (and anything else written
// there to standard error, so that nothing breaks the protocol).
int runDebugAdapter() {
  std::signal(SIGPIPE, SIG_IGN);  // an editor gone is a failed write, and the end
  const int protocol = dup(STDOUT_FILENO);
  if (protocol < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return usageError("--dap: cannot keep standard output");
  dap::Adapter adapter(STDIN_FILENO, protocol);
  const std::optional<dap::Launch> launch = adapter.awaitLaunch();
  if (!launch) return 0;
  // The script is run from its own folder unless the launch names one.
  std::filesystem::path script = launch->script, folder = launch->cwd;
  if (folder.empty() && script.has_parent_path()) folder = std::filesystem::absolute(script).parent_path();
  if (!folder.empty() && script.is_absolute()) script = script.lexically_relative(std::filesystem::absolute(folder));
  std::vector<std::string> arguments = {launch->headless ? "--headless" : "--window"};
  if (!folder.empty()) arguments.insert(arguments.end(), {"-C", folder.string()});
  arguments.insert(arguments.end(), launch->arguments.begin(), launch->arguments.end());
  arguments.push_back(script.string());
  auto options = app::loadOptions(arguments, std::getenv);
  if (options && (options->debug || options->lsp || options->check || options->watch || options->trace || options->help ||
                  options->version))
    options = platform::Error{"the launch's args cannot hold --debug, --lsp, --check, --watch, --trace, --help or --version"};
  if (!options) {
    adapter.launchFailed("voranex: " + options.message());
    adapter.finish(vx::platform::exit_status::kUsage);
    return vx::platform::exit_status::kUsage;
  }
  const int status = runWith(*options, &adapter);
  std::fflush(stdout);
  adapter.finish(status);
  return status;
}

int runProgram(int argc, char** argv) {
  auto options = app::loadOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv);
  if (!options) return usageError(options.message() + "\nvoranex: voranex --help lists the options");
  if (options->help) {
    std::cout << app::kUsage;
    return 0;
  }
  if (options->version) {
    std::cout << "voranex " << VORANEX_VERSION << "\n";
    return 0;
  }
  if (options->dap) return runDebugAdapter();
  return runWith(*options, nullptr);
}

}  // namespace

// The run itself leaves through the program's clean-up path whatever happens; what can still
// fail around it (reading the input, the pictures written afterwards) fails only for want of
// memory, and is the fatal error "Out of memory" too.
int main(int argc, char** argv) {
  int status = vx::platform::exit_status::kFatal;
  try {
    status = runProgram(argc, argv);
  } catch (...) {
    std::fputs("voranex: Out of memory\n", stderr);
  }
  if (!standardOutputWritten() && status == vx::platform::exit_status::kSystem) status = vx::platform::exit_status::kStopped;
  return status;
}
