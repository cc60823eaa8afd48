/*
 * Turns argument words into an Options value, starting from the defaults it is handed. One pass
 * from left to right fills the fields and gathers the words that are not options; the mode flags
 * then decide what those words mean: nothing is allowed for --lsp and --dap, files for --check,
 * otherwise at most one script. The first problem ends the parse with an error. Settings-file
 * lines come through the same parser one at a time, so ranges and messages are shared with the
 * command line.
 */
#include "Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/RegularFile.h"

#include "platform/NearestName.h"

namespace vx::app {

// This text is also data: listedOptions() collects its suggestions for misspelt options from every
// "--name" found here, in the descriptions too. An option missing from the text still parses but
// is not suggested.
const char* const kUsage =
    "usage: voranex [options] [SCRIPT]\n"
    "       voranex --check FILE...\n"
    "       voranex --lsp\n"
    "       voranex --dap\n"
    "  -C DIR, --directory DIR\n"
    "                      run in DIR, as if started there (as make -C and git -C)\n"
    "  --in-script-dir     run in the folder that holds SCRIPT: the scripts, pictures and\n"
    "                      temp\\ are found there; the files named here, from where you are\n"
    "  --watch             start the run again when the script or a script or picture it\n"
    "                      loaded changes on disk\n"
    "  --headless          run without a window\n"
#if VORANEX_HAS_WINDOW
    "  --window            run in a window (the default when a display is available)\n"
#else
    "  --window            run in a window (not in this build: it was made without SDL2)\n"
#endif
    "  --keys TEXT         keystrokes waiting at start (\\r Enter, \\e Esc, \\t Tab, \\\\, \\xHH)\n"
    "  --input FILE        replay input by pass number (headless only)\n"
    "  --text-dump FILE    at exit, write the 80x25 text screen (\"-\" means stdout)\n"
    "  --screenshot FILE   at exit, write a PNG of the screen as the program left it\n"
    "  --record FILE       record the whole run as an animated GIF\n"
    "  --capture-dir DIR   folder of the files the capture keys write (default: the current one)\n"
    "  --exit              close the window as the program ends (else it stays until a key)\n"
    "  --max-passes N      end after N scheduler passes, cleaning up as \"system\" does\n"
    "  --timeout SECONDS   end after so many seconds of wall-clock time, as --max-passes does\n"
    "  --speed N           run N lines a second, of all scripts together, as a slower PC would\n"
    "                      (default 0: as fast as they go); the results are the same\n"
    "  --trace             write each executed line to stderr: \"script N line L: TEXT\"\n"
    "  --warn              report what the scripts do that is probably a mistake, on stderr as\n"
    "                      \"FILE:LINE: warning: ...\", once each; the run is not changed\n"
    "  --check FILE...     read the scripts without running them and report, in the same form,\n"
    "                      what can be seen so (status 5 when anything was found)\n"
    "  --lsp               a language server for editors on standard input and output\n"
    "  --debug             run SCRIPT in the debugger: commands on standard input, its answers\n"
    "                      on standard error (no keys come from standard input then)\n"
    "  --dap               a debugger for editors (Debug Adapter Protocol) on standard input\n"
    "                      and output; the editor's launch names the script\n"
    "  --scale N           window scale factor (default: the largest that fits the display)\n"
    "  --fullscreen        start the window in full screen (Alt+Enter switches)\n"
    "  --speak             for a screen reader: the desktop's windows, buttons and presses and\n"
    "                      the screen's new lines, said on standard output as \"* \" lines and\n"
    "                      spoken through speech-dispatcher when it is installed\n"
    "  --speak-lines       as --speak, on standard output only (a terminal's screen reader)\n"
    "  --mouse-keys        on the desktop, Tab and Shift+Tab move the pointer from button to\n"
    "                      button, Enter or Space clicks, the arrows move it, Insert and Delete\n"
    "                      hold and let go the button (Ctrl+F7 switches, in the window)\n"
    "  --high-contrast     show the screen in high contrast (Ctrl+F8 switches, in the window)\n"
    "  --vram MB           video memory of the emulated adapter (default 16)\n"
    "  --xms MB            extended memory of the emulated PC (default 256)\n"
    "  --font FILE         8x16 ROM font (PSF, may be gzipped)\n"
    "  --no-line-cache     run every line through the plain tokenizer (for comparisons)\n"
    "  --no-compiled-lines run the cached lines on their tokens, none compiled (for comparisons)\n"
    "  --config FILE       read the settings from FILE instead of the default settings file\n"
    "  --no-config         read no settings file\n"
    "  --help, --version\n"
    "settings file: $XDG_CONFIG_HOME/voranex/voranex.conf (by default ~/.config/voranex/voranex.conf),\n"
    "\"name = value\" lines for long options such as scale or font; the command line wins\n"
    "exit status: 0 after \"system\", 1 when the first script could not be loaded, 2 for a\n"
    "usage error, 3 for a fatal run-time error, 4 when stopped (--max-passes, --timeout, Ctrl+C,\n"
    "SIGTERM, SIGHUP, a closed window, a closed output pipe, or a wait for a key that can never\n"
    "be satisfied) or when an output asked for could not be written, 5 when --check found\n"
    "something\n";

namespace {

// The upper bound in parseSeconds(). It has to stay a value that fits an int, because the error
// message prints it through int, as 10000000.
constexpr double kLongestTimeout = 1e7;  // about 115 days
// The top of the range --speed accepts, quoted in its error message as well.
constexpr uint64_t kFastestSpeed = 1'000'000'000'000;  // lines a second; 0 is no limit

// Accepts plain decimal digits only. from_chars takes no leading blank or plus sign, and no minus
// for an unsigned type; a number too large for 64 bits comes back as an error code.
bool parseCount(const std::string& s, uint64_t& out, uint64_t min, uint64_t max) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end pointer must reach the end of the text: "16x" stops at the x and is refused. A number
  // outside min to max has already been stored in `out` by now, so a caller must not use it after
  // false.
  return ec == std::errc() && p == s.data() + s.size() && out >= min && out <= max;
}

// The options --help lists, for the likely meaning of a misspelt one.
std::vector<std::string_view> listedOptions() {
  // The views point into kUsage, which lives as long as the program, so they stay valid after this
  // function returns. --idle-waits is accepted by the parser but not in that text, so it is not
  // among them.
  std::vector<std::string_view> names;
  const std::string_view usage = kUsage;
  for (size_t at = usage.find("--"); at != std::string_view::npos; at = usage.find("--", at)) {
    // A name runs over lower-case letters and dashes: "--scale N" gives "--scale", stopping at the
    // blank.
    size_t end = at + 2;
    while (end < usage.size() && (std::islower(uint8_t(usage[end])) || usage[end] == '-')) ++end;
    // Two dashes with no name after them are left out, and so is a name seen before, as --check is
    // mentioned several times.
    if (end > at + 2 && std::find(names.begin(), names.end(), usage.substr(at, end - at)) == names.end())
      names.push_back(usage.substr(at, end - at));
    // Going on from the end of the name keeps the search moving forward and never finds part of
    // the same name again.
    at = end;
  }
  return names;
}

// Gives a text to append to the error, with its own leading blank, or an empty one when no listed
// name is near enough.
std::string didYouMean(const std::string& option) {
  const auto names = listedOptions();
  auto nearest = platform::nearestName(option, names);
  return nearest ? " (did you mean " + std::string(*nearest) + "?)" : std::string();
}

// Fractions such as "1.5" are fine, but the fixed format knows no exponent: "1e3" stops at the e
// and fails the whole-text test. Should from_chars read "nan" or "inf", the range test refuses
// both, since nan is not above 0 and inf is over the limit.
bool parseSeconds(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
  return ec == std::errc() && p == s.data() + s.size() && out > 0 && out <= kLongestTimeout;
}

}  // namespace

// A later option overrides an earlier one and both override `defaults`, because each simply
// assigns its field. On an error the half-filled copy is dropped, so a value stored before its
// range check does not get out.
platform::Expected<Options> parseOptions(const std::vector<std::string>& args, Options defaults) {
  Options o = std::move(defaults);
  std::string error;  // set where a value is read
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like, so "--keys --exit" sets the keys to "--exit".
    // Moving `i` makes the loop skip that word; `a` stays bound to the option itself, which is why
    // messages can still name it.
    auto value = [&](std::optional<std::string>& target) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      target = args[++i];
      return true;
    };
    // Works on 64 bits; narrower fields go through `n` below, and the range given there must fit
    // the type it is then cast to.
    auto number = [&](uint64_t& target, uint64_t min, uint64_t max) {
      std::optional<std::string> v;
      if (!value(v)) return false;
      if (!parseCount(*v, target, min, max)) {
        error = a + " needs a number from " + std::to_string(min) + " to " + std::to_string(max);
        return false;
      }
      return true;
    };
    // A lone "-", an empty word and single-dash words other than -C count as scripts, not as
    // unknown options.
    if ((a.size() < 2 || a.compare(0, 2, "--") != 0) && a != "-C") {
      rest.push_back(a);
      continue;
    }
    uint64_t n = 0;
    if (a == "--") {
      // After a bare "--" the remaining words are taken as they are, so a script whose name starts
      // with dashes can be given.
      rest.insert(rest.end(), args.begin() + long(i) + 1, args.end());
      break;
    } else if (a == "--headless") {
      o.frontEnd = FrontEnd::Headless;
    } else if (a == "--window") {
      o.frontEnd = FrontEnd::Window;
    } else if (a == "--keys") {
      if (!value(o.keys)) return platform::Error{error};
    } else if (a == "--input") {
      if (!value(o.inputFile)) return platform::Error{error};
    } else if (a == "--text-dump") {
      if (!value(o.textDump)) return platform::Error{error};
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return platform::Error{error};
    } else if (a == "--font") {
      if (!value(o.font)) return platform::Error{error};
    } else if (a == "--record") {
      if (!value(o.record)) return platform::Error{error};
    } else if (a == "--capture-dir") {
      std::optional<std::string> v;
      if (!value(v)) return platform::Error{error};
      // captureDir is a plain string with a default, not an optional, so the value goes through a
      // local first.
      o.captureDir = *v;
    } else if (a == "-C" || a == "--directory") {
      if (!value(o.directory)) return platform::Error{error};
    } else if (a == "--in-script-dir") {
      o.inScriptDir = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--exit") {
      o.exitAtEnd = true;
    } else if (a == "--max-passes") {
      if (!number(o.maxPasses, 1, UINT64_MAX)) return platform::Error{error};
    } else if (a == "--speed") {
      // Zero is allowed here, unlike for the other counts, because it means no limit.
      if (!number(o.linesPerSecond, 0, kFastestSpeed)) return platform::Error{error};
    } else if (a == "--scale") {
      if (!number(n, 1, 16)) return platform::Error{error};
      o.scale = int(n);
    } else if (a == "--vram") {
      if (!number(n, 1, 256)) return platform::Error{error};
      o.videoMemoryMiB = uint32_t(n);
    } else if (a == "--xms") {
      if (!number(n, 1, 4095)) return platform::Error{error};
      o.extendedMemoryMiB = uint32_t(n);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--speak") {
      o.speak = true;
    } else if (a == "--speak-lines") {
      // Two fields change: lines are written, but not spoken. --speak leaves `speech` alone, so
      // giving both options means lines only, in either order.
      o.speak = true;
      o.speech = false;
    } else if (a == "--mouse-keys") {
      o.mouseKeys = true;
    } else if (a == "--high-contrast") {
      o.highContrast = true;
    } else if (a == "--config") {
      if (!value(o.configFile)) return platform::Error{error};
    } else if (a == "--no-config") {
      o.noConfig = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--warn") {
      o.warn = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--lsp") {
      // The flag is also read within this loop: --stdio is accepted only once --lsp has been seen,
      // and is an unknown option before it.
      o.lsp = true;
    } else if (a == "--debug") {
      o.debug = true;
    } else if (a == "--dap") {
      o.dap = true;
    } else if (a == "--stdio" && o.lsp) {  // what some editors add for a server on standard input
    } else if (a == "--timeout") {
      std::optional<std::string> v;
      if (!value(v)) return platform::Error{error};
      // Zero is refused, since in timeoutSeconds it stands for no timeout.
      if (!parseSeconds(*v, o.timeoutSeconds))
        return platform::Error{a + " needs a number of seconds above 0, at most " + std::to_string(int(kLongestTimeout))};
    } else if (a == "--idle-waits") {  // for the tests: waits also while passes are counted, or never
      std::optional<std::string> v;
      if (!value(v)) return platform::Error{error};
      // Matched exactly, in lower case; another word is an error rather than a fallback to
      // Automatic.
      if (*v == "always") o.idleWaits = core::IdleWaits::Always;
      else if (*v == "never") o.idleWaits = core::IdleWaits::Never;
      else if (*v == "auto") o.idleWaits = core::IdleWaits::Automatic;
      else {
        return platform::Error{a + " needs always, never or auto"};
      }
    } else if (a == "--no-line-cache") {
      o.lineCache = false;
    } else if (a == "--no-compiled-lines") {
      o.compiledLines = false;
    } else if (a == "--help") {
      // The loop goes on, so a mistake in a later argument is still reported instead of the help.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      return platform::Error{"unknown option " + a + didYouMean(a)};
    }
  }
  // Counts the text as typed, before escapes such as \r are turned into keys; exactly 16 MiB still
  // passes.
  if (o.keys && o.keys->size() > kLargestInput) return platform::Error{"--keys holds more than 16 MiB"};
  // The modes return early, so `script` is not set from the command line for them.
  if (o.lsp) {
    if (!rest.empty() || o.check) return platform::Error{"--lsp takes no scripts: the editor opens them"};
    return o;
  }
  if (o.dap) {
    if (!rest.empty() || o.check || o.debug) return platform::Error{"--dap takes no script: the editor's launch names it"};
    return o;
  }
  if (o.check) {
    // With --help or --version the list may be empty, so that asking for these is not answered
    // with an error.
    if (rest.empty() && !o.help && !o.version) return platform::Error{"--check needs the scripts to read"};
    o.checkFiles = std::move(rest);
    return o;
  }
  // An unquoted name with a blank arrives as two words and ends up here, hence the hint in the
  // message.
  if (rest.size() > 1)
    return platform::Error{"one script at most (a name with blanks is given as one quoted argument)"};
  // With no word left over, a script already in `defaults` stays.
  if (!rest.empty()) o.script = rest[0];
  return o;
}

// The parser only stores the name given to --input; the file is read by this separate call, whose
// error adds the name to the reason.
platform::Expected<std::string> readInputFile(const std::string& name) {
  auto text = platform::readRegularFile(name, kLargestInput);
  if (!text) return platform::Error{"cannot read the input file " + name + ": " + text.message()};
  return text;
}

}  // namespace vx::app
