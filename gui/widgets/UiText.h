#pragma once

#include "core/language/StringTable.h"

#include <QString>

namespace quillarc {

// A string-table entry as a caption for a widget.
inline QString uiText(int id) {
    return QString::fromStdString(Str(id));
}

} // namespace quillarc
