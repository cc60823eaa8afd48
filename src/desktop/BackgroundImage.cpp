#include <optional>
#include <string>
#include <string_view>

#include "desktop/Desktop.h"
#include "image/BackgroundImage.h"
#include "image/Pictures.h"
#include "platform/Platform.h"

namespace vx::desktop {

namespace {

// A picture that is not shown, and one that changes the colours of what is on the screen.
void pictureFindings(platform::Diagnostics& warnings, const gfx::Display& display, std::string_view file,
                     std::optional<image::BmpRefusal> refusal) {
  if (refusal)
    warnings.report({"the picture ", platform::quoted(file), " is not shown: ", image::bmpRefusalText(*refusal)});
  else if (display.GetBitsPerPixel() == 8)
    warnings.report({"the picture ", platform::quoted(file), " loads a palette of its own: on this 8-bit desktop the "
                     "colours of everything already drawn change with it"});
}

}  // namespace

// The picture object lives for the statement only: stretching is set before and switched off
// after every stretched picture, so nothing of it matters between statements.
void Desktop::drawBackgroundPicture(std::string_view file, std::string_view option) {
  image::Pictures pictures(platform_, display_, platform_.xms());
  const std::optional<image::BmpRefusal> refusal =
      image::drawBackgroundImage(pictures, file, option, status().screenWidth, status().screenHeight);
  if (platform::Diagnostics* warnings = platform_.warnings()) pictureFindings(*warnings, display_, file, refusal);
}

}  // namespace vx::desktop

