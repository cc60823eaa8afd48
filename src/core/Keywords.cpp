/*
 * Maps a line's first token to its statement keyword by a filtered search through a fixed table;
 * anything else gives None, which the dispatcher treats as a possible assignment. Matching is
 * exact, so the token must already be in lower case.
 */
#include "core/Keywords.h"

#include <array>
#include <utility>

namespace vx::core {

Keyword keywordOf(std::string_view t) {
  // The array size must equal the number of entries: a spare one would hold an empty word, and
  // word[0] below would read past it.
  static constexpr std::array<std::pair<std::string_view, Keyword>, 28> kTable{{
      {"beep", Keyword::Beep},     {"case", Keyword::Case},     {"cls", Keyword::Cls},
      {"color", Keyword::Color},   {"def", Keyword::Def},       {"do", Keyword::Do},
      {"draw", Keyword::Draw},     {"end", Keyword::End},       {"exit", Keyword::Exit},
      {"for", Keyword::For},       {"get", Keyword::Get},       {"if", Keyword::If},
      {"init", Keyword::Init},     {"let", Keyword::Let},       {"locate", Keyword::Locate},
      {"loop", Keyword::Loop},     {"next", Keyword::Next},     {"open", Keyword::Open},
      {"out", Keyword::Out},       {"poke", Keyword::Poke},     {"print", Keyword::Print},
      {"randomize", Keyword::Randomize}, {"reset", Keyword::Reset}, {"select", Keyword::Select},
      {"set", Keyword::Set},       {"sleep", Keyword::Sleep},   {"system", Keyword::System},
      {"wait", Keyword::Wait},
  }};
  // The bounds come from the table ("do" to "randomize", "beep" to "wait") and must widen with it.
  // The length test comes first so that t[0] exists.
  if (t.size() < 2 || t.size() > 9 || t[0] < 'b' || t[0] > 'w') return Keyword::None;
  for (const auto& [word, keyword] : kTable)
    if (word[0] == t[0] && word == t) return keyword;
  return Keyword::None;
}

}  // namespace vx::core
