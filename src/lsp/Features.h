#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/Findings.h"
#include "lsp/Reference.h"
#include "lsp/ScriptOutline.h"
#include "lsp/TextDocument.h"

namespace vx::lsp {

using Json = nlohmann::json;

// An open script: its text as the editor has it, and what is read from it, made again after
// each change when first asked for.
class ScriptDocument {
 public:
  ScriptDocument(std::string uri, std::string text, int version);

  const std::string& uri() const { return uri_; }
  // The file the document is, for a file: URI.
  const std::optional<std::filesystem::path>& path() const { return path_; }
  TextDocument& text() { return text_; }
  const TextDocument& text() const { return text_; }
  void changed();

  const ScriptOutline& outline();
  // The directories a literal's file is looked for in: beside the script, then the current one.
  std::vector<platform::DosNames> places(const std::filesystem::path& currentDirectory) const;

 private:
  std::string uri_;
  std::optional<std::filesystem::path> path_;
  TextDocument text_;
  std::unique_ptr<ScriptOutline> outline_;  // none until asked for after a change
};

// The answers to the editor's questions about one document, in the protocol's JSON.
class Features {
 public:
  Features(const Reference& reference, Encoding encoding, std::filesystem::path currentDirectory)
      : reference_(reference), encoding_(encoding), currentDirectory_(std::move(currentDirectory)) {}

  std::vector<Finding> findings(const ScriptDocument& document) const;
  Json diagnostics(const ScriptDocument& document, const std::vector<Finding>& findings) const;
  Json hover(ScriptDocument& document, const Json& position) const;
  Json completion(ScriptDocument& document, const Json& position) const;
  Json definition(ScriptDocument& document, const Json& position) const;
  Json symbols(ScriptDocument& document) const;
  Json links(ScriptDocument& document) const;
  Json codeActions(const ScriptDocument& document, const std::vector<Finding>& findings, const Json& range) const;
  // The kind of every word, for the editors that colour a script by its server.
  Json semanticTokens(ScriptDocument& document) const;
  static Json semanticTokenLegend();

  Json range(const TextDocument& text, const Place& place) const;

 private:
  struct At {
    int line;
    size_t byte;
  };
  At at(const ScriptDocument& document, const Json& position) const;
  Json rangeOfFinding(const TextDocument& text, const Finding& finding) const;
  Json diagnostic(const TextDocument& text, const Finding& finding) const;
  Json symbol(const TextDocument& text, const Symbol& symbol) const;
  std::optional<std::string> hoverText(ScriptDocument& document, const OutlineLine& line, int token) const;

  const Reference& reference_;
  Encoding encoding_;
  std::filesystem::path currentDirectory_;
};

// The whole number `key` of an object (a line, a character, a version), taken into an int's
// range; a value that is no whole number is a type error, as for any parameter of the wrong
// type.
int integerAt(const Json& object, const char* key);

// file: URIs and paths, percent-encoded as the protocol writes them.
std::optional<std::filesystem::path> pathOfUri(std::string_view uri);
std::string uriOfPath(const std::filesystem::path& path);

}  // namespace vx::lsp
