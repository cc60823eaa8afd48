/*
 * Answers an editor over JSON-RPC: it takes one message at a time, keeps the open documents, and
 * sends back results and findings. RunLanguageServer reads messages and hands them to receive,
 * which sends those with an id to request and the others to notification. Edits only mark a
 * document as changed; publishChanged checks the marked ones later, before a request is answered
 * or when no more input is waiting. Nothing but "initialize" and "exit" has an effect until
 * initialize has made the features, and after "shutdown" only "exit" does.
 */
#include "lsp/Server.h"

#include <iostream>

#include "lsp/Transport.h"

namespace vx::lsp {

namespace {

// JSON-RPC's and the protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;

// The deepest nesting of arrays and objects taken: the protocol's messages nest a few levels,
// and a deeper one is refused before it is built.
constexpr int kDeepestNesting = 64;

// Thrown to refuse a message with a code of its own. It is no std::exception, so receive catches
// it apart from the JSON library's exceptions.
struct Failure {
  int code;
  std::string message;
};

const Json kNoParameters = Json::object();

Json parsed(std::string_view message) {
  // The outermost value starts at level 0, so 64 nested levels pass and the start of the 65th
  // throws. The exception leaves the parser at once, before the rest is read.
  const Json::parser_callback_t depth = [](int level, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        level >= kDeepestNesting)
      throw Failure{kParseError, "the message nests more than " + std::to_string(kDeepestNesting) + " levels"};
    return true;
  };
  return Json::parse(message, depth);
}

std::string text(const Json& message) {
  // What a script holds need not be UTF-8 (code page 437): such bytes are shown replaced.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json response(const Json& id, Json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}
Json failure(const Json& id, const Failure& f) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", f.code}, {"message", f.message}}}};
}
Json notice(std::string_view method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// A missing member makes at throw, which a request turns into an error for invalid parameters and
// a notification passes over.
Range rangeOf(const Json& r) {
  return {{integerAt(r.at("start"), "line"), integerAt(r.at("start"), "character")},
          {integerAt(r.at("end"), "line"), integerAt(r.at("end"), "character")}};
}

}  // namespace

Server::Server(Settings settings) : settings_(std::move(settings)) {}

void Server::receive(std::string_view message, const Send& send) {
  Json m;
  try {
    m = parsed(message);
  } catch (const Failure& f) {
    // The id is null because a message that could not be parsed has none to repeat.
    send(text(failure(nullptr, f)));
    return;
  } catch (const Json::exception& e) {
    send(text(failure(nullptr, {kParseError, std::string("the message is no JSON: ") + e.what()})));
    return;
  }
  if (!m.is_object() || !m.contains("method") || !m["method"].is_string()) {
    // A response to a request of ours (the server sends none), or no message at all.
    if (m.is_object() && m.contains("id") && !m.contains("result") && !m.contains("error"))
      send(text(failure(m["id"], {kInvalidRequest, "a request without a method"})));
    // This also refuses a batch, which is an array of messages.
    if (!m.is_object()) send(text(failure(nullptr, {kInvalidRequest, "a message is a JSON object"})));
    return;
  }
  const std::string method = m["method"];
  const Json& params = m.contains("params") ? m["params"] : kNoParameters;
  // The presence of the member decides, not its value: a message whose id is null is still
  // answered as a request.
  if (!m.contains("id")) {
    try {
      notification(method, params);
    } catch (const Failure&) {
      // A notification has no answer: one that cannot be read, or about a document that is
      // not open, is passed over.
    } catch (const Json::exception&) {
    }
    return;
  }
  const Json& id = m["id"];
  // The findings of the changes before it come first: they are what it is asked about.
  if (features_ && !shutDown_) publishChanged(send);
  try {
    send(text(response(id, request(method, params))));
  } catch (const Failure& f) {
    send(text(failure(id, f)));
  } catch (const Json::exception& e) {
    send(text(failure(id, {kInvalidParams, std::string("the parameters cannot be read: ") + e.what()})));
  }
}

Json Server::request(const std::string& method, const Json& params) {
  // Comes before the state checks, as it is the one request allowed while there are no features. A
  // second one is refused in initialize itself.
  if (method == "initialize") return initialize(params);
  if (!features_) throw Failure{kServerNotInitialized, "the server is not initialized yet"};
  if (shutDown_) throw Failure{kInvalidRequest, "the server is shut down"};
  if (method == "shutdown") {
    shutDown_ = true;
    // Becomes a null result, so that the client still gets its answer.
    return nullptr;
  }
  if (method == "textDocument/hover") return features_->hover(document(params), params.at("position"));
  if (method == "textDocument/completion") return features_->completion(document(params), params.at("position"));
  if (method == "textDocument/definition") return features_->definition(document(params), params.at("position"));
  if (method == "textDocument/documentSymbol") return features_->symbols(document(params));
  if (method == "textDocument/documentLink") return features_->links(document(params));
  if (method == "textDocument/semanticTokens/full") return features_->semanticTokens(document(params));
  if (method == "textDocument/codeAction") {
    ScriptDocument& d = document(params);
    auto it = findings_.find(d.uri());
    // The stored findings serve as long as the document has not changed since they were published,
    // which receive normally sees to just before. Otherwise they are worked out anew, so that
    // actions never rest on positions in an older text.
    const std::vector<Finding> findings = it != findings_.end() && !changed_.count(d.uri())
                                              ? it->second
                                              : features_->findings(d);
    return features_->codeActions(d, findings, params.at("range"));
  }
  throw Failure{kMethodNotFound, "no method " + method};
}

Json Server::initialize(const Json& params) {
  if (features_) throw Failure{kInvalidRequest, "the server is initialized already"};
  // The client may leave out any of these levels; the encoding then stays as it was.
  const Json encodings = params.contains("capabilities") && params["capabilities"].contains("general")
                             ? params["capabilities"]["general"].value("positionEncodings", Json::array())
                             : Json::array();
  for (const Json& e : encodings)
    if (e == "utf-8") encoding_ = Encoding::Utf8;
  // The encoding has to be settled first, since it is handed over here. Making the features is
  // also what marks the server as initialized, so parameters that fail to read above leave it
  // ready for another attempt.
  features_ = std::make_unique<Features>(reference_, encoding_, settings_.currentDirectory);
  const Json capabilities = {
      {"positionEncoding", encoding_ == Encoding::Utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},  // incremental
      {"hoverProvider", true},
      {"completionProvider", Json::object()},
      {"definitionProvider", true},
      {"documentSymbolProvider", true},
      {"documentLinkProvider", {{"resolveProvider", false}}},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
      {"semanticTokensProvider", {{"legend", Features::semanticTokenLegend()}, {"full", true}}},
  };
  return {{"capabilities", capabilities}, {"serverInfo", {{"name", "voranex"}, {"version", settings_.version}}}};
}

void Server::notification(const std::string& method, const Json& params) {
  // Handled before the state check, so that a client can end the server at any time, even one
  // never initialized.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!features_ || shutDown_) return;
  if (method == "textDocument/didOpen") {
    const Json& item = params.at("textDocument");
    const std::string uri = item.at("uri");
    // Emplace would keep an entry already there, so an older document of the same uri is removed
    // to let the new text take its place.
    documents_.erase(uri);
    const int version = item.contains("version") ? integerAt(item, "version") : 0;
    documents_.emplace(uri, ScriptDocument(uri, item.at("text").get<std::string>(), version));
    changed_.insert(uri);
    // A document closed and opened again before the next publishing needs no empty list, as its
    // new findings replace the old ones.
    closed_.erase(uri);
  } else if (method == "textDocument/didChange") {
    didChange(params);
  } else if (method == "textDocument/didClose") {
    const std::string uri = params.at("textDocument").at("uri");
    if (documents_.erase(uri) == 0) return;
    // The uri leaves changed_ together with its document, because publishChanged looks up each one
    // with at, which throws when it is gone.
    changed_.erase(uri);
    findings_.erase(uri);
    closed_.insert(uri);
  }
}

void Server::didChange(const Json& params) {
  ScriptDocument& d = document(params);
  // The order counts: each range refers to the text as the changes before it left it. A change
  // without a range carries the whole text.
  for (const Json& change : params.at("contentChanges")) {
    if (change.contains("range"))
      d.text().change(rangeOf(change["range"]), change.at("text").get<std::string>(), encoding_);
    else
      d.text().replace(change.at("text").get<std::string>());
  }
  const Json& identifier = params.at("textDocument");
  // The protocol lets a version be null, which is not a number to store.
  if (identifier.contains("version") && identifier["version"].is_number()) d.text().setVersion(integerAt(identifier, "version"));
  d.changed();
  changed_.insert(d.uri());
}

// The reference points into documents_ and holds until that document is closed or opened anew. An
// unopened uri is an error to a request and is passed over in a notification.
ScriptDocument& Server::document(const Json& params) {
  const std::string uri = params.at("textDocument").at("uri");
  auto it = documents_.find(uri);
  if (it == documents_.end()) throw Failure{kInvalidParams, "the document " + uri + " is not open"};
  return it->second;
}

void Server::publishChanged(const Send& send) {
  // An empty list makes the editor take away the findings it still shows for a closed document.
  for (const std::string& uri : closed_)
    send(text(notice("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}})));
  closed_.clear();
  // Entries get into changed_ only after initialize, so features_ is there whenever this loop has
  // work, although RunLanguageServer calls without asking.
  for (const std::string& uri : changed_) {
    ScriptDocument& d = documents_.at(uri);
    std::vector<Finding> findings = features_->findings(d);
    send(text(notice("textDocument/publishDiagnostics", features_->diagnostics(d, findings))));
    // Kept for the code actions, which are asked for by range and need the findings behind what
    // was published.
    findings_[uri] = std::move(findings);
  }
  changed_.clear();
}

int RunLanguageServer(int in, int out, ServerSettings settings) {
  Transport transport(in, out);
  Server server(std::move(settings));
  bool lost = false;
  // Once a write has failed, the short circuit keeps later messages from being tried, and the loop
  // below ends with status 1.
  const Server::Send send = [&](const std::string& message) { lost = lost || !transport.write(message); };
  for (;;) {
    std::string error;
    std::optional<std::string> message = transport.read(error);
    if (!message) {
      if (!error.empty()) std::cerr << "voranex: " << error << "\n";
      return 1;
    }
    server.receive(*message, send);
    if (server.exited()) return server.exitStatus();
    // Puts off the checking while messages are queued: five edits that arrive together are all
    // applied, and the document is then checked once instead of five times.
    if (!transport.moreWaiting()) server.publishChanged(send);
    if (lost) return 1;
  }
}

}  // namespace vx::lsp
