/*
 * Builds the framework's message, question and input dialogs. Apart from the standard message,
 * which is the toolkit's own box, they use fixed pixel geometry instead of layouts: the text is
 * measured with the dialog's font, prompt, control and buttons are placed from top to bottom, then
 * the window is sized, centred and run by execModal(). The three input functions just fill a
 * PromptRequest, and runInputPrompt() does their work. dialogOwner() supplies the parent;
 * ScopedDialogOwner objects override it through one shared pointer that they save and restore, so
 * they must end in the reverse order of their creation.
 */
#include "gui/widgets/Dialogs.h"

#include "gui/layout/DialogText.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <vector>

namespace quillarc {

namespace {

// Layout constants shared by the framework's dialogs, in pixels.
constexpr int kMargin = 14;
// Lies between a prompt and its control; the yes/no question puts it twice above its buttons.
constexpr int kPromptGap = 8;
constexpr int kButtonHeight = 27;
// Separates two buttons side by side, and also the multi-line box from the buttons below it.
constexpr int kButtonGap = 10;
// Input prompts never get buttons narrower than this, however short their captions.
constexpr int kPromptButtonMinWidth = 85;
constexpr int kMultiLineBoxHeight = 140;
constexpr int kGlyphSpacing = 3;

// A dialog border with the caption but no title-bar buttons at all.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

const QString& okIcon() {
    static const QString path = QStringLiteral(":/icons/icon_ok_small.png");
    return path;
}

const QString& cancelIcon() {
    static const QString path = QStringLiteral(":/icons/icon_cancel_small.png");
    return path;
}

// The window must have its final size before this call. It is centred on the owner's frame, or
// without an owner on the free area of the primary screen; without either it stays where it is. In
// an area of 1000 x 800 at the origin the centre is (499, 399), so a window of 300 x 200 goes to
// (349, 299).
void centreOn(QWidget& window, const QWidget* owner) {
    QRect area;
    if (owner != nullptr)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

// The owner merely selects the screen here; the window is centred on that screen's free area,
// wherever the owner lies on it.
void centreOnScreen(QWidget& window, const QWidget* owner) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr)
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
}

// The dialogs' own line rule (CR LF, else LF, else CR), without the 80-byte wrapping.
QStringList dialogLines(const QString& text) {
    QStringList lines;
    for (const std::string& line : splitDialogLines(text.toStdString()))
        lines << QString::fromStdString(line);
    return lines;
}

QString trimmed(const QString& text) {
    const std::string utf8 = text.toStdString();
    return QString::fromStdString(std::string(trimBlanks(utf8)));
}

// Gives 0 for an empty list, so the callers' minimum widths then decide.
int widestLine(const QFontMetrics& metrics, const QStringList& lines) {
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The label shows the text with its breaks as the toolkit understands them (LF); a lone
// CR would otherwise not break the line.
QLabel* addPrompt(QDialog& dialog, const QString& text, int width, int height) {
    auto* prompt = new QLabel(dialogLines(text).join(QLatin1Char('\n')), &dialog);
    prompt->setObjectName(QStringLiteral("la_prompt"));
    // Without this the label could take text that looks like markup for rich text and hide the
    // tags.
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The callers make the dialog at least 50 pixels wider than the widest measured line. The
    // margins take 28 of them, so a line of 400 gets a label of 422 in a dialog of 450 and does
    // not wrap.
    prompt->setGeometry(kMargin, kMargin, width - 2 * kMargin, height);
    return prompt;
}

// The small glyphs fill their whole 14 pixels, so the style's narrow icon spacing lets them
// touch the caption; a few transparent pixels on their right keep them apart. A button
// without caption keeps the glyph centred.
void setButtonGlyph(QPushButton& button, const QString& path) {
    // A picture that cannot be loaded gives a null pixmap; the button then simply has no icon.
    const QPixmap glyph(path);
    if (glyph.isNull() || button.text().isEmpty()) {
        button.setIcon(QIcon(glyph));
        return;
    }
    QPixmap padded(glyph.width() + kGlyphSpacing, glyph.height());
    // A new pixmap has undefined content, so it is cleared before the glyph is drawn over its left
    // part.
    padded.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement; the pixmap must not be under
    // painting any more when the icon is made from it.
    QPainter(&padded).drawPixmap(0, 0, glyph);
    button.setIcon(QIcon(padded));
    // The icon size has to follow the wider picture, 14 + 3 = 17 pixels across, or a style with
    // smaller icons would scale the glyph down.
    button.setIconSize(padded.size());
}

QPushButton* addButton(QDialog& dialog, const char* name, const QString& caption, const QString& icon) {
    auto* button = new QPushButton(caption, &dialog);
    button->setObjectName(QString::fromLatin1(name));
    setButtonGlyph(*button, icon);
    return button;
}

// The multi-line prompt can be resized: its box grows with the window and the buttons keep
// their distance to the bottom right corner.
class ResizablePromptDialog : public QDialog {
public:
    using QDialog::QDialog;

    // Takes the current geometries as the ones that belong to the current window size.
    void anchor(QWidget* growing, const std::vector<QWidget*>& cornered) {
        // Call this after the window and the widgets have their starting geometry. Later sizes are
        // worked out from these values and not from the previous resize, so repeated resizing adds
        // up no errors.
        baseSize_ = size();
        anchors_.push_back({growing, growing->geometry(), true});
        for (QWidget* widget : cornered)
            anchors_.push_back({widget, widget->geometry(), false});
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        // The base size is invalid until anchor() has run; resize events before that, and those of
        // the prompts that do not call it, move nothing.
        if (!baseSize_.isValid())
            return;
        const QSize delta = size() - baseSize_;
        for (const Anchor& anchor : anchors_) {
            if (anchor.widget.isNull())
                continue;
            // If a window of 328 x 250 is pulled to 428 x 300, the difference is 100 x 50: the box
            // becomes that much wider and higher, while the buttons keep their size and move 100
            // to the right and 50 down.
            anchor.widget->setGeometry(anchor.grows
                                           ? anchor.base.adjusted(0, 0, delta.width(), delta.height())
                                           : anchor.base.translated(delta.width(), delta.height()));
        }
    }

private:
    struct Anchor {
        QPointer<QWidget> widget;
        QRect base;
        bool grows;
    };
    QSize baseSize_;
    std::vector<Anchor> anchors_;
};

enum class PromptControl { Line, List, MultiLine };

// Everything in which the input prompts differ. The password flag counts for the one-line box
// alone, the default text for the one-line and multi-line boxes, and the items for the list. The
// callers fill it with designated initializers, which must keep the order of these fields.
struct PromptRequest {
    QString caption;
    QString prompt;
    QString okCaption;
    QString cancelCaption;
    PromptControl control = PromptControl::Line;
    bool password = false;
    QString defaultText;
    QStringList items;
};

// Builds the window around one of three controls, runs it and turns the result into the answer.
// The dialog is a local object that owns its child widgets, so the control's text has to be
// fetched before this function returns.
QString runInputPrompt(const PromptRequest& request) {
    QWidget* owner = dialogOwner();
    ResizablePromptDialog dialog(owner, kDialogFlags);
    dialog.setWindowTitle(request.caption);
    const QFontMetrics metrics(dialog.font());

    // Blank lines around the prompt take no room.
    const QStringList measured = dialogLines(trimmed(request.prompt));
    // A widest line of 120 pixels would give 170, so the minimum of 300 applies; one of 400 gives
    // 450.
    int width = std::max(300, widestLine(metrics, measured) + 50);
    // The items need more room than a prompt line because the list box also has a frame and an
    // arrow: an item of 300 pixels gives a width of 380, of which 352 remain for the box.
    if (request.control == PromptControl::List)
        width = std::max(width, widestLine(metrics, request.items) + 80);
    const int lineCount = static_cast<int>(measured.size());
    const int lineHeight = metrics.height();

    addPrompt(dialog, request.prompt, width, lineCount * lineHeight);
    // The prompt starts at the top margin, so two lines of 16 pixels put the control at 32 + 14 +
    // 8 = 54.
    const int controlTop = lineCount * lineHeight + kMargin + kPromptGap;

    QWidget* control = nullptr;
    // Hides the type of the control from the shared code below. The functions stored here hold
    // plain pointers to the dialog's children and are valid just as long as the dialog.
    std::function<QString()> controlText;
    int buttonGap = kMargin;
    switch (request.control) {
    case PromptControl::Line: {
        auto* edit = new QLineEdit(request.defaultText, &dialog);
        edit->setObjectName(QStringLiteral("ed_input"));
        if (request.password) {
            edit->setEchoMode(QLineEdit::Password);
            // The style's own password character differs between desktops; ours is "*".
            edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        }
        // With the default text selected, the first typed character replaces it.
        edit->selectAll();
        control = edit;
        controlText = [edit] { return edit->text(); };
        break;
    }
    case PromptControl::List: {
        auto* list = new QComboBox(&dialog);
        list->setObjectName(QStringLiteral("cb_input"));
        list->setEditable(false);
        list->addItems(request.items);
        // Without items nothing is selected; confirming then gives an empty text, which differs
        // from the cancel marker.
        list->setCurrentIndex(request.items.isEmpty() ? -1 : 0);
        control = list;
        controlText = [list] { return list->currentText(); };
        break;
    }
    case PromptControl::MultiLine: {
        auto* box = new QPlainTextEdit(request.defaultText, &dialog);
        box->setObjectName(QStringLiteral("m_input"));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // No horizontal bar is needed, as the box by default wraps long lines at its own width.
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        control = box;
        controlText = [box] { return box->toPlainText(); };
        buttonGap = kButtonGap;
        break;
    }
    }
    // A screen reader names the input by the question it answers.
    control->setAccessibleName(trimmed(request.prompt).simplified());
    const int controlHeight =
        request.control == PromptControl::MultiLine ? kMultiLineBoxHeight : control->sizeHint().height();
    control->setGeometry(kMargin, controlTop, width - 2 * kMargin, controlHeight);

    const int top = controlTop + controlHeight + buttonGap;
    const bool hasCancel = !request.cancelCaption.isEmpty();
    // Both captions are passed even without a cancel button, because keyed[1] is read below in
    // either case.
    const QStringList keyed = captionsWithKeys({request.okCaption, request.cancelCaption});
    // Both buttons share the width of the longer caption plus 40 pixels for glyph and padding.
    // Captions of 30 and 52 pixels give 92; captions of 20 and 30 would give 70 and are raised to
    // 85.
    const int buttonWidth =
        std::max(kPromptButtonMinWidth, std::max(metrics.horizontalAdvance(visibleCaption(keyed[0])),
                                                 metrics.horizontalAdvance(visibleCaption(keyed[1]))) +
                                            40);

    auto* ok = addButton(dialog, "bt_ok", keyed[0], okIcon());
    ok->setDefault(true);
    // Placed from the right edge. In a window 300 wide with buttons of 85, OK starts at 201 when
    // it is alone; with a cancel button, that one takes 201 and OK moves left by 95 to 106.
    ok->setGeometry(width - kMargin - buttonWidth - (hasCancel ? buttonWidth + kButtonGap : 0), top,
                    buttonWidth, kButtonHeight);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    std::vector<QWidget*> buttons{ok};
    if (hasCancel) {
        auto* cancel = addButton(dialog, "bt_cancel", keyed[1], cancelIcon());
        cancel->setGeometry(width - kMargin - buttonWidth, top, buttonWidth, kButtonHeight);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        buttons.push_back(cancel);
    }

    const int height = top + kButtonHeight + kMargin - 2;
    if (request.control == PromptControl::MultiLine) {
        dialog.resize(width, height);
        // The window can shrink by 27 + 14 - 2 = 39 pixels below its starting height. The box then
        // goes down from 140 to 101, and the buttons still fit in whole below it. The width cannot
        // fall below the starting one.
        dialog.setMinimumSize(width, top);
        // Has to follow resize(), since it records the window's current size as the base.
        dialog.anchor(control, buttons);
    } else {
        dialog.setFixedSize(width, height);
    }
    centreOn(dialog, owner);
    control->setFocus();

    // Esc, the cancel button and the close command all reject, so only OK gives a text.
    if (execModal(dialog) != QDialog::Accepted)
        return cancelMarker();
    // Reached after OK alone, so an empty text here is a confirmed empty answer.
    return controlText();
}

// The one override for the whole program, empty until a ScopedDialogOwner sets it. A QPointer
// turns null when its window is destroyed, so dialogOwner() cannot return a window that is gone.
QPointer<QWidget>& scopedDialogOwner() {
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

// The earlier owner is copied in the initializer list, before the body overwrites it. Scopes can
// therefore be nested: with one for window A and an inner one for window B, B is the owner until
// the inner scope ends, then A again. A null window brings back the default search for the time of
// the scope.
ScopedDialogOwner::ScopedDialogOwner(QWidget* window) : previous_(scopedDialogOwner()) {
    scopedDialogOwner() = window;
}

ScopedDialogOwner::~ScopedDialogOwner() {
    // If the earlier window was destroyed in the meantime, previous_ is null and the default
    // search applies.
    scopedDialogOwner() = previous_;
}

QWidget* dialogOwner() {
    // A hidden window is passed over, because a dialog in front of it would appear to belong to
    // nothing on the screen.
    if (QWidget* scoped = scopedDialogOwner(); scoped != nullptr && scoped->isVisible())
        return scoped;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible())
            return window;
    }
    // This can be null when no window of the program is active. The dialogs then open without a
    // parent, and the centring functions fall back to the primary screen.
    return QApplication::activeWindow();
}

void ShowStandardMessage(MessageKind kind, const QString& text) {
    // Information is the starting choice; the two other kinds replace both icon and caption.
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
    // By default the box guesses the format, and a text that looks like markup would be shown as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    // Only the caption changes: the button stays the box's standard OK button with its role.
    box.button(QMessageBox::Ok)->setText(captionsWithKeys({uiText(143)}).constFirst());
    execModal(box);
}

bool AskYesNo(const QString& caption, const QString& text, const QString& yesCaption, bool showIcons,
              const QString& noCaption) {
    QStringList lines;
    // The text's own line breaks are applied first, then each resulting line is wrapped by itself,
    // so wrapping never joins two lines.
    for (const std::string& line : splitDialogLines(text.toStdString())) {
        for (const std::string& piece : wrapQuestionLine(line))
            lines << QString::fromStdString(piece);
    }

    QWidget* owner = dialogOwner();
    QDialog dialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(caption);
    const QFontMetrics metrics(dialog.font());

    int width = 350;
    // The lines are measured after wrapping, so a long question makes the window higher and not
    // ever wider.
    for (const QString& line : std::as_const(lines))
        width = std::max(width, metrics.horizontalAdvance(line) + 50);
    const int lineHeight = metrics.height();

    auto* prompt = new QLabel(lines.join(QLatin1Char('\n')), &dialog);
    prompt->setObjectName(QStringLiteral("la_prompt"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setGeometry(kMargin, kMargin, width - 2 * kMargin, static_cast<int>(lines.size()) * lineHeight);

    // Three lines of 16 pixels put the buttons at 48 + 14 + 8 + 8 = 78.
    const int top = static_cast<int>(lines.size()) * lineHeight + kMargin + kPromptGap + kPromptGap;
    const QStringList keyed = captionsWithKeys({yesCaption, noCaption});
    // Unlike in the input prompts there is no minimum width: captions of 20 and 30 pixels give two
    // buttons of 70.
    const int buttonWidth = std::max(metrics.horizontalAdvance(visibleCaption(keyed[0])),
                                     metrics.horizontalAdvance(visibleCaption(keyed[1]))) +
                            40;

    auto* yes = new QPushButton(keyed[0], &dialog);
    yes->setObjectName(QStringLiteral("bt_yes"));
    yes->setDefault(true);
    // In a window 350 wide with buttons of 70, yes starts at 186 and no at 266, which leaves the
    // gap of 10 between them.
    yes->setGeometry(width - kMargin - 2 * buttonWidth - kButtonGap, top, buttonWidth, kButtonHeight);

    auto* no = new QPushButton(keyed[1], &dialog);
    no->setObjectName(QStringLiteral("bt_no"));
    no->setGeometry(width - kMargin - buttonWidth, top, buttonWidth, kButtonHeight);

    // The button width already includes room for a glyph, so the geometry is the same with and
    // without icons.
    if (showIcons) {
        setButtonGlyph(*yes, okIcon());
        setButtonGlyph(*no, cancelIcon());
    }
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);

    dialog.setFixedSize(width, top + kButtonHeight + kMargin);
    centreOn(dialog, owner);
    yes->setFocus();
    return execModal(dialog) == QDialog::Accepted;
}

QString InputText(const QString& caption, const QString& prompt, const QString& okCaption, bool passwordFlag,
                  const QString& defaultText, const QString& cancelCaption) {
    // The fields are named in the order in which PromptRequest declares them, as the language
    // demands; a new field there belongs at the same place here.
    return runInputPrompt({.caption = caption,
                           .prompt = prompt,
                           .okCaption = okCaption,
                           .cancelCaption = cancelCaption,
                           .control = PromptControl::Line,
                           .password = passwordFlag,
                           .defaultText = defaultText,
                           .items = {}});
}

QString InputFromList(const QString& caption, const QString& prompt, const QString& okCaption,
                      const QStringList& items, const QString& cancelCaption) {
    return runInputPrompt({.caption = caption,
                           .prompt = prompt,
                           .okCaption = okCaption,
                           .cancelCaption = cancelCaption,
                           .control = PromptControl::List,
                           .password = false,
                           .defaultText = {},
                           .items = items});
}

QString InputMultiLine(const QString& caption, const QString& prompt, const QString& okCaption,
                       const QString& defaultText, const QString& cancelCaption) {
    return runInputPrompt({.caption = caption,
                           .prompt = prompt,
                           .okCaption = okCaption,
                           .cancelCaption = cancelCaption,
                           .control = PromptControl::MultiLine,
                           .password = false,
                           .defaultText = defaultText,
                           .items = {}});
}

void ShowMessageOK(const QString& caption, const QString& text, const QString& okCaption) {
    QWidget* owner = dialogOwner();
    QDialog dialog(owner, kDialogFlags);
    dialog.setWindowTitle(caption);
    const QFontMetrics metrics(dialog.font());

    // The text is not trimmed here, so blank lines around it count towards the height.
    const QStringList lines = dialogLines(text);
    const int width = std::max(330, widestLine(metrics, lines) + 50);
    const int lineCount = static_cast<int>(lines.size());
    addPrompt(dialog, text, width, lineCount * metrics.height());

    const int top = lineCount * metrics.height() + kMargin + kPromptGap;
    const QString keyed = captionsWithKeys({okCaption}).constFirst();
    const int buttonWidth = metrics.horizontalAdvance(visibleCaption(keyed)) + 40;
    auto* ok = addButton(dialog, "bt_ok", keyed, okIcon());
    ok->setDefault(true);
    ok->setGeometry(width - kMargin - buttonWidth, top, buttonWidth, kButtonHeight);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    dialog.setFixedSize(width, top + kButtonHeight + kMargin);
    // Comes after the size is fixed, because the position is worked out from the window's width
    // and height.
    centreOnScreen(dialog, owner);
    ok->setFocus();
    execModal(dialog);
}

void ShowText(const QString& caption, const QString& text, int limit) {
    // Bytes are counted, not characters, and the quotes are left out of the count. A text of five
    // characters, two of which take two bytes, counts as 7: with a limit of 8 it is a notice, with
    // a limit of 7 it goes to the box.
    if (text.toUtf8().size() < limit) {
        ShowMessageOK(caption, QLatin1Char('"') + text + QLatin1Char('"'), QStringLiteral("OK"));
        return;
    }
    // The box serves as a viewer: its answer is dropped, so changes typed into it have no effect.
    // The empty captions leave a single OK button that shows just its centred glyph.
    InputMultiLine(caption, QString(), QString(), text, QString());
}

} // namespace quillarc
