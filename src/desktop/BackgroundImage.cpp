#include "desktop/Desktop.h"
#include "expr/Evaluator.h"
#include "expr/TokenBuffer.h"

namespace vx::desktop {

// "set" "background" "image" file [ "stretch" | "center" ]: the picture is drawn over what is
// on the screen (the caller hides the cursor and saves the background afterwards).
// Drawing the picture belongs to the picture code, which fills this in.
void Desktop::SetBackgroundImage(const expr::TokenBuffer&, expr::Evaluator&) {}

}  // namespace vx::desktop
