#include <string>
#include <string_view>

#include "desktop/Desktop.h"
#include "expr/Evaluator.h"
#include "expr/TokenBuffer.h"
#include "image/BackgroundImage.h"
#include "image/Pictures.h"
#include "platform/Platform.h"

namespace vx::desktop {

// "set" "background" "image" file [ "stretch" | "center" ]: the picture is drawn over what is
// on the screen (the caller hides the cursor and saves the background afterwards). The
// picture object lives for the statement only: stretching is set before and switched off
// after every stretched picture, so nothing of it matters between statements.
void Desktop::setBackgroundImage(const expr::TokenBuffer& tokens, expr::Evaluator& eval) {
  std::string file = eval.EvaluateString(4, 4);
  std::string_view option = tokens.count > 4 ? tokens.get(5) : std::string_view();
  image::Pictures pictures(platform_, display_, platform_.xms());
  image::DrawBackgroundImage(pictures, file, option, status().screenWidth, status().screenHeight);
}

}  // namespace vx::desktop
