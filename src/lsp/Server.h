#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "lsp/Features.h"
#include "lsp/LanguageServer.h"
#include "lsp/Reference.h"

namespace vx::lsp {

// The language server: the conversation's life (initialize, shutdown, exit), the open
// documents and their changes, and the requests, each answered by Features.
class Server {
 public:
  using Settings = ServerSettings;
  using Send = std::function<void(const std::string& message)>;

  explicit Server(Settings settings);

  // One message from the client; the answers and notifications go to `send`.
  void receive(std::string_view message, const Send& send);
  // The findings of the documents changed since they were last published.
  void publishChanged(const Send& send);

  bool exited() const { return exited_; }
  // 0 after "shutdown" and "exit", else 1.
  int exitStatus() const { return shutDown_ ? 0 : 1; }

 private:
  Json request(const std::string& method, const Json& params);
  void notification(const std::string& method, const Json& params);
  Json initialize(const Json& params);
  ScriptDocument& document(const Json& params);
  void didChange(const Json& params);

  Settings settings_;
  Reference reference_;
  Encoding encoding_ = Encoding::Utf16;
  std::unique_ptr<Features> features_;  // from "initialize" on
  std::map<std::string, ScriptDocument, std::less<>> documents_;  // by URI
  std::map<std::string, std::vector<Finding>, std::less<>> findings_;  // as last published
  std::set<std::string, std::less<>> changed_;
  std::set<std::string> closed_;  // their findings are cleared at the next publication
  bool shutDown_ = false;
  bool exited_ = false;
};

}  // namespace vx::lsp
