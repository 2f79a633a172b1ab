#include "gui/widgets/FixedPitchFont.h"

#include <QFontDatabase>

namespace quillarc {

QFont fixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Where the family the system names is not installed, the font matcher still picks a
    // typewriter face rather than the general one.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace quillarc
