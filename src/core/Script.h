#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/LineCache.h"
#include "core/ScriptCopy.h"
#include "core/ScriptEntry.h"
#include "platform/DosNames.h"

namespace vx::core {

// Everything of one script: its number, its entry of the script table, the file it was
// loaded from, its copy with the position in it, and the lines of the copy already tokenized.
// The record stays, ended, until its number is given to another script.
struct Script {
  explicit Script(int16_t scriptNumber = 0) : number(scriptNumber) {}

  bool running() const { return entry.status == -1; }

  int16_t number;
  ScriptEntry entry;
  std::string name;      // the script file as loaded ("DEMO.SCR")
  ScriptCopy copy;
  LineCache cache;
};

// A script's file as an editor opens it: as found from the run's folder ("demo.scr" for a
// script started as DEMO.SCR), or the name it was loaded under when it is found no more.
std::string scriptFileName(const platform::DosNames& names, const std::string& loadedAs);

}  // namespace vx::core
