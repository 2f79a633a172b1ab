#pragma once

#include <QString>

class QWidget;

namespace quillarc {

enum class MessageKind { Information, Warning, Error };

// The standard message: the toolkit's message box captioned "Information", "Warning" or
// "Error" (string 1, 3 or 7) with the matching icon and one OK button.
void ShowStandardMessage(MessageKind kind, const QString& text);

// A yes/no question built by the framework: the text wrapped at 80 bytes a line, the yes
// button the default (Enter), the no button the cancel button (Esc). True only when the
// yes button closed it.
bool AskYesNo(const QString& caption, const QString& text, const QString& yesCaption, bool showIcons,
              const QString& noCaption);

// The window that the framework's dialogs are centred on and kept above: the program's
// main window when there is one, otherwise the active window.
QWidget* dialogOwner();

} // namespace quillarc
