/*
 * Builds and runs the framework's message box and its yes/no question. Both take their parent from
 * dialogOwner and run through execModal, so an installed answerer can reply instead of the user.
 * The question is laid out by hand in pixels: the text is broken into lines first, the widest line
 * sets the width and the number of lines sets the height and the position of the buttons.
 */
#include "Dialogs.h"

#include "DialogText.h"
#include "ModalSeam.h"
#include "UiText.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace quillarc {

namespace {

// Layout constants shared by the framework's dialogs, in pixels.
constexpr int kMargin = 14;
constexpr int kPromptGap = 8;
constexpr int kButtonHeight = 27;
constexpr int kButtonGap = 10;

// Half the window's size is subtracted from the centre, so the size must be final before the call.
// Without an owner the primary screen's free area is used; without a screen the window is not
// moved.
void centreOn(QWidget& window, const QWidget* owner) {
    QRect area;
    if (owner != nullptr)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

} // namespace

QWidget* dialogOwner() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // A hidden main window is passed over, since a dialog centred on it would seem to belong
        // to nothing. The result can be null when no window is active.
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible())
            return window;
    }
    return QApplication::activeWindow();
}

void ShowStandardMessage(MessageKind kind, const QString& text) {
    QMessageBox::Icon icon = QMessageBox::Information;
    QString caption = uiText(1);
    if (kind == MessageKind::Warning) {
        icon = QMessageBox::Warning;
        caption = uiText(3);
    } else if (kind == MessageKind::Error) {
        icon = QMessageBox::Critical;
        caption = uiText(7);
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, dialogOwner());
    // Without this the box could take text that contains tags for rich text and swallow parts of
    // it.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(uiText(143));
    execModal(box);
}

bool AskYesNo(const QString& caption, const QString& text, const QString& yesCaption, bool showIcons,
              const QString& noCaption) {
    QStringList lines;
    for (const std::string& line : splitDialogLines(text.toStdString())) {
        for (const std::string& piece : wrapQuestionLine(line))
            lines << QString::fromStdString(piece);
    }

    QWidget* owner = dialogOwner();
    // The hints leave a title bar without a close button, so the question is answered with a
    // button or the keyboard.
    QDialog dialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(caption);
    const QFontMetrics metrics(dialog.font());

    int width = 350;
    // The 50 extra pixels exceed the two margins of 14, so the label does not wrap a line again
    // and outgrow its height: a line of 400 pixels gives a width of 450 and a label of 422.
    for (const QString& line : std::as_const(lines))
        width = std::max(width, metrics.horizontalAdvance(line) + 50);
    const int lineHeight = metrics.height();

    auto* prompt = new QLabel(lines.join(QLatin1Char('\n')), &dialog);
    prompt->setObjectName(QStringLiteral("la_prompt"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setGeometry(kMargin, kMargin, width - 2 * kMargin, static_cast<int>(lines.size()) * lineHeight);

    // Two lines of 16 pixels put the buttons at 32 + 14 + 8 + 8 = 62.
    const int top = static_cast<int>(lines.size()) * lineHeight + kMargin + kPromptGap + kPromptGap;
    const int buttonWidth =
        std::max(metrics.horizontalAdvance(yesCaption), metrics.horizontalAdvance(noCaption)) + 40;

    auto* yes = new QPushButton(yesCaption, &dialog);
    yes->setObjectName(QStringLiteral("bt_yes"));
    yes->setDefault(true);
    // Placed from the right edge: with a width of 350 and buttons of 80, yes starts at 166 and no
    // at 256, which leaves the gap of 10 between them.
    yes->setGeometry(width - kMargin - 2 * buttonWidth - kButtonGap, top, buttonWidth, kButtonHeight);

    auto* no = new QPushButton(noCaption, &dialog);
    no->setObjectName(QStringLiteral("bt_no"));
    no->setGeometry(width - kMargin - buttonWidth, top, buttonWidth, kButtonHeight);

    if (showIcons) {
        yes->setIcon(QIcon(QStringLiteral(":/icons/icon_ok_small.png")));
        no->setIcon(QIcon(QStringLiteral(":/icons/icon_cancel_small.png")));
    }
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);

    dialog.setFixedSize(width, top + kButtonHeight + kMargin);
    centreOn(dialog, owner);
    yes->setFocus();
    // Esc ends a QDialog through reject, so it counts as no.
    return execModal(dialog) == QDialog::Accepted;
}

} // namespace quillarc
