#pragma once

#include <string>
#include <string_view>

namespace quillarc {

// What the panel does to a text assigned to it: every CR LF pair becomes "<p>" when
// lineBreaks is set, and when links is set every bare web address in lower case with a path,
// standing after a blank and before a blank, ". " or the end of the text, becomes a link
// "<a=address>address</a>".
std::string rewriteMarkup(std::string_view text, bool lineBreaks, bool links);

// The web address that a click on a link opens: the target completed with a scheme and
// "www." where it lacks them, and the appendix added when the address contains appendixPart
// (compared without regard to case; an empty appendixPart adds nothing).
std::string completeLinkAddress(std::string_view target, std::string_view appendix,
                                std::string_view appendixPart);

} // namespace quillarc
