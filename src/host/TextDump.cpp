/*
 * Each row is trimmed as code page 437 bytes, where 0 and 255 count as blank too, and converted
 * afterwards; an empty row still gives its newline.
 */
#include "host/TextDump.h"

#include "host/CodePage437.h"
#include "machine/TextScreen.h"

namespace vx::host {

std::string textDump(const machine::TextScreen& screen) {
  std::string out;
  for (int r = 0; r < machine::TextScreen::kRows; ++r) {
    std::string row = screen.rowText(r);
    size_t end = row.size();
    while (end > 0 && (row[end - 1] == ' ' || row[end - 1] == '\0' || uint8_t(row[end - 1]) == 255)) --end;
    for (size_t c = 0; c < end; ++c) out += cp437ToUtf8(uint8_t(row[c]));
    out += '\n';
  }
  return out;
}

}  // namespace vx::host
