/*
 * Turns a token into a function's enumerator through three tables built at compile time, one for
 * each kind of result. A lookup first rejects tokens whose length no name in its table has, then
 * compares the token with the run of names that share its first letter. Comparison is exact, so a
 * token has to arrive in lower case to match. The same tables supply the name list and the
 * candidates for misspelt words, so a new row reaches these as well, but the length limits in the
 * lookups have to be kept in step by hand.
 */
#include "expr/FunctionNames.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/NearestName.h"

namespace vx::expr {

namespace {

// A table of names in the order of their first characters, with where the names of each first
// character begin: a token is compared only with the names that begin as it does.
template <typename Function, size_t N>
class NameTable {
 public:
  using Entry = std::pair<std::string_view, Function>;

  // Runs only during compilation, so the throw for misplaced names stops the build. Only first
  // letters have to ascend; names sharing a letter may stand in any order.
  consteval explicit NameTable(std::array<Entry, N> names) : names_(names) {
    // N marks a letter that begins no name; the search loop then ends at once.
    first_.fill(N);
    // Walking backwards lets the lowest index be written last: in the integer table "asc" sets the
    // entry for 'a' to 1, then "activewin" sets it to 0.
    for (size_t k = N; k-- > 0;) {
      if (k + 1 < N && names_[k].first[0] > names_[k + 1].first[0]) throw "names out of order";
      first_[letter(names_[k].first[0])] = k;
    }
  }

  // The function named `t` (not empty), or None.
  Function find(std::string_view t) const {
    // Characters below 'a' give a negative difference that wraps to a huge size_t, so this one
    // bound rejects them along with those above 'z'.
    const size_t c = letter(t[0]);
    if (c >= first_.size()) return Function::None;
    for (size_t k = first_[c]; k < N && names_[k].first[0] == t[0]; ++k)
      if (names_[k].first == t) return names_[k].second;
    return Function::None;
  }

  void appendNames(std::vector<std::string_view>& out) const {
    for (const Entry& e : names_) out.push_back(e.first);
  }

 private:
  static constexpr size_t letter(char c) { return size_t(uint8_t(c) - uint8_t('a')); }

  std::array<Entry, N> names_;
  std::array<size_t, 26> first_{};
};

// The count has to equal the number of rows: a missing row would leave an empty name, which the
// constructor cannot index at compile time.
constexpr NameTable<MathFunction, 10> kMathNames({{
    {"abs", MathFunction::Abs},
    {"atn", MathFunction::Atn},
    {"cos", MathFunction::Cos},
    {"exp", MathFunction::Exp},
    {"fix", MathFunction::Fix},
    {"log", MathFunction::Log},
    {"sgn", MathFunction::Sgn},
    {"sin", MathFunction::Sin},
    {"sqr", MathFunction::Sqr},
    {"tan", MathFunction::Tan},
}});

constexpr NameTable<IntegerFunction, 21> kIntegerNames({{
    {"activewin", IntegerFunction::ActiveWin},
    {"asc", IntegerFunction::Asc},
    {"csrlin", IntegerFunction::CsrLin},
    {"event", IntegerFunction::Event},
    {"eventid", IntegerFunction::EventId},
    {"fre", IntegerFunction::Fre},
    {"freefile", IntegerFunction::FreeFile},
    {"initalised", IntegerFunction::Initalised},
    {"inp", IntegerFunction::Inp},
    {"instr", IntegerFunction::Instr},
    {"len", IntegerFunction::Len},
    {"peek", IntegerFunction::Peek},
    {"pos", IntegerFunction::Pos},
    {"procstatus", IntegerFunction::ProcStatus},
    {"rnd", IntegerFunction::Rnd},
    {"ssad", IntegerFunction::SSad},
    {"sseg", IntegerFunction::SSeg},
    {"ssegadd", IntegerFunction::SSegAdd},
    {"val", IntegerFunction::Val},
    {"varptr", IntegerFunction::VarPtr},
    {"varseg", IntegerFunction::VarSeg},
}});

constexpr NameTable<StringFunction, 17> kStringNames({{
    {"chr$", StringFunction::Chr},
    {"date$", StringFunction::Date},
    {"hex$", StringFunction::Hex},
    {"inkey$", StringFunction::Inkey},
    {"lcase$", StringFunction::LCase},
    {"left$", StringFunction::Left},
    {"ltrim$", StringFunction::LTrim},
    {"mid$", StringFunction::Mid},
    {"oct$", StringFunction::Oct},
    {"readinf$", StringFunction::ReadInf},
    {"right$", StringFunction::Right},
    {"rtrim$", StringFunction::RTrim},
    {"str$", StringFunction::Str},
    {"string$", StringFunction::String},
    {"time$", StringFunction::Time},
    {"ucase$", StringFunction::UCase},
    {"ver$", StringFunction::Ver},
}});

}  // namespace

MathFunction mathFunctionNamed(std::string_view t) {
  if (t.size() != 3) return MathFunction::None;
  return kMathNames.find(t);
}

// The limits are the lengths of "asc" and "procstatus"; the lower one also keeps the empty token
// away from find, which reads t[0].
IntegerFunction integerFunctionNamed(std::string_view t) {
  if (t.size() < 3 || t.size() > 10) return IntegerFunction::None;
  return kIntegerNames.find(t);
}

StringFunction stringFunctionNamed(std::string_view t) {
  if (t.size() < 4 || t.size() > 8 || t.back() != '$') return StringFunction::None;
  return kStringNames.find(t);
}

std::vector<std::string_view> functionNames() {
  std::vector<std::string_view> names;
  kMathNames.appendNames(names);
  kIntegerNames.appendNames(names);
  kStringNames.appendNames(names);
  return names;
}

// The list is built on the first call and kept, and its views refer to string literals, so they
// stay valid for the whole run.
std::optional<std::string_view> functionMeant(std::string_view word) {
  static const std::vector<std::string_view> names = functionNames();
  return platform::nearestName(word, names);
}

}  // namespace vx::expr
