#include "core/Tokenizer.h"

#include "expr/FunctionNames.h"

namespace vx::core {

namespace {

// The tokenizer's rules work on the remaining text R of the line, a token at a time: a scan
// looks at the characters of R from its first one, and the delimiter that ends the scan says
// where the token ends and where the next token's text begins ("the next start", a 1-based
// position in R). R is kept as an offset into the line, so that taking the rest of it costs
// nothing; a token that a rule writes is kept as a place in the line and stored once, when
// the scan ends, because a later character of the same scan may write it again.
class LineTokenizer {
 public:
  LineTokenizer(std::string_view line, expr::TokenBuffer& tokens, LineState& state,
                int16_t currentScript, platform::Diagnostics* warnings, const ScanStep& step)
      : line_(line), tokens_(tokens), state_(state), currentScript_(currentScript), warnings_(warnings),
        step_(step) {}

  void run() {
    for (;;) {
      if (step_) step_();
      scan();
      if (endsAll_) {
        storeToken();
        return;
      }
      if (nextStart_ == 0) {  // no delimiter set a next start: the token is the whole rest
        tokens_.refer(tokens_.count(), line_.substr(from_));
        return;
      }
      storeToken();
      moveToNextStart();
      tokens_.nextToken();
    }
  }

 private:
  size_t remaining() const { return line_.size() - from_; }
  char at(size_t i) const { return line_[from_ + i - 1]; }  // position i of R, from 1

  // One scan: the characters of R at positions 1 to R's length at the start of the scan in
  // turn, until a rule ends it.
  void scan() {
    nextStart_ = 0;
    hasToken_ = false;
    endsAll_ = false;
    const size_t length = remaining();
    for (size_t i = 1; i <= length; ++i) {
      if (i % kCharactersPerStep == 0 && step_) step_();  // a long token is many steps
      if (i > remaining()) continue;  // after "{" R is shorter: past its end is no delimiter
      if (applyRule(i)) return;
    }
  }

  // The rule of the character at position i; true when it ends the scan.
  bool applyRule(size_t i) {
    switch (at(i)) {
      case ' ':
      case '(':
      case ')':
        return separator(i);
      case ',':
        return comma(i);
      case '"':
        return quotation();
      case '<':
      case '=':
      case '>':
        comparison();
        return false;
      case '{':
        openSection(i);
        return false;
      case '}':
        closeSection(i);
        return false;
      case ';':
        semicolon(i);
        return false;
      case '\'':
        return apostrophe(i);
      default:
        return false;
    }
  }

  // A space or a parenthesis ends the token before it.
  bool separator(size_t i) {
    if (warnings_ != nullptr && i == 1 && at(i) == '(' && !afterFunctionName()) warnings_->parenthesisDoesNotGroup(line_.substr(from_ + i - 1, 1));
    if (warnings_ != nullptr && i > 1 && at(i) == '(') parenthesisAfter(line_.substr(from_, i - 1), line_.substr(from_ + i - 1, 1));
    writeToken(i - 1);
    nextStart_ = i + 1;
    return true;
  }
  // A comma ends the token before it; the character after the comma is passed over as well.
  bool comma(size_t i) {
    if (warnings_ != nullptr && i < remaining() && at(i + 1) != ' ') warnings_->swallowedAfterComma(line_.substr(from_ + i, 1));
    writeToken(i - 1);
    nextStart_ = i + 2;
    return true;
  }
  // A quotation mark: the token runs to the first quotation mark at position 2 or later of R
  // (none: an empty token); the character after that mark is passed over as well.
  bool quotation() {
    const size_t closing = line_.find('"', from_ + 1);
    const size_t j = closing == std::string_view::npos ? 0 : closing - from_ + 1;
    if (warnings_ != nullptr) quotationFindings(j);
    writeToken(j);
    nextStart_ = j + 2;
    return true;
  }
  // A parenthesis that opens a token right after a function's name only separates its
  // arguments, as it seems to; anywhere else it seems to group and does not.
  bool afterFunctionName() const {
    if (tokens_.count() < 2) return false;
    const std::string_view name = tokens_.get(tokens_.count() - 1);
    return expr::integerFunctionNamed(name) != expr::IntegerFunction::None ||
           expr::mathFunctionNamed(name) != expr::MathFunction::None ||
           expr::stringFunctionNamed(name) != expr::StringFunction::None;
  }
  // A variable's name with a parenthesis right after it, as BASIC writes an array's element
  // or a function's call: no array is picked, and a misspelt function is a variable.
  void parenthesisAfter(std::string_view name, std::string_view parenthesis) {
    const char type = name.back();
    if (name.size() < 2 || (type != '%' && type != '#' && type != '$') || name[0] == '"') return;
    if (expr::stringFunctionNamed(name) != expr::StringFunction::None) return;
    if (auto meant = expr::functionMeant(name))
      warnings_->notAFunction(name, *meant);
    else
      warnings_->noArrays(name, parenthesis);
  }
  // The character after the closing mark goes unseen: a blank, or one that only separates.
  void quotationFindings(size_t j) {
    if (j == 0) warnings_->unclosedQuote(line_.substr(from_, 1));
    else if (j < remaining() && std::string_view(" ,()+").find(at(j + 1)) == std::string_view::npos)
      warnings_->swallowedAfterQuote(line_.substr(from_ + j, 1));
  }
  void comparison() { state_.comparisonIndex = tokens_.count(); }
  // "{" opens the exclusive section and takes the first character off R.
  void openSection(size_t i) {
    state_.exclusiveScript = currentScript_;
    ++from_;
    // The scan goes on after position i of the shorter R: the character that moved there is
    // never looked at, a delimiter included.
    if (warnings_ != nullptr && i <= remaining() && std::string_view(" (),\"<=>{};'").find(at(i)) != std::string_view::npos)
      warnings_->report({"the ", platform::quoted(std::string_view(&line_[from_ + i - 1], 1)),
                         " right after '{' is not looked at: put '{' on a line of its own"});
  }
  void closeSection(size_t i) {
    if (warnings_ != nullptr && state_.exclusiveScript == 0) warnings_->nothingOpen("}", "{");
    state_.exclusiveScript = 0;
    if (i > 1) writeToken(i - 1);
  }
  void semicolon(size_t i) {
    writeToken(i - 1);
    nextStart_ = i + 1;
    state_.semicolonSeen = -1;
  }
  // An apostrophe ends the line: the token keeps the apostrophe, the rest is a comment.
  bool apostrophe(size_t i) {
    writeToken(i);
    endsAll_ = true;
    return true;
  }

  // The token is the first `length` characters of R as it is now.
  void writeToken(size_t length) {
    tokenFrom_ = from_;
    tokenLength_ = length;
    hasToken_ = true;
  }
  void storeToken() {
    if (hasToken_) tokens_.refer(tokens_.count(), line_.substr(tokenFrom_, tokenLength_));
  }
  // R from the next start on, leading spaces removed.
  void moveToNextStart() {
    from_ = nextStart_ - 1 < remaining() ? from_ + nextStart_ - 1 : line_.size();
    while (from_ < line_.size() && line_[from_] == ' ') ++from_;
  }

  static constexpr size_t kCharactersPerStep = 64;

  std::string_view line_;
  expr::TokenBuffer& tokens_;
  LineState& state_;
  const int16_t currentScript_;
  platform::Diagnostics* const warnings_;
  const ScanStep& step_;
  size_t from_ = 0;  // R is line_[from_ ...]
  size_t nextStart_ = 0;
  bool hasToken_ = false;
  size_t tokenFrom_ = 0, tokenLength_ = 0;
  bool endsAll_ = false;
};

}  // namespace

void TokenizeLine(std::string_view line, expr::TokenBuffer& tokens, LineState& state,
                  int16_t currentScript, platform::Diagnostics* warnings, const ScanStep& step) {
  LineTokenizer(line, tokens, state, currentScript, warnings, step).run();
}

}  // namespace vx::core
