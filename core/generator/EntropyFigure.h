#pragma once

// A strength figure in bits as people and scripts read it. Plain C++, shared by the window's
// strength line and the command line's --entropy, so that both show the same digits.

#include <string>
#include <string_view>

namespace quillarc {

// The figure as the strength line shows it: one decimal, rounded down, with the given decimal
// separator ("65.5", "65,5"). Figures that are whole numbers keep their decimal ("40.0"), so
// that the line does not jump in width as the settings change. The command line prints two
// decimals the same way, so that both agree ("103.3" and "103.39", not "103.40").
std::string formatBits(double bits, std::string_view decimalSeparator, int decimals = 1);

} // namespace quillarc
