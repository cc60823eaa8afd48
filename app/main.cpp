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

#include "Config.h"
#include "Options.h"
#include "Signals.h"
#include "core/Checker.h"
#include "core/Interpreter.h"
#include "core/Program.h"
#include "host/Captures.h"
#include "host/EndingCapture.h"
#include "host/FrameRenderer.h"
#include "host/HeadlessHost.h"
#include "host/OutputFile.h"
#include "host/PassRecording.h"
#include "host/Png.h"
#include "host/Recording.h"
#include "host/Replay.h"
#include "host/TextDump.h"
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

std::string scriptName(const vx::app::Options& options) {
  return options.script ? vx::core::Program::startScriptName(*options.script) : std::string();
}

#if VORANEX_HAS_WINDOW
bool displayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != 0) || (wayland != nullptr && *wayland != 0);
}

std::string windowTitle(const vx::app::Options& options) {
  std::string title = "voranex";
  if (!scriptName(options).empty()) title += " - " + scriptName(options);
  return title;
}
#endif

int runProgram(int argc, char** argv) {
  using namespace vx;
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
  // Names are found from the current folder as the kernel finds relative names, whatever the
  // length of its own path.
  const std::filesystem::path currentFolder = ".";
  if (options->check) return core::CheckScripts(options->checkFiles, currentFolder, std::cerr);
  if (options->lsp) {
    std::signal(SIGPIPE, SIG_IGN);  // a client gone is a failed write, and the end
    return lsp::RunLanguageServer(0, 1, {currentFolder, VORANEX_VERSION});
  }
#if !VORANEX_HAS_WINDOW
  if (options->frontEnd == app::FrontEnd::Window) return usageError("this build has no window front end");
#endif
  if (options->frontEnd == app::FrontEnd::Window && options->inputFile)
    return usageError("--input replays input headless only");

  std::vector<host::ReplayEvent> replay;
  if (options->inputFile) {
    auto text = app::readInputFile(*options->inputFile);
    if (!text) return usageError(text.message());
    auto events = host::parseReplay(*text);
    if (!events) return usageError(*options->inputFile + ", " + events.message());
    replay = std::move(*events);
  }

  const volatile std::sig_atomic_t* stopRequested = app::installStopSignals();
  if (options->timeoutSeconds > 0) app::stopAfter(options->timeoutSeconds);

  machine::MachineConfig config;
  config.videoMemoryMiB = options->videoMemoryMiB;
  config.extendedMemoryMiB = options->extendedMemoryMiB;
  if (options->font) config.romFont16Path = *options->font;
  std::unique_ptr<machine::Machine> machinePointer;
  try {
    machinePointer = std::make_unique<machine::Machine>(config);
  } catch (const std::exception& e) {  // a ROM font that cannot be read
    std::cerr << "voranex: " << e.what() << "\n";
    return platform::exit_status::kUsage;
  }
  machine::Machine& machine = *machinePointer;
  if (options->keys) {
    auto keys = host::parseKeys(*options->keys);
    if (!keys) return usageError("malformed escape in --keys");
    for (auto key : *keys) machine.keyboard().push(key);
  }

  platform::Platform platform(machine, currentFolder);
  core::InterpreterOptions interpreterOptions;
  interpreterOptions.trace = options->trace;
  interpreterOptions.lineCache = options->lineCache;
  interpreterOptions.compiledLines = options->compiledLines;
  interpreterOptions.warn = options->warn;
  core::Interpreter interpreter(platform, interpreterOptions);
  host::FrameRenderer renderer(machine);
  // An output the user asked for that could not be written is said at once, and the run that
  // would have ended well ends with status 4.
  bool outputLost = false;
  auto check = [&](const platform::Expected<void>& written) {
    if (written) return;
    std::cerr << "voranex: " << written.message() << "\n";
    outputLost = true;
  };
  auto screenshot = [&](const std::string& file) { check(host::writePng(file, renderer.render())); };

  // Screenshots and recordings taken with a key or a replay's "record start" are numbered
  // files named after the first script.
  const host::CaptureFolder captures(options->captureDir, host::CaptureFolder::stemFor(scriptName(*options)));
  host::RecordingFactory recordings;
#if VORANEX_HAS_GIF
  recordings = host::openGifRecording;
#endif
  if (options->record && !recordings) return usageError("this build makes no recordings: it was made without giflib");

  // The front end: the window when asked for, or by default when a display is there and a
  // window opens; else headless.
  core::RunHooks* frontEnd = nullptr;
#if VORANEX_HAS_WINDOW
  std::unique_ptr<host::WindowHost> window;
  bool tryWindow = options->frontEnd == app::FrontEnd::Window ||
                   (options->frontEnd == app::FrontEnd::Automatic && !options->inputFile && displayAvailable());
  if (tryWindow) {
    host::WindowSettings settings;
    settings.title = windowTitle(*options);
    settings.scale = options->scale;
    settings.fullscreen = options->fullscreen;
    settings.captures = captures;
    settings.recordings = recordings;
    settings.lingers = !options->exitAtEnd;
    auto opened = host::WindowHost::open(machine, settings, {stopRequested, app::stopSignalPipe()});
    if (!opened && options->frontEnd == app::FrontEnd::Window)
      return usageError("cannot open a window: " + opened.message());
    if (opened) window = std::move(*opened);
    if (window && options->record)
      if (auto started = window->startRecording(*options->record); !started) return usageError(started.message());
    frontEnd = window.get();
  }
#endif
  std::unique_ptr<host::HeadlessHost> headless;
  host::Recorder recorder(recordings, captures, "gif");
  std::unique_ptr<host::PassRecording> passRecording;
  if (frontEnd == nullptr) {
    headless = std::make_unique<host::HeadlessHost>(machine, std::move(replay), stopRequested, true);
    headless->onScreenshot = screenshot;
    headless->onTextDump = [&](const std::string& file) { check(writeTextDump(file, machine.textScreen())); };
    headless->onMouse = [&](int x, int y, int buttons) { machine.mouse().hostMoved(x, y, uint16_t(buttons)); };
    // Headless, recordings are timed by passes, so that a replay always gives the same one.
    passRecording = std::make_unique<host::PassRecording>(*headless, machine, recorder);
    headless->onRecord = [&](bool start) { check(start ? passRecording->start() : passRecording->stop()); };
    if (options->record)
      if (auto started = passRecording->start(*options->record); !started) return usageError(started.message());
    frontEnd = passRecording.get();
  }

  // --screenshot shows the screen as the program left it, before the clean-up.
  std::optional<host::EndingCapture> ending;
  if (options->screenshot) ending.emplace(*frontEnd, machine);
  core::Program program(platform, interpreter, ending ? *ending : *frontEnd);
  core::StartOptions start;
  start.scriptArgument = options->script;
  start.maxPasses = options->maxPasses;
  start.passesCounted = options->inputFile.has_value();
  start.idleWaits = options->idleWaits;
  int status = program.run(start);

  // Standard output is written out by the front end (a headless one gives up on a reader who
  // stopped reading once the user asked to stop): text dumped to "-" follows it.
  if (headless && !headless->finishOutput()) outputLost = true;
  if (options->screenshot) check(host::writePng(*options->screenshot, ending->picture()));
  if (options->textDump) check(writeTextDump(*options->textDump, machine.textScreen()));
  if (passRecording && passRecording->lost()) outputLost = true;
#if VORANEX_HAS_WINDOW
  // The window keeps the ending on show until the user closes it.
  if (window) window->linger();
  if (window && window->outputLost()) outputLost = true;
#endif
  return outputLost && status == platform::exit_status::kSystem ? platform::exit_status::kStopped : status;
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
