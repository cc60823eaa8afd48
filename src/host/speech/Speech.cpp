/*
 * Says texts aloud from a background thread, through a library loaded at run time or by running a
 * command for each text. find() settles which ways exist and makes an object only when there is at
 * least one. say() puts texts into a bounded queue, and work() takes them out in order and hands
 * them to speak(). The state belongs to the object and the thread together, so the thread can
 * outlast the object. The destructor sets `ending` and waits a limited time for the thread to
 * answer with `ended`.
 */
#include "host/speech/Speech.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; run() passes it on so that the command gets this
// process's environment.
extern char** environ;

namespace vx::host {

namespace {

// speech-dispatcher's C interface, as its documentation gives it: a connection opened in
// single mode, and texts said with a priority (2: a message, which is never cut short by
// another).
struct Connection;
using OpenFunction = Connection* (*)(const char* client, const char* connection, const char* user, int mode);
using SayFunction = int (*)(Connection* connection, int priority, const char* text);
using CloseFunction = void (*)(Connection* connection);
constexpr int kSingleMode = 0;
constexpr int kMessagePriority = 2;

// say() makes room before it adds, so a 17th text pushes out the first. The text being spoken has
// already left the queue and does not count.
constexpr size_t kMostWaiting = 16;
constexpr auto kLongestGoodbye = std::chrono::seconds(2);

// The command's full name, found on the PATH as the shell finds it.
std::string onPath(const std::string& command) {
  // A name with a slash is a path and is not searched for. An empty answer means that there is no
  // such command.
  if (command.find('/') != std::string::npos) return access(command.c_str(), X_OK) == 0 ? command : "";
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry between two colons stands for the current folder, so the candidate becomes
    // "./spd-say".
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + command;
    struct stat info {};
    // The check for a regular file is needed because a folder can pass X_OK too.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return "";
}

}  // namespace

// The mutex guards the queue and the two flags. The library, its functions and the command are set
// before the thread starts and stay as they are, and the connection is used by the thread alone,
// so these need no lock.
struct Speech::State {
  // The library's way, or the command's.
  void* library = nullptr;
  OpenFunction open = nullptr;
  SayFunction sayText = nullptr;
  CloseFunction close = nullptr;
  Connection* connection = nullptr;
  std::string command;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> waiting;
  bool ending = false;
  bool ended = false;

  void speak(const std::string& text) {
    if (library != nullptr) {
      // Opened with the first text and then kept; when opening fails, the next text tries again.
      // Without a connection, or when the library returns a negative number, the command gets the
      // text instead.
      if (connection == nullptr) connection = open("voranex", "main", nullptr, kSingleMode);
      if (connection != nullptr && sayText(connection, kMessagePriority, text.c_str()) >= 0) return;
    }
    if (!command.empty()) run(text);
  }

  void run(const std::string& text) const {
    // No shell is involved, so quotes and spaces arrive as they are, and "--" keeps a text that
    // starts with a dash from being read as an option.
    const char* arguments[] = {command.c_str(), "--", text.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, command.c_str(), nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) return;
    int status = 0;
    // Waiting leaves no zombie process behind and holds back the next text until the command has
    // exited. A signal may interrupt the wait, which then starts again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return ending || !waiting.empty(); });
      // The queue can be empty here only when `ending` is set, so texts still waiting at the end
      // are spoken first.
      if (waiting.empty()) break;
      std::string text = std::move(waiting.front());
      waiting.pop_front();
      // Speaking may take long; with the lock held, say() and the destructor would block for all
      // that time.
      lock.unlock();
      speak(text);
      lock.lock();
    }
    if (connection != nullptr) close(connection);
    connection = nullptr;
    ended = true;
    changed.notify_all();
  }
};

std::unique_ptr<Speech> Speech::find(const SpeechPlaces& where) {
  auto state = std::make_shared<State>();
  if (void* library = dlopen(where.library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    state->open = reinterpret_cast<OpenFunction>(dlsym(library, "spd_open"));
    state->sayText = reinterpret_cast<SayFunction>(dlsym(library, "spd_say"));
    state->close = reinterpret_cast<CloseFunction>(dlsym(library, "spd_close"));
    // One missing function rules the library out, since speak() and work() call all three without
    // checking them.
    if (state->open != nullptr && state->sayText != nullptr && state->close != nullptr)
      state->library = library;
    else
      dlclose(library);
  }
  state->command = onPath(where.command);
  if (state->library == nullptr && state->command.empty()) return nullptr;
  return std::unique_ptr<Speech>(new Speech(std::move(state)));
}

Speech::Speech(std::shared_ptr<State> state) : state_(std::move(state)) {
  std::thread([state = state_] { state->work(); }).detach();
}

// What waits is still said; a server that does not answer holds the end up only briefly (the
// thread, which shares the state, ends with the program).
Speech::~Speech() {
  std::unique_lock lock(state_->mutex);
  state_->ending = true;
  state_->changed.notify_all();
  // The wait gives up the mutex, which the thread needs to empty the queue and set `ended`.
  state_->changed.wait_for(lock, kLongestGoodbye, [&] { return state_->ended; });
}

void Speech::say(const std::string& text) {
  std::lock_guard lock(state_->mutex);
  if (state_->waiting.size() >= kMostWaiting) state_->waiting.pop_front();
  state_->waiting.push_back(text);
  state_->changed.notify_all();
}

const char* Speech::way() const { return state_->library != nullptr ? "library" : "command"; }

}  // namespace vx::host
