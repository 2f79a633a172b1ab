#pragma once

#include <QFont>

namespace quillarc {

// The system's fixed-pitch font: every character as wide as the next, so that look-alikes
// such as I, l and 1 or O and 0 stand apart in a password.
QFont fixedPitchFont();

} // namespace quillarc
