#pragma once

#include <cstdint>
#include <string_view>

namespace quillarc {

// The one integer reading of the program's settings values and inputs: white space around
// the number is removed (a blank after a hand-edited value or a typed " 7 " is no reason to
// refuse it); then an optional "-" or "+"; then decimal digits, or a base prefix followed by
// digits of that base ("$", "x", "X", "0x" or "0X" hexadecimal, "%" binary, "&" octal).
// Nothing else may stand between or after the digits, and the value must fit in a signed
// 32-bit integer. false (and value 0) for any other text.
bool readIntegerText(std::string_view text, std::int32_t& value);

} // namespace quillarc
