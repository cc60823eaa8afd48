/*
 * Carries out one tokenized line by switching on its leading keyword. Most cases pass the line to
 * a statement method, while short ones evaluate their operands here by token number, counted from
 * 1 with the keyword as token 1. A line without a keyword can still be an assignment. Block words
 * such as "case" and "next" work by moving the script's position.
 */
#include "core/Interpreter.h"
#include "core/Keywords.h"
#include "platform/Platform.h"

namespace vx::core {

void Interpreter::ExecuteStatement(Keyword keyword, const Line& line) {
  expr::Evaluator& eval = line.eval;
  switch (keyword) {
    case Keyword::Beep: platform_.console().beep(); return;
    // A "select" goes on just after the case line that matched, so coming upon another "case" in
    // normal running means the chosen branch is done and the rest is skipped.
    case Keyword::Case:
      if (warnings_) warnings_->left(line.script, Warnings::Block::Select);
      SkipBlock(line, Block::EndSelect);
      return;
    case Keyword::Cls: clsStatement(); return;
    case Keyword::Color: colorStatement(line); return;
    case Keyword::Def: defStatement(line); return;
    case Keyword::Do: doStatement(line); return;
    case Keyword::Draw: drawStatement(line); return;
    case Keyword::End: endStatement(line); return;
    case Keyword::Exit: exitStatement(line); return;
    case Keyword::For: forStatement(line); return;
    case Keyword::Get: getStatement(line); return;
    case Keyword::If: ifStatement(line); return;
    case Keyword::Init: initStatement(line); return;
    // In "let a% = 5" the target is token 2 and the value starts at token 4; without "let" both
    // move down by one, hence 1 and 3 below.
    case Keyword::Let: assign(line, 2, 4); return;
    case Keyword::Locate: locateStatement(line); return;
    case Keyword::Loop: loopStatement(line); return;
    case Keyword::Next: jumpBack(line.script); return;
    case Keyword::Open: openStatement(line); return;
    case Keyword::Out:
      // The casts wrap values outside the range: -1 becomes port 65535, and 300 sends the byte 44.
      platform_.access().out(uint16_t(eval.EvaluateInteger(2, 2)), uint8_t(eval.EvaluateInteger(3, 3)));
      return;
    case Keyword::Poke:
      platform_.access().poke(segmentInForce(), uint16_t(eval.EvaluateInteger(2, 2)),
                              uint8_t(eval.EvaluateInteger(3, 3)));
      return;
    case Keyword::Print: printStatement(line); return;
    case Keyword::Randomize: randomizeStatement(line); return;
    case Keyword::Reset:
      if (token(2) == "event") desktop_.resetEvent();
      return;
    case Keyword::Select: selectStatement(line); return;
    case Keyword::Set: setStatement(line); return;
    case Keyword::Sleep: sleepStatement(line); return;
    case Keyword::System: systemStatement(); return;
    case Keyword::Wait: waitStatement(line); return;
    case Keyword::None:
      if (token(2) == "=") assign(line, 1, 3);
      return;
  }
}

}  // namespace vx::core
