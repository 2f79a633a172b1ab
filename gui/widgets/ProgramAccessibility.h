#pragma once

#include <QString>

class QWidget;

namespace quillarc {

// What screen readers are told about the program's own widgets, beyond what Qt's interfaces
// say about its standard ones: the markup panel's text and links, the role of windows that are
// plain widgets, and the value of a bar that stands for a line of text.
// Installed by the first markup panel, role or spoken value; installing again does nothing.
void installProgramAccessibility();

// The role a screen reader announces for a plain widget, for example QAccessible::Dialog for a
// window that is no QDialog. Set before the widget is first shown.
void setAccessibleRole(QWidget* widget, int role);

// The text a screen reader reads as a progress bar's value instead of its number, for a bar
// that only draws what a line of text beside it says. Set before the bar is first shown to
// take effect; later calls change the text.
void setSpokenValue(QWidget* bar, const QString& text);

} // namespace quillarc
