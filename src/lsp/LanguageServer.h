#pragma once
#include <filesystem>
#include <string>

namespace vx::lsp {

struct ServerSettings {
  std::filesystem::path currentDirectory;  // where files named by literals are looked for too
  std::string version;                     // the program's, for the client
};

// voranex --lsp: a language server for the scripts, talking the Language Server Protocol on
// the two file descriptors until "exit" or the end of the input. Returns the exit status:
// 0 after the client's "shutdown" and "exit", else 1.
int RunLanguageServer(int in, int out, ServerSettings settings);

}  // namespace vx::lsp
