#include "core/Interpreter.h"
#include "core/Keywords.h"
#include "platform/Platform.h"

namespace vx::core {

void Interpreter::ExecuteStatement() { dispatch(keywordOf(token(1))); }

void Interpreter::dispatch(Keyword keyword) {
  switch (keyword) {
    case Keyword::Beep: platform_.console().beep(); return;
    case Keyword::Case: SkipBlock("end select"); return;
    case Keyword::Cls: clsStatement(); return;
    case Keyword::Color: colorStatement(); return;
    case Keyword::Def: defStatement(); return;
    case Keyword::Do: doStatement(); return;
    case Keyword::Draw: desktop.DrawStatement(TokenBuffer, evaluator, variables); return;
    case Keyword::End: endStatement(); return;
    case Keyword::Exit: exitStatement(); return;
    case Keyword::For: forStatement(); return;
    case Keyword::Get: desktop.GetStatement(TokenBuffer, evaluator, variables); return;
    case Keyword::If: ifStatement(); return;
    case Keyword::Init: desktop.InitStatement(TokenBuffer, evaluator, variables); return;
    case Keyword::Let: assign(token(2), 4); return;
    case Keyword::Locate: locateStatement(); return;
    case Keyword::Loop: loopStatement(); return;
    case Keyword::Next: jumpBack(); return;
    case Keyword::Open: openStatement(); return;
    case Keyword::Out:
      platform_.access().out(uint16_t(evalInt(2, 2)), uint8_t(evalInt(3, 3)));
      return;
    case Keyword::Poke:
      platform_.access().poke(segmentInForce(), uint16_t(evalInt(2, 2)), uint8_t(evalInt(3, 3)));
      return;
    case Keyword::Print: printStatement(); return;
    case Keyword::Randomize: randomizeStatement(); return;
    case Keyword::Reset: desktop.ResetStatement(TokenBuffer, evaluator, variables); return;
    case Keyword::Select: selectStatement(); return;
    case Keyword::Set: desktop.SetStatement(TokenBuffer, evaluator, variables); return;
    case Keyword::Sleep: sleepStatement(); return;
    case Keyword::System: systemStatement(); return;
    case Keyword::Wait: waitStatement(); return;
    case Keyword::None:
      if (token(2) == "=") assign(token(1), 3);
      return;
  }
}

}  // namespace vx::core
