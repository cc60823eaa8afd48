#pragma once
#include <memory>
#include <string>

namespace vx::host {

// Where speech-dispatcher is looked for.
struct SpeechPlaces {
  std::string library = "libspeechd.so.2";
  std::string command = "spd-say";
};

// Speech through speech-dispatcher, found when the program runs and never needed to build it:
// its library (libspeechd) when it can be loaded and reaches the speech server, else its
// spd-say command when it is on the PATH. A thread of its own speaks, so that a slow server
// never holds up the run; when texts come faster than they are spoken, the oldest waiting
// are dropped.
class Speech {
 public:
  // Nothing when neither the library nor the command is there.
  static std::unique_ptr<Speech> find(const SpeechPlaces& where = SpeechPlaces());
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  void say(const std::string& text);
  // Which way it speaks: "library" or "command".
  const char* way() const;

  struct State;

 private:
  explicit Speech(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace vx::host
