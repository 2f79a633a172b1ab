#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace quillarc {

// Gives the captions of a window access keys, no two alike where they work at the same time:
// the menu bar, the tabs and the controls outside tab pages; each tab page's controls beside
// those; each menu's entries among themselves. Captioned are buttons, check and radio boxes,
// labels tied to a control, group boxes, tabs and menu entries. Run after every change of the
// captions (a language change); keys already given are recomputed from the shown texts.
// Returns whether a caption changed.
bool giveAccessKeys(QWidget* window);

// The text to show for a caption: the shown one, key and all, while it is the same caption,
// else the new caption, which the next giveAccessKeys() gives a key.
QString captionKeepingKey(const QString& shown, const QString& caption);

// The caption as shown without its access key.
QString captionWithoutKey(const QString& shown);

// Access keys for the buttons of one small dialog, no two alike; empty captions stay empty.
QStringList captionsWithKeys(const QStringList& captions);

// What a caption with a key shows: its text without the mark (an appended key stays), for
// measuring.
QString visibleCaption(const QString& keyed);

} // namespace quillarc
