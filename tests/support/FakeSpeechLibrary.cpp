// A stand-in for speech-dispatcher's library in the speech tests: what it is told to say goes,
// a line each, to the file that FAKE_SPEECH_LOG names; spd_open fails when
// FAKE_SPEECH_NO_SERVER is set, as with no server to reach.
#include <cstdio>
#include <cstdlib>

extern "C" {

struct Connection {
  int open;
};
static struct Connection connection;

struct Connection* spd_open(const char* client, const char* name, const char* user, int mode) {
  static_cast<void>(client), static_cast<void>(name), static_cast<void>(user), static_cast<void>(mode);
  if (getenv("FAKE_SPEECH_NO_SERVER") != nullptr) return nullptr;
  connection.open = 1;
  return &connection;
}

int spd_say(struct Connection* c, int priority, const char* text) {
  FILE* log = fopen(getenv("FAKE_SPEECH_LOG"), "a");
  if (c != &connection || log == nullptr) return -1;
  fprintf(log, "%d %s\n", priority, text);
  fclose(log);
  return 0;
}

void spd_close(struct Connection* c) { c->open = 0; }
}
