#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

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

// What the input prompts answer when the user did not confirm them (Esc, the cancel button
// or the window's close command): one character of code 0, which no typed text can be, so
// a confirmed empty box stays distinguishable from a cancelled prompt.
inline const QString& cancelMarker() {
    static const QString marker(1, QChar(u'\0'));
    return marker;
}

inline bool isCancelled(const QString& answer) {
    return answer == cancelMarker();
}

// Input prompts: the control's text when the OK button closed the window, else the cancel
// marker. An empty cancel caption leaves out the cancel button; an empty prompt is allowed.
// A one-line box; with the password flag the typed characters show as "*".
QString InputText(const QString& caption, const QString& prompt, const QString& okCaption, bool passwordFlag,
                  const QString& defaultText, const QString& cancelCaption);
// A select-only drop-down list of the items with the first one chosen; the chosen item's text.
QString InputFromList(const QString& caption, const QString& prompt, const QString& okCaption,
                      const QStringList& items, const QString& cancelCaption);
// A resizable multi-line box; the whole text with its line breaks.
QString InputMultiLine(const QString& caption, const QString& prompt, const QString& okCaption,
                       const QString& defaultText, const QString& cancelCaption);

// A plain notice built by the framework, centred on the screen, with one OK button.
void ShowMessageOK(const QString& caption, const QString& text, const QString& okCaption);
// A text shorter than limit bytes (UTF-8) as a notice in double quotes; a longer one in a
// multi-line box without prompt, button caption or cancel button.
void ShowText(const QString& caption, const QString& text, int limit);

// The window that the framework's dialogs and the toolkit's message boxes are centred on and
// kept above: the window named by the innermost ScopedDialogOwner while it is shown, else the
// program's main window when there is one, otherwise the active window.
QWidget* dialogOwner();

// A message belongs to the window it was opened from. While a window other than the main
// window carries out what the user asked of it there, the messages and prompts it raises
// open in front of it, and it is the window the user is back in after them.
class ScopedDialogOwner {
public:
    explicit ScopedDialogOwner(QWidget* window);
    ~ScopedDialogOwner();
    ScopedDialogOwner(const ScopedDialogOwner&) = delete;
    ScopedDialogOwner& operator=(const ScopedDialogOwner&) = delete;

private:
    QPointer<QWidget> previous_;
};

} // namespace quillarc
